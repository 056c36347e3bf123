/*
 * Lets the user switch a layer's outline on or off and edit its colour, width, shape and place, in
 * a popover that follows the editing state. A click goes through the change callback to
 * setLayerOutline; the state's change signal then runs refresh, which hands the layer's new
 * outline back to the toggle and the editor. The controls are thus set from the state rather than
 * from the click. Width differs from the other fields: it sends live previews while the slider
 * moves and one final change on release. Showing an outline must not send a change, or the two
 * directions would feed each other.
 */
#include "editor/ui/outline_editor.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/model/record_json.h"
#include "editor/core/render/outline.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/ui/kept_connection.h"
#include "editor/ui/qt_text.h"

namespace dad {
namespace {

QColor qcolor(const std::string& hex) {
  const Color c = parseColor(hex);
  // The packed colour has red in the top byte and alpha in the lowest: 0xFF800040 gives red 255,
  // green 128, blue 0, alpha 64.
  return QColor(static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff),
                static_cast<int>(c & 0xff));
}

// A palette colour's square, ringed while selected.
class Swatch : public QToolButton {
 public:
  Swatch(QColor colour, QWidget* parent) : QToolButton(parent), colour_(colour) {
    setFixedSize(18, 18);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect().adjusted(2, 2, -2, -2), colour_);
    if (isChecked()) {
      p.setPen(QPen(palette().color(QPalette::Highlight), 2));
      // The 2 px pen is centred 1 px inside the edge, so on the 18 px button the ring covers the
      // outer 2 px and leaves the 14 px colour square uncovered.
      p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
  }

 private:
  QColor colour_;
};

// The shape buttons draw the kernel they grow by: a 3x3 block, a plus, a row, a column.
class ShapeButton : public QToolButton {
 public:
  ShapeButton(std::string shape, QWidget* parent) : QToolButton(parent), shape_(std::move(shape)) {
    setFixedSize(26, 24);
    setCheckable(true);
    setAutoRaise(true);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QToolButton::paintEvent(event);
    QPainter p(this);
    const QColor ink = palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText);
    const int cell = 4;
    // Centres the 12 px kernel: on the 26 by 24 button it starts at (7, 6). Each 4 px cell is
    // filled 3 px wide, which leaves a 1 px gap.
    const QPoint origin(width() / 2 - cell * 3 / 2, height() / 2 - cell * 3 / 2);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        // The centre cell is on for every shape; "circle" adds the rest of the middle row and
        // column, which makes the plus.
        const bool on = shape_ == "square" || (x == 1 && y == 1) || (shape_ == "circle" && (x == 1 || y == 1)) ||
                        (shape_ == "horizontal" && y == 1) || (shape_ == "vertical" && x == 1);
        if (on) p.fillRect(QRect(origin + QPoint(x * cell, y * cell), QSize(cell - 1, cell - 1)), ink);
      }
  }

 private:
  std::string shape_;
};

QLabel* caption(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(qs(text), parent);
  label->setObjectName("outlineCaption");
  return label;
}

}  // namespace

// ---- toggles -----------------------------------------------------------------------------

OnOffToggle::OnOffToggle(WindowText text, std::function<void(bool on)> switched, QWidget* parent)
    : QToolButton(parent), text_(std::move(text)) {
  setCheckable(true);
  setObjectName("onOffToggle");
  // clicked comes from the user and not from setChecked, so setOn can show a state without calling
  // switched. The button has already flipped when this runs, so the new text matches.
  connect(this, &QToolButton::clicked, this, [this, switched = std::move(switched)](bool on) {
    retranslate(text_);
    if (switched) switched(on);
  });
  retranslate(text_);
}

void OnOffToggle::setOn(bool on) {
  setChecked(on);
  retranslate(text_);
}

void OnOffToggle::retranslate(WindowText text) {
  text_ = std::move(text);
  setText(qs(text_(isChecked() ? "outline.on" : "outline.off", {})));
}

OutlineToggle::OutlineToggle(WindowText text, OutlineChange change, QWidget* parent)
    : OnOffToggle(
          text, [change = std::move(change)](bool on) { if (change) change(outlineToggled(on), false); }, parent) {
  setAccessibleName(qs(text("outline.title", {})));
}

// ---- the editor ----------------------------------------------------------------------------

OutlineEditor::OutlineEditor(WindowText text, OutlineChange change, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), change_(std::move(change)) {
  setObjectName("outlineEditor");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  column->addWidget(caption(text_("outline.color", {}), this));
  swatchBox_ = new QWidget(this);
  swatchGrid_ = new QGridLayout(swatchBox_);
  swatchGrid_->setContentsMargins(0, 0, 0, 0);
  swatchGrid_->setSpacing(1);
  column->addWidget(swatchBox_);

  auto* widthLine = new QHBoxLayout();
  widthLine->addWidget(caption(text_("outline.width", {}), this));
  width_ = new QSlider(Qt::Horizontal, this);
  // Done before valueChanged is connected, so the slider's move from 0 to 1 here sends nothing.
  width_->setRange(1, 8);
  width_->setAccessibleName(qs(text_("outline.width", {})));
  width_->installEventFilter(this);
  widthValue_ = new QLabel(this);
  widthValue_->setMinimumWidth(14);
  widthLine->addWidget(width_, 1);
  widthLine->addWidget(widthValue_);
  column->addLayout(widthLine);
  connect(width_, &QSlider::valueChanged, this, [this](int value) {
    widthValue_->setText(QString::number(value));
    // Without an outline there is no width to change, so the number is updated but no preview goes
    // out.
    if (!outline_ || !change_) return;
    widthPending_ = true;
    change_(OpJson{{"width", value}}, true);
  });

  auto* shapeLine = new QHBoxLayout();
  shapeLine->addWidget(caption(text_("outline.shape", {}), this));
  for (const OutlineChoice& shape : outlineShapeChoices()) {
    auto* b = new ShapeButton(shape.key, this);
    b->setAccessibleName(qs(text_(shape.titleKey, {})));
    b->setToolTip(b->accessibleName());
    connect(b, &QToolButton::clicked, this, [this, key = std::string(shape.key)] { send(OutlineField::Shape, key); });
    // Kept in the order of outlineShapeChoices, because setOutline pairs buttons and choices by
    // position; places_ follows the same rule.
    shapes_.push_back(b);
    shapeLine->addWidget(b);
  }
  shapeLine->addStretch(1);
  column->addLayout(shapeLine);

  auto* placeLine = new QHBoxLayout();
  placeLine->addWidget(caption(text_("outline.place", {}), this));
  for (const OutlineChoice& place : outlinePlaceChoices()) {
    auto* b = new QToolButton(this);
    b->setCheckable(true);
    b->setText(qs(text_(place.titleKey, {})));
    b->setAccessibleName(b->text());
    connect(b, &QToolButton::clicked, this, [this, key = std::string(place.key)] { send(OutlineField::Place, key); });
    places_.push_back(b);
    placeLine->addWidget(b);
  }
  placeLine->addStretch(1);
  column->addLayout(placeLine);
  // setOutline casts the widget's effect to this type without a check, so it must stay installed
  // and must not be replaced by another kind.
  setGraphicsEffect(new QGraphicsOpacityEffect(this));
}

void OutlineEditor::buildSwatches(const PaletteHex& palette) {
  // Most updates change the outline and not the colours, so the buttons, and any keyboard focus on
  // them, are kept while the palette is the same.
  if (palette == palette_ && !swatches_.empty()) return;
  palette_ = palette;
  // Deleted later because this can run inside a swatch's own click, by way of the change callback
  // and the state's update.
  for (QToolButton* b : swatches_) b->deleteLater();
  swatches_.clear();
  const int columns = 12;
  // Palette index 0 gets no swatch, so position i in swatches_ stands for index i + 1.
  for (std::size_t i = 1; i < palette.size(); ++i) {
    auto* b = new Swatch(qcolor(palette[i]), swatchBox_);
    const int index = static_cast<int>(i);
    b->setAccessibleName(QString::number(index));
    b->setToolTip(qs(palette[i]));
    connect(b, &QToolButton::clicked, this, [this, index] { send(OutlineField::Ink, index); });
    // Twelve to a row: index 12 lands in row 0, column 11, and index 13 in row 1, column 0.
    swatchGrid_->addWidget(b, (index - 1) / columns, (index - 1) % columns);
    swatches_.push_back(b);
  }
}

void OutlineEditor::setOutline(const std::optional<LayerOutline>& outline, const PaletteHex& palette) {
  buildSwatches(palette);
  outline_ = outline;
  const bool on = outline.has_value();
  // With no outline the slider shows the default width, while the swatches, shapes and places are
  // left unchecked.
  const LayerOutline shown = outline.value_or(defaultLayerOutline());
  for (std::size_t i = 0; i < swatches_.size(); ++i) swatches_[i]->setChecked(on && shown.color == static_cast<int>(i) + 1);
  // During a drag the previews come back through here; setting the value then would pull the
  // handle from under the pointer.
  if (!width_->isSliderDown()) {
    // setValue would otherwise emit valueChanged and send the shown width back as a live change.
    const QSignalBlocker quiet(width_);
    width_->setValue(shown.width);
  }
  // The blocked signal did not update the number, and during a drag the slider's own value is the
  // one to show.
  widthValue_->setText(QString::number(width_->value()));
  width_->setEnabled(on);
  for (std::size_t i = 0; i < shapes_.size(); ++i) {
    shapes_[i]->setChecked(on && shown.shape == outlineShapeChoices()[i].key);
    shapes_[i]->setEnabled(on);
  }
  for (std::size_t i = 0; i < places_.size(); ++i) {
    places_[i]->setChecked(on && shown.place == outlinePlaceChoices()[i].key);
    places_[i]->setEnabled(on);
  }
  static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(on ? 1.0 : 0.5);
  setProperty("dimmed", !on);
}

QToolButton* OutlineEditor::swatch(int index) const {
  // swatch(1) is the first button; 0 and indices past the palette's end give null.
  if (index < 1 || index > static_cast<int>(swatches_.size())) return nullptr;
  return swatches_[static_cast<std::size_t>(index - 1)];
}

void OutlineEditor::send(OutlineField field, const OpJson& value) {
  if (!change_) return;
  // outlineEdit is told whether an outline exists and may return nothing, in which case no change
  // is sent.
  if (auto change = outlineEdit(outline_.has_value(), field, value)) change_(*change, false);
}

void OutlineEditor::commitWidth() {
  if (!widthPending_) return;
  // Cleared before the callback, which can lead back into this widget. Releases that follow no
  // width change, such as letting go of Tab, stop at the check above.
  widthPending_ = false;
  if (change_) change_(OpJson{{"width", width_->value()}}, false);
}

// A width change previews while the pointer or key is down and commits when it is let go.
bool OutlineEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == width_ && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease)) {
    const auto* key = event->type() == QEvent::KeyRelease ? static_cast<QKeyEvent*>(event) : nullptr;
    // A held arrow key can send repeated releases; skipping those leaves one commit for the whole
    // press.
    if (!key || !key->isAutoRepeat()) {
      // After the slider has taken the release, so a drag's last step is in.
      QMetaObject::invokeMethod(this, [this] { commitWidth(); }, Qt::QueuedConnection);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- the popover ----------------------------------------------------------------------------

OutlinePopover::OutlinePopover(WindowText text, OutlineChange change, QWidget* window)
    : QFrame(window, Qt::Popup | Qt::FramelessWindowHint), window_(window) {
  setObjectName("outlinePopover");
  setFrameShape(QFrame::StyledPanel);
  setAccessibleName(qs(text("outline.title", {})));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 8, 10, 10);
  auto* header = new QHBoxLayout();
  auto* title = new QLabel(qs(text("outline.title", {})), this);
  title->setObjectName("outlinePopoverTitle");
  name_ = new QLabel(this);
  name_->setObjectName("outlinePopoverLayer");
  // Takes a copy of change; the editor below gets the original by move, so the toggle has to be
  // made first.
  toggle_ = new OutlineToggle(text, change, this);
  header->addWidget(title);
  header->addWidget(name_, 1);
  header->addWidget(toggle_);
  column->addLayout(header);
  editor_ = new OutlineEditor(text, std::move(change), this);
  column->addWidget(editor_);
  setFixedWidth(260);
  if (window_) window_->installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) close();
  });
}

void OutlinePopover::setLayer(const std::string& name, const std::optional<LayerOutline>& outline,
                              const PaletteHex& palette) {
  name_->setText(qs(name));
  toggle_->setOn(outline.has_value());
  editor_->setOutline(outline, palette);
}

void OutlinePopover::openAt(QRect anchor) {
  // The box is worked out from the popover's size, which depends on the number of swatch rows, so
  // setLayer has to run before openAt.
  adjustSize();
  const QSize area = window_ ? window_->size() : QSize(width(), height());
  const PanelBox box = outlinePopoverBox({anchor.x(), anchor.y(), anchor.width(), anchor.height()}, width(), height(),
                                    area.width(), area.height());
  // The popup is a top-level window placed in screen coordinates, while the box is in the
  // window's.
  move(window_ ? window_->mapToGlobal(QPoint(box.x, box.y)) : QPoint(box.x, box.y));
  show();
}

void OutlinePopover::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    close();
    return;
  }
  QFrame::keyPressEvent(event);
}

bool OutlinePopover::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize && isVisible()) close();
  return QFrame::eventFilter(watched, event);
}

OutlinePopover* openOutlinePopover(LayersStateView state, WindowText text, const std::string& layerId, QWidget* anchor) {
  QWidget* window = anchor->window();
  return openOutlinePopover(state, std::move(text), layerId, window, QRect(anchor->mapTo(window, QPoint(0, 0)), anchor->size()));
}

OutlinePopover* openOutlinePopover(LayersStateView state, WindowText text, const std::string& layerId, QWidget* window,
                                   QRect anchor) {
  // Captures by value, since the popover keeps calling this long after the opening function has
  // returned.
  auto change = [state, layerId](const OpJson& outline, bool live) {
    setLayerOutline(state.layerActions(), layerId, outline, live);
  };
  auto* popover = new OutlinePopover(std::move(text), change, window);
  popover->setAttribute(Qt::WA_DeleteOnClose);
  auto refresh = [state, layerId, popover]() {
    const RenderSnapshotP& snap = state.snapshot();
    for (const LayerView& layer : snap->layers)
      if (layer.id == layerId) {
        // A snapshot without a palette gives an empty list, and so no swatches.
        popover->setLayer(layer.name, layer.outline, snap->palette ? *snap->palette : PaletteHex{});
        return true;
      }
    return false;
  };
  // Fills the popover before it is shown. For an unknown layer id nothing opens and the caller
  // gets null.
  if (!refresh()) {
    delete popover;
    return nullptr;
  }
  // The slot holds a plain pointer to the popover, so this connection must not outlive it. When
  // the layer is gone, close also deletes the popover through WA_DeleteOnClose.
  keepWhileAlive(*popover, state.changed().connect([popover, refresh] {
    if (!refresh()) popover->close();
  }));
  popover->openAt(anchor);
  return popover;
}

}  // namespace dad
