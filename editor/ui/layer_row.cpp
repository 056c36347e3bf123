/*
 * Builds one row of the layer panel and keeps it in step with a copied LayerPanelRow. setRow
 * stores the copy in row_ and pushes it into the child widgets. Later calls such as retranslate,
 * setThumb, the button clicks and painting read row_ again, so setRow has to come first. Input
 * leaves through the handlers together with row_.id, and the row changes no layer data itself.
 * Drop zone and dimming are kept apart from row_ and affect just the painting.
 */
#include "editor/ui/layer_row.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/core/colour/color.h"
#include "editor/ui/layer_thumb.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/row_glyph.h"

namespace dad {
namespace {

using Glyph = RowGlyph;

// A flat button that draws its glyph in the text colour.
class GlyphButton : public QToolButton {
 public:
  explicit GlyphButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFixedSize(20, 20);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
  }
  // The modifiers held when the last click ended.
  Qt::KeyboardModifiers clickModifiers;

  void setGlyph(Glyph glyph) {
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    update();
  }

 protected:
  // The base class emits clicked from inside its release handler, so the modifiers are stored
  // before that call for the slot to read. Afterwards they are replaced by the live keyboard
  // state, so a later click without a mouse release does not see an old Alt.
  void mouseReleaseEvent(QMouseEvent* event) override {
    clickModifiers = event->modifiers();
    QToolButton::mouseReleaseEvent(event);
    clickModifiers = QApplication::keyboardModifiers();
  }
  void paintEvent(QPaintEvent* event) override {
    QToolButton::paintEvent(event);
    QPainter p(this);
    // Painted after the base class, so the glyph lies over the button's hover and pressed
    // background. A disabled button gets the paler placeholder colour.
    paintRowGlyph(p, glyph_, QRectF(rect()).center(),
                  palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
  }

 private:
  Glyph glyph_ = Glyph::Eye;
};

// The folder mark of a group row, in place of a thumbnail.
class GroupMark : public QWidget {
 public:
  explicit GroupMark(QWidget* parent) : QWidget(parent) { setFixedSize(30, 30); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1.4));
    QPainterPath folder;
    folder.moveTo(6, 10);
    folder.lineTo(12, 10);
    folder.lineTo(14, 12);
    folder.lineTo(24, 12);
    folder.lineTo(24, 22);
    folder.lineTo(6, 22);
    folder.closeSubpath();
    p.drawPath(folder);
  }
};

// The header knows these buttons just as QToolButton. The cast is unchecked and holds because the
// constructor creates fold_, eye_ and lock_ as GlyphButton; do not pass it another button.
GlyphButton* glyph(QToolButton* b) { return static_cast<GlyphButton*>(b); }

}  // namespace

// The handlers are kept by reference, not copied, so the caller's struct must outlive the row.
// Each std::function in it may be empty and is tested before it is called.
LayerRowWidget::LayerRowWidget(const LayerRowHandlers& handlers, QWidget* parent) : QWidget(parent), handlers_(handlers) {
  setObjectName("layerRow");
  setFixedHeight(36);
  setAttribute(Qt::WA_Hover);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 6, 0);
  line->setSpacing(2);
  indent_ = new QWidget(this);
  indent_->setFixedWidth(rowIndent(0));
  line->addWidget(indent_);
  fold_ = new GlyphButton(this);
  eye_ = new GlyphButton(this);
  lock_ = new GlyphButton(this);
  // Rows line up whether or not they are groups.
  QSizePolicy keep = fold_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  fold_->setSizePolicy(keep);
  line->addWidget(fold_);
  line->addWidget(eye_);
  line->addWidget(lock_);
  thumb_ = new LayerThumb(30, this);
  groupMark_ = new GroupMark(this);
  line->addWidget(thumb_);
  line->addWidget(groupMark_);
  auto* names = new QVBoxLayout();
  names->setContentsMargins(4, 0, 0, 0);
  names->setSpacing(0);
  name_ = new QLabel(this);
  name_->setObjectName("layerName");
  // The filter lets a double click on the name be told apart from one elsewhere on the row.
  name_->installEventFilter(this);
  partLine_ = new QWidget(this);
  partLine_->setObjectName("layerPartLine");
  auto* partRow = new QHBoxLayout(partLine_);
  partRow->setContentsMargins(0, 0, 0, 0);
  partRow->setSpacing(3);
  partThumb_ = new LayerThumb(22, partLine_);
  part_ = new QLabel(partLine_);
  part_->setObjectName("layerPartName");
  partRow->addWidget(partThumb_);
  partRow->addWidget(part_, 1);
  names->addWidget(name_);
  names->addWidget(partLine_);
  line->addLayout(names, 1);
  // The rename field sits in the same line as the name column with the same stretch, so it takes
  // over that space when startRename hides the labels.
  field_ = new QLineEdit(this);
  field_->setObjectName("layerRename");
  field_->hide();
  field_->installEventFilter(this);
  line->addWidget(field_, 1);
  moved_ = new QLabel("↕", this);
  moved_->setObjectName("layerMovedMark");
  line->addWidget(moved_);

  // The slots read row_.id when the click comes, not when they are connected, so the widget can be
  // given another layer through setRow.
  connect(fold_, &QToolButton::clicked, this, [this] {
    if (handlers_.collapse) handlers_.collapse(row_.id);
  });
  connect(eye_, &QToolButton::clicked, this, [this] {
    // Alt counts if it was held at the release or is held now, which also covers a click triggered
    // without the mouse.
    const Qt::KeyboardModifiers mods = glyph(eye_)->clickModifiers | QApplication::keyboardModifiers();
    if (handlers_.visibility) handlers_.visibility(row_.id, mods.testFlag(Qt::AltModifier));
  });
  connect(lock_, &QToolButton::clicked, this, [this] {
    if (handlers_.lock) handlers_.lock(row_.id);
  });
  // Emitted on Return and also when the field loses focus, so clicking away to another focusable
  // widget commits the name.
  connect(field_, &QLineEdit::editingFinished, this, [this] { endRename(true); });
}

bool LayerRowWidget::setRow(const LayerPanelRow& row, const WindowText& text) {
  // shown_ makes the first call go through even when the row equals a default LayerPanelRow. An
  // equal row returns before any text is set, so a change of language needs its own call to
  // retranslate.
  if (shown_ && row == row_) return false;
  shown_ = true;
  row_ = row;
  indent_->setFixedWidth(rowIndent(row.depth));
  fold_->setVisible(row.group);
  glyph(fold_)->setGlyph(row.collapsed ? Glyph::FoldClosed : Glyph::FoldOpen);
  // Solo wins over visibility: a solo layer shows the solo glyph whatever row.visible says.
  glyph(eye_)->setGlyph(row.solo ? Glyph::Solo : row.visible ? Glyph::Eye : Glyph::EyeOff);
  glyph(lock_)->setGlyph(row.lock == RowLock::Open ? Glyph::Unlock : Glyph::Lock);
  // A lock that comes from the group shows the closed glyph, greyed, and cannot be clicked here.
  lock_->setEnabled(row.lock != RowLock::ByGroup);
  thumb_->setVisible(!row.group);
  groupMark_->setVisible(row.group);
  name_->setText(qs(row.name));
  partLine_->setVisible(row.placement);
  part_->setText("◇ " + qs(row.clipName));
  moved_->setVisible(row.moved);
  setProperty("active", row.active);
  setProperty("selected", row.selected);
  // Reads row_, so it must follow the assignment above. The button titles depend on the row's
  // state and have to be renewed with it, not just on a change of language.
  retranslate(text);
  update();
  return true;
}

void LayerRowWidget::retranslate(const WindowText& text) {
  setAccessibleName(qs(row_.name));
  setToolTip(qs(text("timeline.layerRowHint", {row_.name})));
  fold_->setAccessibleName(qs(text(groupToggleKey(row_.collapsed), {})));
  fold_->setToolTip(fold_->accessibleName());
  eye_->setAccessibleName(qs(text(visibilityTitleKey(row_), {})));
  eye_->setToolTip(eye_->accessibleName());
  lock_->setAccessibleName(qs(text(lockTitleKey(row_), {})));
  lock_->setToolTip(lock_->accessibleName());
  moved_->setToolTip(qs(text("frameOrder.rowMoved", {})));
  moved_->setAccessibleName(moved_->toolTip());
  partLine_->setToolTip(qs(text("timeline.partThumbHint", {row_.clipName})));
  field_->setAccessibleName(qs(text("timeline.layerNameAria", {})));
}

bool LayerRowWidget::setThumb(RenderImageP image, CropBoxP crop, CanvasSize canvas) {
  // A placement shows its picture under the name and keeps the box beside it empty.
  if (row_.placement) {
    // Stored first so that the || below cannot skip clearing the box. The result is true when
    // either thumbnail changed.
    const bool box = thumb_->setImage(nullptr, nullptr, canvas);
    return partThumb_->setImage(std::move(image), std::move(crop), canvas) || box;
  }
  return thumb_->setImage(std::move(image), std::move(crop), canvas);
}

void LayerRowWidget::setDropZone(std::optional<DropZone> zone) {
  if (zone == zone_) return;
  zone_ = zone;
  update();
}

void LayerRowWidget::setDimmed(bool dimmed) {
  if (dimmed == dimmed_) return;
  dimmed_ = dimmed;
  update();
}

void LayerRowWidget::startRename() {
  field_->setText(qs(row_.name));
  name_->hide();
  partLine_->hide();
  // Shown before setFocus, because a hidden widget cannot take the focus at once.
  field_->show();
  field_->setFocus();
  field_->selectAll();
}

// isHidden asks about the field itself, so the answer does not depend on whether the panel around
// it is on screen.
bool LayerRowWidget::renaming() const { return !field_->isHidden(); }

void LayerRowWidget::endRename(bool commit) {
  // Hiding the focused field makes it lose focus, which can emit editingFinished and call this
  // again. The field is no longer visible by then, so the second call stops here and the name is
  // not sent twice.
  if (!field_->isVisible()) return;
  const std::string text = field_->text().trimmed().toStdString();
  field_->hide();
  name_->show();
  partLine_->setVisible(row_.placement);
  // Blank or unchanged names are dropped: "  Ink " is sent as "Ink", and not at all if the layer
  // is already called "Ink". The label keeps the old name until setRow brings the new one. The
  // handler runs last, when the row is back in its normal look.
  if (commit && !text.empty() && text != row_.name && handlers_.rename) handlers_.rename(row_.id, text);
}

bool LayerRowWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      // The field is hidden without a commit, so the editingFinished that may follow from the lost
      // focus finds it invisible and does not save the text.
      endRename(false);
      return true;
    }
  }
  if (watched == name_ && event->type() == QEvent::MouseButtonDblClick) {
    if (handlers_.doubleClick) handlers_.doubleClick(row_.id, true);
    // Swallowed here, or the event would go on to the row and be reported a second time as a
    // double click off the name.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Press, move and release are passed on as they come; the row keeps no drag state of its own.
void LayerRowWidget::mousePressEvent(QMouseEvent* event) {
  if (handlers_.press) handlers_.press(row_.id, event);
}

void LayerRowWidget::mouseMoveEvent(QMouseEvent* event) {
  if (handlers_.move) handlers_.move(row_.id, event);
}

void LayerRowWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (handlers_.release) handlers_.release(row_.id, event);
}

// Overriding this keeps the second press of a double click from reaching the press handler, which
// QWidget's default would call.
void LayerRowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && handlers_.doubleClick) handlers_.doubleClick(row_.id, false);
}

void LayerRowWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (handlers_.contextMenu) handlers_.contextMenu(row_.id, event);
}

// Layers go from bottom to top: selection fill, label stripe, separator, drop mark, dimming. The
// child widgets paint afterwards, over all of it.
void LayerRowWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  if (row_.selected || row_.active) {
    QColor fill = pal.color(QPalette::Highlight);
    // Active wins over selected, so a row that is both gets the stronger fill.
    fill.setAlphaF(row_.active ? 0.28f : 0.14f);
    p.fillRect(rect(), fill);
  }
  if (row_.label) {
    // Red is in the top byte and alpha in the lowest, which is dropped here: 0xff8000ff gives 255,
    // 128, 0.
    const Color c = parseColor(*row_.label);
    p.fillRect(QRect(0, 0, 3, height()),
               QColor(static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff)));
  }
  p.setPen(pal.color(QPalette::Midlight));
  p.drawLine(0, height() - 1, width(), height() - 1);
  if (zone_) {
    const QColor accent = pal.color(QPalette::Highlight);
    p.setPen(QPen(accent, 2));
    // The inset keeps the two pixel frame inside the widget. Above and Below draw a line at y 1
    // or, in a row 36 high, at y 35.
    if (*zone_ == DropZone::Into)
      p.drawRect(rect().adjusted(1, 1, -2, -2));
    else
      p.drawLine(0, *zone_ == DropZone::Above ? 1 : height() - 1, width(), *zone_ == DropZone::Above ? 1 : height() - 1);
  }
  if (dimmed_) p.fillRect(rect(), QColor(128, 128, 128, 70));
}

}  // namespace dad
