/*
 * Builds overlay dialogs out of body widgets, radio groups and footer buttons, and turns the state
 * of those controls into callback arguments when the user confirms. Button ids carry the meaning:
 * they are either indexes into a table of choices or fixed numbers that the reading code tests.
 * Where one control affects another, the body's update() recomputes texts, visibility and the
 * confirm button from the current state. The image and PSD dialogs confirm through openFormDialog,
 * while the canvas size and document settings bodies apply themselves and then close through a
 * wrapped onClose.
 */
#include "editor/ui/import_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "editor/core/values/js_value.h"
#include "editor/formats/import/import_intent.h"
#include "editor/ui/accessible_role.h"
#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"

namespace dad {

namespace {

QString qstr(const std::string& text) { return QString::fromStdString(text); }

// Adds one radio button to the group and the layout, and returns it so the caller can check it. A
// description appears three times: as tooltip, as accessible description and as a wrapped note
// added to the layout right after the button.
QRadioButton* choice(QWidget* parent, QButtonGroup* group, QBoxLayout* into, const std::string& label, int id,
                     const std::string& description = {}) {
  auto* radio = new QRadioButton(qstr(label), parent);
  radio->setAccessibleName(qstr(label));
  if (!description.empty()) {
    radio->setToolTip(qstr(description));
    radio->setAccessibleDescription(qstr(description));
  }
  // The id is what checkedId() answers later, so it has to agree with the table index or the
  // number the caller compares against.
  group->addButton(radio, id);
  into->addWidget(radio);
  if (!description.empty()) {
    auto* note = new QLabel(qstr(description), parent);
    note->setWordWrap(true);
    note->setContentsMargins(22, 0, 0, 0);
    into->addWidget(note);
  }
  return radio;
}


// The first text field takes the focus with its text selected.
void focusFirstField(QWidget* body) {
  if (auto* field = body->findChild<QLineEdit*>()) {
    field->setFocus();
    field->selectAll();
  }
}

// Enter in a field runs the dialog's default.
class EnterFilter : public QObject {
 public:
  // The parent owns the filter, since installEventFilter() takes no ownership; one filter can
  // serve several fields.
  EnterFilter(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Key_Return is the main key and Key_Enter the one on the keypad.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        run_();
        // Taking the event keeps the field and its parents from acting on the same key press. The
        // callback may have closed the dialog, so no member is used after it.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> run_;
};

}  // namespace

// ---- image import --------------------------------------------------------------------------

ImageImportBody::ImageImportBody(WindowText text, ImageImportProps props) : text_(std::move(text)), props_(std::move(props)) {
  const ImageSize source{props_.originalWidth, props_.originalHeight};
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* preview = new QLabel(this);
  preview->setAccessibleName(qstr(text_("dialog.import.previewAlt", {})));
  if (!props_.imageData.empty() && source.width > 0 && source.height > 0) {
    // QImage wraps the bytes in props_ without copying them, so the buffer must hold width *
    // height * 4 bytes and stay alive while the preview is made.
    QImage image(props_.imageData.data(), source.width, source.height, source.width * 4, QImage::Format_RGBA8888);
    // Fits the picture into 200 × 140, enlarging small ones too: 64 × 32 becomes 200 × 100,
    // because the width reaches its limit first. The fast transformation takes the nearest pixel,
    // so enlarged pixels keep hard edges.
    const QSize fit = QSize(source.width, source.height).scaled(200, 140, Qt::KeepAspectRatio);
    preview->setPixmap(QPixmap::fromImage(image.scaled(fit, Qt::KeepAspectRatio, Qt::FastTransformation)));
  }
  preview->setAlignment(Qt::AlignCenter);
  column->addWidget(preview);

  // The two intents read as one named group.
  auto* intentBox = new QWidget(this);
  intentBox->setObjectName("importIntent");
  setAccessibleRole(intentBox, QAccessible::Grouping);
  intentBox->setAccessibleName(qstr(text_("dialog.import.intent", {})));
  auto* intents = new QVBoxLayout(intentBox);
  intents->setContentsMargins(0, 0, 0, 0);
  // Id 0 is editing and id 1 is reference; editing() tests for 0.
  intent_ = new QButtonGroup(this);
  choice(intentBox, intent_, intents, text_("dialog.import.intentEdit", {}), 0, text_("dialog.import.intentEditDesc", {}));
  choice(intentBox, intent_, intents, text_("dialog.import.intentRef", {}), 1, text_("dialog.import.intentRefDesc", {}));
  column->addWidget(intentBox);
  const std::string suggested = suggestImportIntent(props_.imageData, source.width, source.height);
  // Any suggestion other than "reference" selects editing, so one of the two is checked from the
  // start.
  intent_->button(suggested == "reference" ? 1 : 0)->setChecked(true);

  sizeLine_ = new QLabel(this);
  sizeLine_->setObjectName("importSizeLine");
  column->addWidget(sizeLine_);

  editPart_ = new QWidget(this);
  auto* edit = new QVBoxLayout(editPart_);
  edit->setContentsMargins(0, 0, 0, 0);
  edit->addWidget(new QLabel(qstr(text_("dialog.import.scale", {})), editPart_));
  auto* scales = new QHBoxLayout;
  scale_ = new QButtonGroup(this);
  const auto& presets = importScales();
  // The button id is the preset's index in importScales(), which lets resultSize() and update()
  // look the preset up directly. Only the "original" and "custom" presets have translated labels;
  // the others show their id.
  for (std::size_t i = 0; i < presets.size(); ++i) {
    std::string label(presets[i].id);
    if (presets[i].id == "original") label = text_("dialog.import.scaleOriginal", {});
    if (presets[i].id == "custom") label = text_("dialog.import.scaleCustom", {});
    choice(editPart_, scale_, scales, label, static_cast<int>(i));
  }
  edit->addLayout(scales);
  const int factor = detectUpscaleFactor(props_.imageData, source.width, source.height);
  const std::string_view initial = initialScale(source, factor, props_.canvas);
  // Were no preset to match, no button would be checked and resultSize() would fall back to index
  // 0.
  for (std::size_t i = 0; i < presets.size(); ++i)
    if (presets[i].id == initial) scale_->button(static_cast<int>(i))->setChecked(true);

  custom_ = new QWidget(editPart_);
  auto* customRow = new QHBoxLayout(custom_);
  customRow->setContentsMargins(0, 0, 0, 0);
  // The custom size starts at an eighth of the source, kept within 1 to 2048: 640 × 480 gives 80 ×
  // 60, a 3 px side rounds to 0 and is raised to 1, and a 20000 px side gives 2500 and is lowered
  // to 2048.
  customW_ = std::clamp(static_cast<int>(jsRound(source.width / 8.0)), 1, 2048);
  customH_ = std::clamp(static_cast<int>(jsRound(source.height / 8.0)), 1, 2048);
  width_ = new QLineEdit(QString::number(customW_), custom_);
  height_ = new QLineEdit(QString::number(customH_), custom_);
  width_->setAccessibleName(qstr(text_("dialog.import.width", {})));
  height_->setAccessibleName(qstr(text_("dialog.import.height", {})));
  lock_ = new QCheckBox(qstr(text_("dialog.import.lockAspect", {})), custom_);
  lock_->setAccessibleName(qstr(text_("dialog.import.lockAspect", {})));
  lock_->setChecked(true);
  customRow->addWidget(new QLabel(qstr(text_("dialog.import.width", {})), custom_));
  customRow->addWidget(width_);
  customRow->addWidget(new QLabel(qstr(text_("dialog.import.height", {})), custom_));
  customRow->addWidget(height_);
  customRow->addWidget(lock_);
  edit->addWidget(custom_);
  // textEdited fires for the user's typing but not for setText(), so the two handlers can write
  // into each other's field without calling each other in a loop.
  connect(width_, &QLineEdit::textEdited, this, [this](const QString& t) {
    customW_ = customSideEntry(t.toStdString());
    if (lock_->isChecked()) {
      // The locked side follows the original picture's proportions, not those of the last custom
      // size, so rounding does not build up while typing. The clamp comes last: at an extreme
      // ratio the limits win over the proportions.
      customH_ = std::clamp(lockedHeight(customW_, {props_.originalWidth, props_.originalHeight}), 1, 2048);
      height_->setText(QString::number(customH_));
    }
    update();
  });
  connect(height_, &QLineEdit::textEdited, this, [this](const QString& t) {
    customH_ = customSideEntry(t.toStdString());
    if (lock_->isChecked()) {
      // Same rule in the other direction: the height leads and the width is derived. The field
      // being typed in is left alone, so the cursor does not jump.
      customW_ = std::clamp(lockedWidth(customH_, {props_.originalWidth, props_.originalHeight}), 1, 2048);
      width_->setText(QString::number(customW_));
    }
    update();
  });

  edit->addWidget(new QLabel(qstr(text_("dialog.import.dest", {})), editPart_));
  auto* dests = new QHBoxLayout;
  // Id 0 is a new layer and id 1 a new tab; destination() and update() both test these numbers.
  dest_ = new QButtonGroup(this);
  choice(editPart_, dest_, dests, text_("dialog.import.destLayer", {}), 0)->setChecked(true);
  choice(editPart_, dest_, dests, text_("dialog.import.destTab", {}), 1);
  edit->addLayout(dests);

  // This part is shown only when a layer import would exceed the canvas, but its choice exists
  // from the start and defaults to expanding.
  overflowPart_ = new QWidget(editPart_);
  auto* overflow = new QVBoxLayout(overflowPart_);
  overflow->setContentsMargins(0, 0, 0, 0);
  overflowLabel_ = new QLabel(overflowPart_);
  overflow->addWidget(overflowLabel_);
  overflow_ = new QButtonGroup(this);
  choice(overflowPart_, overflow_, overflow, text_("dialog.import.canvasExpand", {}), 0)->setChecked(true);
  choice(overflowPart_, overflow_, overflow, text_("dialog.import.canvasKeep", {}), 1);
  edit->addWidget(overflowPart_);
  tabTooLarge_ = new QLabel(editPart_);
  tabTooLarge_->setObjectName("importTabTooLarge");
  tabTooLarge_->setWordWrap(true);
  edit->addWidget(tabTooLarge_);
  column->addWidget(editPart_);

  // idClicked reports clicks, not setChecked(), so the initial selections above trigger nothing.
  // overflow_ is left out because update() does not read it; expandCanvas() reads it at
  // confirmation.
  for (QButtonGroup* group : {intent_, scale_, dest_})
    connect(group, &QButtonGroup::idClicked, this, [this] { update(); });
  // Has to come after all widgets are created, since update() uses them without null checks;
  // confirm_ is the one it expects to be null here.
  update();
}

bool ImageImportBody::editing() const { return intent_->checkedId() == 0; }

// The intent decides first: a reference import ignores the layer or tab choice, which stays
// checked in the hidden part and counts again when the user returns to editing.
ImportDestination ImageImportBody::destination() const {
  if (!editing()) return ImportDestination::Reference;
  return dest_->checkedId() == 1 ? ImportDestination::Tab : ImportDestination::Layer;
}

// Answers for the radio button alone, even while it is hidden or another destination is chosen.
// The caller has to combine it with the destination.
bool ImageImportBody::expandCanvas() const { return overflow_->checkedId() == 0; }

// A preset factor of 0 marks the custom size, which comes from the two fields; other factors are
// applied to the original size. checkedId() is -1 when nothing is checked, and max() turns that
// into index 0.
ImageSize ImageImportBody::resultSize() const {
  const auto& presets = importScales();
  const ScalePreset& preset = presets[static_cast<std::size_t>(std::max(scale_->checkedId(), 0))];
  if (preset.factor == 0) return {customW_, customH_};
  return presetResult({props_.originalWidth, props_.originalHeight}, preset.factor);
}

// Derives everything from the current choices and keeps no state of its own, so it can run after
// any change and in any order.
void ImageImportBody::update() {
  const bool edit = editing();
  editPart_->setVisible(edit);
  const ImageSize result = resultSize();
  std::string line = text_("dialog.import.original", {std::to_string(props_.originalWidth), std::to_string(props_.originalHeight)});
  // Only editing changes the size, so only then is the result appended: a custom 80 × 60 adds " →
  // 80 × 60" to the original size.
  if (edit) line += " → " + std::to_string(result.width) + " × " + std::to_string(result.height);
  sizeLine_->setText(qstr(line));
  custom_->setVisible(importScales()[static_cast<std::size_t>(std::max(scale_->checkedId(), 0))].factor == 0);
  // One side is enough: a 40 × 20 result on a 32 × 32 canvas is larger, while exactly 32 × 32 is
  // not.
  const bool larger = result.width > props_.canvas.width || result.height > props_.canvas.height;
  overflowPart_->setVisible(edit && dest_->checkedId() == 0 && larger);
  overflowLabel_->setText(qstr(text_("dialog.import.canvasOverflow",
                                  {std::to_string(props_.canvas.width), std::to_string(props_.canvas.height)})));
  // A new tab is a document, whose size has a limit: the dialog says which scales fit.
  const bool tooLarge = edit && dest_->checkedId() == 1 && !fitsDocument(result);
  // The refusal text is built from the original size, not from the chosen result, and is set even
  // while the label is hidden.
  const TabTooLarge refusal = tabTooLarge({props_.originalWidth, props_.originalHeight});
  tabTooLarge_->setText(qstr(text_(refusal.key, refusal.args)));
  tabTooLarge_->setAccessibleName(tabTooLarge_->text());
  tabTooLarge_->setVisible(tooLarge);
  if (confirm_) confirm_->setEnabled(!tooLarge);
}

// The constructor's update() ran before there was a button, so it runs again to give the button
// its enabled state. The body keeps a plain pointer, so the button must exist for as long as
// update() can run.
void ImageImportBody::setConfirm(QPushButton* confirm) {
  confirm_ = confirm;
  update();
}

ScrimDialog* openImageImportDialog(QWidget* window, WindowText text, ImageImportProps props) {
  // The props move into the body here; from now on the callbacks are reached through
  // body->props().
  auto* body = new ImageImportBody(text, std::move(props));
  auto* confirm = footerButton(text("dialog.import.confirm", {}), ButtonVariant::Primary);
  body->setConfirm(confirm);
  ScrimDialog::Props p;
  p.title = qstr(text("dialog.import.title", {}));
  p.width = 500;
  p.body = body;
  return openFormDialog(window, std::move(p), text("dialog.common.cancel", {}), confirm, body->props().onCancel, [body] {
    const ImportDestination dest = body->destination();
    // A reference keeps the original size, whatever scale is still checked in the hidden editing
    // part.
    const ImageSize size = dest == ImportDestination::Reference
                               ? ImageSize{body->props().originalWidth, body->props().originalHeight}
                               : body->resultSize();
    // expandCanvas is passed as true only for a layer: choosing a tab while "expand" is still
    // checked hands over false.
    if (body->props().onConfirm)
      body->props().onConfirm(size.width, size.height, dest, dest == ImportDestination::Layer && body->expandCanvas());
  });
}

// ---- PSD import ------------------------------------------------------------------------------

ScrimDialog* openPsdImportDialog(QWidget* window, WindowText text, PsdImportProps props) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  std::string head = props.fileName;
  if (props.info)
    head += "  " + text("dialog.psd.info", {std::to_string(props.info->width), std::to_string(props.info->height),
                                           std::to_string(props.info->layerCount)});
  column->addWidget(new QLabel(qstr(head), body));
  // The group belongs to the body, so the pointer captured by the confirm callback is valid for as
  // long as the dialog's contents are.
  auto* modes = new QButtonGroup(body);
  auto* modeBox = new QWidget(body);
  modeBox->setAccessibleName(qstr(text("dialog.psd.mode", {})));
  auto* modeColumn = new QVBoxLayout(modeBox);
  modeColumn->setContentsMargins(0, 0, 0, 0);
  choice(modeBox, modes, modeColumn, text("dialog.psd.modeLayers", {}), 0, text("dialog.psd.modeLayersDesc", {}))
      ->setChecked(true);
  choice(modeBox, modes, modeColumn, text("dialog.psd.modeComposite", {}), 1, text("dialog.psd.modeCompositeDesc", {}));
  column->addWidget(modeBox);
  QCheckBox* fold = nullptr;
  // Folding is offered only for more than one frame. Otherwise fold stays null, and the confirm
  // callback has to allow for that.
  if (props.info && props.info->frameCount > 1) {
    fold = new QCheckBox(qstr(text("dialog.psd.fold", {})), body);
    fold->setAccessibleName(qstr(text("dialog.psd.fold", {})));
    fold->setChecked(true);
    fold->setToolTip(qstr(text("dialog.psd.foldHint", {})));
    column->addWidget(fold);
    // Composite mode disables the box but does not uncheck it, so switching back to layers
    // restores the user's choice. The tooltip changes along with it to say why it is disabled.
    QObject::connect(modes, &QButtonGroup::idClicked, fold, [fold, text](int id) {
      fold->setEnabled(id == 0);
      fold->setToolTip(qstr(text(id == 0 ? "dialog.psd.foldHint" : "dialog.psd.foldLayersOnly", {})));
    });
  }
  // Captures by reference, which is fine because it is called only while this function runs. The
  // object name tells warnings from errors.
  auto warn = [&](const std::string& line, const char* name) {
    auto* label = new QLabel(qstr(line), body);
    label->setObjectName(name);
    label->setAccessibleName(qstr(line));
    label->setWordWrap(true);
    column->addWidget(label);
  };
  if (props.info && psdTooManyLayers(props.info->layerCount))
    warn(text("dialog.psd.warnLayers", {std::to_string(props.info->layerCount)}), "psdWarning");
  if (props.info && psdTooLarge(props.info->width, props.info->height))
    warn(text("dialog.psd.warnSize", {"200"}), "psdWarning");
  if (props.colorCount) warn(text("dialog.psd.tooManyColors", {std::to_string(*props.colorCount)}), "psdError");
  // A colour count changes the button's caption as well as adding the error line above; the button
  // itself stays enabled.
  auto* confirm = footerButton(text(props.colorCount ? "dialog.psd.confirmQuantize" : "dialog.psd.confirm", {}),
                               ButtonVariant::Primary);
  ScrimDialog::Props p;
  p.title = qstr(text("dialog.psd.title", {}));
  p.width = 440;
  p.body = body;
  // The choices are read as the dialog closes, before it is deleted.
  return openFormDialog(window, std::move(p), text("dialog.common.cancel", {}), confirm, props.onCancel,
                        [modes, fold, onConfirm = props.onConfirm] {
                          const std::string mode = modes->checkedId() == 1 ? "composite" : "layers";
                          // Without the box the answer is true. In composite mode the box's last
                          // state is still passed on, next to the mode.
                          const bool folded = !fold || fold->isChecked();
                          if (onConfirm) onConfirm(mode, folded);
                        });
}

// ---- the import report ---------------------------------------------------------------------------

ScrimDialog* openImportReportDialog(QWidget* window, WindowText text, const ImportReport& items,
                                    std::function<void()> onClose) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QLabel(qstr(text("dialog.importReport.body", {})), body));
  for (const ImportReportItem& item : items) {
    // The rule supplies a text key and its arguments; the wording comes from text(). An empty
    // report leaves just the introductory line and the OK button.
    const ReportLine line = importReportLine(item);
    auto* label = new QLabel(qstr("• " + text(line.key, line.args)), body);
    label->setObjectName("importReportItem");
    label->setWordWrap(true);
    column->addWidget(label);
  }
  auto* ok = footerButton(text("dialog.common.ok", {}), ButtonVariant::Primary);
  ScrimDialog::Props p;
  p.title = qstr(text("dialog.importReport.title", {}));
  p.body = body;
  p.footer = {ok};
  const DialogHandle opened = openDialog(window, std::move(p), onClose);
  opened.closeOn(ok, onClose);
  ok->setFocus();
  return opened.dialog();
}

// ---- canvas size -------------------------------------------------------------------------------------

CanvasSizeBody::CanvasSizeBody(WindowText text, CanvasSizeProps props) : props_(std::move(props)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* fields = new QHBoxLayout;
  width_ = new QLineEdit(QString::number(props_.size.width), this);
  height_ = new QLineEdit(QString::number(props_.size.height), this);
  width_->setAccessibleName(qstr(text("dialog.canvasSize.width", {})));
  height_->setAccessibleName(qstr(text("dialog.canvasSize.height", {})));
  fields->addWidget(new QLabel(qstr(text("dialog.canvasSize.width", {})), this));
  fields->addWidget(width_);
  fields->addWidget(new QLabel(qstr(text("dialog.canvasSize.height", {})), this));
  fields->addWidget(height_);
  fields->addWidget(new QLabel(qstr(text("dialog.canvasSize.unit", {"1", "200"})), this));
  column->addLayout(fields);
  // Enter does the same as the Apply button. The result of apply() can be ignored, because a false
  // one has already left the dialog open.
  auto* enter = new EnterFilter(this, [this] { apply(); });
  width_->installEventFilter(enter);
  height_->installEventFilter(enter);

  column->addWidget(new QLabel(qstr(text("dialog.canvasSize.anchor", {})), this));
  auto* pad = new QGridLayout;
  auto* anchors = new QButtonGroup(this);
  // The button id is the index into kAnchors, laid out row by row: index 5 goes to row 5 / 3 = 1,
  // column 5 % 3 = 2.
  for (int i = 0; i < 9; ++i) {
    const std::string id(kAnchors[i]);
    auto* cell = new QToolButton(this);
    cell->setCheckable(true);
    cell->setFixedSize(24, 24);
    const std::string title = text("dialog.canvasSize.anchor." + id, {});
    cell->setAccessibleName(qstr(title));
    cell->setToolTip(qstr(title));
    cell->setChecked(id == anchor_);
    // A button group is exclusive by default, so checking one cell unchecks the previous one.
    anchors->addButton(cell, i);
    pad->addWidget(cell, i / 3, i % 3);
  }
  connect(anchors, &QButtonGroup::idClicked, this, [this](int id) { anchor_ = std::string(kAnchors[id]); });
  auto* padRow = new QHBoxLayout;
  padRow->addLayout(pad);
  padRow->addWidget(new QLabel(qstr(text("dialog.canvasSize.anchorHint", {})), this));
  padRow->addStretch(1);
  column->addLayout(padRow);
}

bool CanvasSizeBody::apply() {
  // Both entries must parse before anything is reported, so a half-filled form changes nothing and
  // returns false.
  const auto w = canvasSideEntry(width_->text().toStdString());
  const auto h = canvasSideEntry(height_->text().toStdString());
  if (!w || !h) return false;
  // An unchanged size skips onApply but still closes. From 32 × 32, entering 32 and 48 calls
  // onApply(32, 48, ...) with the offset for the chosen anchor; entering 32 and 32 calls only
  // onClose.
  if (*w != props_.size.width || *h != props_.size.height) {
    const AnchorOffset offset = anchorOffset(anchor_, props_.size, {*w, *h});
    if (props_.onApply) props_.onApply(*w, *h, offset.x, offset.y);
  }
  // Closing comes last because onClose may take down the dialog that holds this body.
  if (props_.onClose) props_.onClose();
  return true;
}

ScrimDialog* openCanvasSizeDialog(QWidget* window, WindowText text, CanvasSizeProps props) {
  auto onClose = props.onClose;
  // The handle is made before the dialog exists, because the body needs an onClose that can close
  // it. This relies on the copy captured below referring to the dialog that openDialog() later
  // attaches to the handle.
  const DialogHandle opened;
  props.onClose = [opened, onClose] {
    opened.close();
    if (onClose) onClose();
  };
  auto* body = new CanvasSizeBody(text, std::move(props));
  auto* cancel = footerButton(text("dialog.common.cancel", {}), ButtonVariant::Secondary);
  auto* apply = footerButton(text("dialog.common.apply", {}), ButtonVariant::Primary);
  ScrimDialog::Props p;
  p.title = qstr(text("dialog.canvasSize.title", {}));
  p.body = body;
  p.footer = {cancel, apply};
  // Gets the caller's onClose, not the wrapped one, which would call close() again.
  openDialog(window, std::move(p), onClose, opened);
  opened.closeOn(cancel, onClose);
  QObject::connect(apply, &QPushButton::clicked, body, [body] { body->apply(); });
  focusFirstField(body);
  return opened.dialog();
}

// ---- document settings --------------------------------------------------------------------------------

namespace {
// Index 0 means unset, and each index doubles as a button id. Both tables need exactly five
// entries, as segmented() loops over five, and "iso" must stay at index 4, which update() tests.
constexpr const char* kPerspectives[] = {"", "front", "side", "top", "iso"};
constexpr const char* kRoles[] = {"", "character", "tile", "object", "building"};
}  // namespace

DocumentSettingsBody::DocumentSettingsBody(WindowText text, DocumentSettingsProps props) : props_(std::move(props)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Builds a label and a row of five radio buttons, and returns their group. Text keys are the
  // prefix plus the id, so "doc.perspective." and "iso" give "doc.perspective.iso".
  auto segmented = [&](const char* label, const char* const* ids, const char* prefix,
                       const std::optional<std::string>& current) {
    column->addWidget(new QLabel(qstr(text(label, {})), this));
    auto* row = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
      const std::string id = ids[i];
      const std::string name = id.empty() ? text("dialog.docSettings.unset", {}) : text(std::string(prefix) + id, {});
      // A missing value counts as the empty id and so checks the first button, "unset".
      choice(this, group, row, name, i)->setChecked(current.value_or("") == id);
    }
    column->addLayout(row);
    return group;
  };
  perspective_ = segmented("doc.perspective", kPerspectives, "doc.perspective.", props_.meta.perspective);
  isoNote_ = new QLabel(qstr(text("dialog.docSettings.isoNote", {})), this);
  column->addWidget(isoNote_);
  column->addWidget(new QLabel(qstr(text("doc.baseSize", {})), this));
  auto* baseRow = new QHBoxLayout;
  baseSize_ = new QLineEdit(props_.meta.baseSize ? QString::number(*props_.meta.baseSize) : QString(), this);
  baseSize_->setAccessibleName(qstr(text("doc.baseSize", {})));
  baseSize_->setPlaceholderText(qstr(text("dialog.docSettings.unset", {})));
  // Typed or pasted, only the digits stay ("16px" keeps 16).
  connect(baseSize_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    const QString kept = qstr(digitsOnly(typed.toStdString()));
    // Writing only on a difference keeps the cursor in place during normal typing, as setText()
    // moves it to the end. setText() does not emit textEdited, so this handler is not entered
    // again, but it does emit textChanged, which runs update().
    if (kept != typed) baseSize_->setText(kept);
  });
  baseRow->addWidget(baseSize_);
  baseRow->addWidget(new QLabel(qstr(text("dialog.docSettings.baseSizeUnit", {"4", "256"})), this));
  column->addLayout(baseRow);
  auto* note = new QLabel(qstr(text("dialog.docSettings.baseSizeNote", {})), this);
  note->setWordWrap(true);
  column->addWidget(note);
  role_ = segmented("doc.role", kRoles, "doc.role.", props_.meta.role);
  auto* foot = new QLabel(qstr(text("dialog.docSettings.hintNote", {})), this);
  foot->setWordWrap(true);
  column->addWidget(foot);
  connect(perspective_, &QButtonGroup::idClicked, this, [this] { update(); });
  connect(baseSize_, &QLineEdit::textChanged, this, [this] { update(); });
  // Enter does not go through the Apply button, so its disabled state gives no protection here and
  // validity is checked explicitly.
  baseSize_->installEventFilter(new EnterFilter(this, [this] {
    if (valid()) apply();
  }));
}

// Also gives the iso note its first visibility, because the constructor connects update() without
// calling it.
void DocumentSettingsBody::setApplyButton(QPushButton* button) {
  apply_ = button;
  update();
}

bool DocumentSettingsBody::valid() const { return baseSizeEntry(baseSize_->text().toStdString()).valid; }

void DocumentSettingsBody::update() {
  isoNote_->setVisible(perspective_->checkedId() == 4);
  if (apply_) apply_->setEnabled(valid());
}

// Starts from an empty DocMeta, so whatever is unset stays absent: perspective id 3 with role id 0
// yields "top" and no role. It does not check valid(); the Enter filter and the disabled button do
// that beforehand. onApply runs even when nothing was changed.
void DocumentSettingsBody::apply() {
  DocMeta meta;
  const int p = std::max(perspective_->checkedId(), 0);
  const int r = std::max(role_->checkedId(), 0);
  if (p > 0) meta.perspective = kPerspectives[p];
  if (r > 0) meta.role = kRoles[r];
  meta.baseSize = baseSizeEntry(baseSize_->text().toStdString()).value;
  if (props_.onApply) props_.onApply(meta);
  if (props_.onClose) props_.onClose();
}

ScrimDialog* openDocumentSettingsDialog(QWidget* window, WindowText text, DocumentSettingsProps props) {
  auto onClose = props.onClose;
  // Same arrangement as for the canvas size: the handle comes first so the wrapped onClose can
  // capture it, and the caller's own onClose goes to openDialog().
  const DialogHandle opened;
  props.onClose = [opened, onClose] {
    opened.close();
    if (onClose) onClose();
  };
  auto* body = new DocumentSettingsBody(text, std::move(props));
  auto* cancel = footerButton(text("dialog.common.cancel", {}), ButtonVariant::Secondary);
  auto* apply = footerButton(text("dialog.common.apply", {}), ButtonVariant::Primary);
  body->setApplyButton(apply);
  ScrimDialog::Props p;
  p.title = qstr(text("dialog.docSettings.title", {}));
  p.width = 440;
  p.body = body;
  p.footer = {cancel, apply};
  openDialog(window, std::move(p), onClose, opened);
  opened.closeOn(cancel, onClose);
  // A disabled button emits no click, so apply() is reached from here only with a valid base size.
  QObject::connect(apply, &QPushButton::clicked, body, [body] { body->apply(); });
  // The base size is the only text field in this body, so it gets the focus although the
  // perspective row comes before it.
  focusFirstField(body);
  return opened.dialog();
}

}  // namespace dad
