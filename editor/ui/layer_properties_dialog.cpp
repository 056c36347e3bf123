/*
 * Edits the name, label, opacity, alpha lock and outline of one layer in a panel floating over the
 * window. Controls send their edits to the layer actions, and the state's change signal leads back
 * to sync(), which reloads the controls and answers false once the layer is gone, upon which the
 * dialog closes. The layer is held by id and looked up in the current snapshot when needed.
 * dismiss() commits an opacity drag still under way, stops listening and leaves the deletion to
 * the event loop. An application-wide event filter closes the dialog on Escape or a press outside
 * it.
 */
#include "editor/ui/layer_properties_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/layers/layer_menu.h"
#include "editor/state/layers/layer_properties_rules.h"
#include "editor/ui/button.h"
#include "editor/ui/outline_editor.h"
#include "editor/ui/qt_text.h"

namespace dad {
namespace {

// The pointer leads into the snapshot's own layer list, so it must not be kept beyond that
// snapshot. Null when the layer no longer exists.
const LayerView* findView(const RenderSnapshot& snap, const std::string& id) {
  for (const LayerView& layer : snap.layers)
    if (layer.id == id) return &layer;
  return nullptr;
}

// A label colour's round swatch, ringed while it is the layer's label.
class LabelSwatch : public QToolButton {
 public:
  LabelSwatch(const std::string& hex, QWidget* parent) : QToolButton(parent) {
    const Color c = parseColor(hex);
    // The parsed colour has red in its top byte, then green, then blue; the lowest byte is not
    // used. 0xff800040 gives red 255, green 128, blue 0.
    colour_ = QColor(static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff));
    setCheckable(true);
    setFixedSize(20, 20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    // In the 20-pixel button this leaves a disc 12 pixels wide, and the ring below is 18 wide, so
    // a gap shows between them.
    p.drawEllipse(QRectF(rect()).adjusted(4, 4, -4, -4));
    if (isChecked()) {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
      p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
  }

 private:
  QColor colour_;
};

QLabel* caption(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(qs(text), parent);
  label->setObjectName("fieldCaption");
  return label;
}

// Walks up the chain of parents; the root counts as inside itself.
bool inside(const QWidget* widget, const QObject* root) {
  for (const QObject* at = widget; at; at = at->parent())
    if (at == root) return true;
  return false;
}

}  // namespace

LayerPropertiesDialog::LayerPropertiesDialog(LayersStateView state, WindowText text, std::string layerId, QWidget* window)
    : QFrame(window), state_(state), text_(std::move(text)), layerId_(std::move(layerId)) {
  setObjectName("layerPropertiesDialog");
  setAccessibleName(qs(text_("layerProps.title", {})));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  auto t = [this](const char* key) { return text_(key, {}); };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 0, 12, 12);
  column->setSpacing(6);

  header_ = new QWidget(this);
  header_->setObjectName("dialogHeader");
  header_->setCursor(Qt::SizeAllCursor);
  auto* headerLine = new QHBoxLayout(header_);
  headerLine->setContentsMargins(0, 8, 0, 4);
  auto* title = new QLabel(qs(t("layerProps.title")), header_);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  headerLine->addWidget(title);
  column->addWidget(header_);

  column->addWidget(caption(t("layerProps.name"), this));
  name_ = new QLineEdit(this);
  name_->setAccessibleName(qs(t("layerProps.name")));
  column->addWidget(name_);
  connect(name_, &QLineEdit::editingFinished, this, [this] { rename(); });
  // Return hands the focus to the dialog itself. The field then no longer counts as being edited,
  // and sync() may write the layer's name into it again.
  connect(name_, &QLineEdit::returnPressed, this, [this] { setFocus(Qt::OtherFocusReason); });

  column->addWidget(caption(t("timeline.layerLabel"), this));
  auto* labelLine = new QHBoxLayout();
  labelLine->setSpacing(2);
  for (const LabelColor& colour : labelColors()) {
    auto* swatch = new LabelSwatch(colour.hex, this);
    swatch->setAccessibleName(qs(t(colour.nameKey)));
    swatch->setToolTip(swatch->accessibleName());
    // sync() and labelSwatch() recognise a swatch by this property.
    swatch->setProperty("labelHex", colour.hex);
    connect(swatch, &QToolButton::clicked, this, [this, hex = std::string(colour.hex)] {
      // Looked up at the click, because the label may have changed since the dialog was built and
      // the next label depends on the current one.
      const LayerView* layer = findView(*state_.snapshot(), layerId_);
      if (!layer) return;
      const auto next = labelAfterClick(layer->label, hex);
      setLayerLabel(state_.layerActions(), layerId_, next ? OpJson(*next) : OpJson(nullptr));
    });
    labels_.push_back(swatch);
    labelLine->addWidget(swatch);
  }
  labelNone_ = new QToolButton(this);
  labelNone_->setText(qs(t("timeline.labelNone")));
  labelNone_->setAccessibleName(labelNone_->text());
  labelNone_->setAutoRaise(true);
  connect(labelNone_, &QToolButton::clicked, this,
          [this] { setLayerLabel(state_.layerActions(), layerId_, OpJson(nullptr)); });
  labelLine->addWidget(labelNone_);
  labelLine->addStretch(1);
  column->addLayout(labelLine);

  imageOnly_ = new QWidget(this);
  auto* image = new QVBoxLayout(imageOnly_);
  image->setContentsMargins(0, 0, 0, 0);
  image->setSpacing(6);
  image->addWidget(caption(t("timeline.layerOpacity"), imageOnly_));
  auto* opacityLine = new QHBoxLayout();
  opacity_ = new QSlider(Qt::Horizontal, imageOnly_);
  // The slider ends at 10, so a layer cannot be made fully transparent from here.
  opacity_->setRange(10, 100);
  opacity_->setAccessibleName(qs(t("timeline.layerOpacity")));
  opacityValue_ = new QLabel(imageOnly_);
  opacityValue_->setMinimumWidth(36);
  opacityValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  opacityLine->addWidget(opacity_, 1);
  opacityLine->addWidget(opacityValue_);
  image->addLayout(opacityLine);
  // A drag previews and commits once when it is let go; other changes commit at once.
  connect(opacity_, &QSlider::valueChanged, this, [this](int value) {
    opacityValue_->setText(QString::number(value) + "%");
    setLayerOpacity(state_.layerActions(), layerId_, opacityAt(value), opacity_->isSliderDown());
  });
  connect(opacity_, &QSlider::sliderReleased, this, [this] { commitOpacity(); });
  auto* note = new QLabel(qs(t("timeline.layerOpacityViewOnly")), imageOnly_);
  note->setObjectName("fieldNote");
  note->setWordWrap(true);
  image->addWidget(note);

  auto* alphaLine = new QHBoxLayout();
  alphaLine->addWidget(caption(t("timeline.layerAlphaLocked"), imageOnly_), 1);
  alphaLock_ = new OnOffToggle(text_, [this](bool) { toggleLayerAlphaLocked(state_.layerActions(), layerId_); }, imageOnly_);
  alphaLock_->setAccessibleName(qs(t("timeline.layerAlphaLocked")));
  alphaLock_->setToolTip(qs(t("timeline.layerAlphaLock")));
  alphaLine->addWidget(alphaLock_);
  image->addLayout(alphaLine);

  // Shared by the outline switch and the outline editor; live is passed through unchanged, so each
  // control says itself whether a change is a preview.
  auto change = [this](const OpJson& outline, bool live) {
    setLayerOutline(state_.layerActions(), layerId_, outline, live);
  };
  auto* outlineLine = new QHBoxLayout();
  outlineLine->addWidget(caption(t("outline.title"), imageOnly_), 1);
  outlineToggle_ = new OutlineToggle(text_, change, imageOnly_);
  outlineLine->addWidget(outlineToggle_);
  image->addLayout(outlineLine);
  outline_ = new OutlineEditor(text_, change, imageOnly_);
  image->addWidget(outline_);
  column->addWidget(imageOnly_);

  auto* footer = new QHBoxLayout();
  footer->addStretch(1);
  Button::Props closeProps;
  closeProps.label = qs(t("tab.close"));
  closeProps.variant = ButtonVariant::Secondary;
  closeProps.size = ButtonSize::Sm;
  close_ = new Button(closeProps, this);
  connect(close_, &QPushButton::clicked, this, [this] { dismiss(); });
  footer->addWidget(close_);
  column->addLayout(footer);

  setFixedWidth(300);
  connection_ = state_.changed().connect([this] {
    if (!sync()) dismiss();
  });
  // If the layer is already gone, the dialog is never shown and installs no filters. The caller
  // still gets an object, which the event loop deletes soon after.
  if (!sync()) {
    dismiss();
    return;
  }
  adjustSize();
  // The size has to be settled before this. The dialog starts centred and a sixth of the way down:
  // in a window 1200 by 900, its 300 pixels of width give x 450 and y 150.
  const PanelBox at = keptInside({(window->width() - width()) / 2, window->height() / 6, width(), height()}, window->width(),
                            window->height());
  move(at.x, at.y);
  window->installEventFilter(this);
  qApp->installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s != Qt::ApplicationActive) dismiss();
  });
  show();
  raise();
  // With the whole name selected, typing replaces it at once.
  name_->setFocus(Qt::OtherFocusReason);
  name_->selectAll();
}

bool LayerPropertiesDialog::sync() {
  const RenderSnapshotP& snap = state_.snapshot();
  const LayerView* layer = findView(*snap, layerId_);
  if (!layer) return false;
  // A name being typed is left alone, or any state change would overwrite it.
  if (!name_->hasFocus()) name_->setText(qs(layer->name));
  for (QToolButton* swatch : labels_)
    swatch->setChecked(layer->label && *layer->label == swatch->property("labelHex").toString().toStdString());
  const bool group = layer->kind == "group";
  imageOnly_->setVisible(!group);
  if (!group) {
    {
      // Without the blocker, setValue() would fire valueChanged and send the opacity straight back
      // as a new edit. The percentage text is normally set by that signal, so it is set by hand
      // below.
      const QSignalBlocker quiet(opacity_);
      opacity_->setValue(opacityPercent(layer->opacity));
    }
    // Read from the slider, not the layer, so the text agrees with the handle even where the
    // slider's range has limited the value.
    opacityValue_->setText(QString::number(opacity_->value()) + "%");
    alphaLock_->setOn(layer->alphaLocked);
    outlineToggle_->setOn(layer->outline.has_value());
    outline_->setOutline(layer->outline, snap->palette ? *snap->palette : PaletteHex{});
  }
  return true;
}

// Runs when editing of the field ends, and does nothing if the layer has gone by then.
void LayerPropertiesDialog::rename() {
  const LayerView* layer = findView(*state_.snapshot(), layerId_);
  if (!layer) return;
  if (auto next = renameFromField(name_->text().toStdString(), layer->name)) {
    renameLayer(state_.layerActions(), layerId_, *next);
    return;
  }
  // A blank name is not taken: the field shows the name the layer keeps.
  name_->setText(qs(layer->name));
}

void LayerPropertiesDialog::commitOpacity() {
  // The last argument marks this as the final value and not a preview.
  setLayerOpacity(state_.layerActions(), layerId_, opacityAt(opacity_->value()), false);
}

void LayerPropertiesDialog::dismiss() {
  if (closing_) return;
  // Set before the commit below, which can signal a change while the connection is still open;
  // sync() might then fail and call dismiss() again.
  closing_ = true;
  if (opacity_ && opacity_->isSliderDown()) commitOpacity();  // a drag cut short keeps where it got to
  connection_.disconnect();
  qApp->removeEventFilter(this);
  hide();
  // dismiss() is called from the dialog's own event filter and from its button's signal, so the
  // object has to survive until those have returned.
  deleteLater();
}

// Compares the hex text exactly, letter case included; null when no swatch matches.
QToolButton* LayerPropertiesDialog::labelSwatch(const std::string& hex) const {
  for (QToolButton* swatch : labels_)
    if (swatch->property("labelHex").toString().toStdString() == hex) return swatch;
  return nullptr;
}

bool LayerPropertiesDialog::eventFilter(QObject* watched, QEvent* event) {
  // dismiss() removes the filter from the application but not from the window, so events can still
  // arrive until the dialog is deleted.
  if (closing_) return QFrame::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (watched == parentWidget() && type == QEvent::Resize) {
    // The dialog was placed for the old window size, so it closes. Answering false lets the window
    // handle its resize as usual.
    dismiss();
    return false;
  }
  if (watched == header_ && drag_.handle(*this, event)) return true;
  if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && isVisible()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      // Accepting the ShortcutOverride makes Qt deliver Escape as an ordinary key press instead of
      // a shortcut. That press then closes the dialog, which keeps one Escape from acting twice.
      event->accept();
      if (type == QEvent::KeyPress) dismiss();
      return true;
    }
  }
  // The application-wide filter also sees events sent to objects that are not widgets, and the
  // cast below needs a widget.
  if (type == QEvent::MouseButtonPress && watched->isWidgetType()) {
    // A press the dialog's children leave alone travels on to the window below: where
    // it happened decides, not who sees it.
    auto* widget = static_cast<QWidget*>(watched);
    const QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    // A press stays harmless if its receiver belongs to the dialog, or if it belongs to the same
    // window and the point lies within the dialog. Any other press closes it, and still goes on to
    // its receiver.
    if (!inside(widget, this) && !(widget->window() == window() && rect().contains(at))) dismiss();
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace dad
