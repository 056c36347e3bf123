/*
 * Lays out a row of labels and colour chips and refreshes them from one StatusBarInput. show()
 * compares the new input with the copy in shown_, touches the segments whose inputs differ, and
 * stores the new input at the end. A field added to StatusBarInput therefore needs a comparison of
 * its own, or its segment goes stale. Palette changes arrive outside show() and use shown_ to
 * redraw the tool icon.
 */
#include "editor/ui/status_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "editor/core/colour/builtin_palettes.h"
#include "editor/ui/theme/chrome.h"
#include "editor/ui/theme/edged_label.h"
#include "editor/ui/tool_rail.h"

namespace dad {

namespace {

// Appends to the right end of the row, so the order of calls is the order on screen. A label
// passed in is used instead of a new one, which lets the notice be an EdgedLabel. The rule belongs
// to the row and not to the label, so it stays visible when the segment is hidden.
QLabel* segment(QWidget* parent, QHBoxLayout* row, const char* name, bool rule = true, QLabel* label = nullptr) {
  if (rule) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedWidth(1);
    row->addWidget(line);
  }
  if (!label) label = new QLabel(parent);
  label->setObjectName(name);  // the style's; assistive technology reads the text
  row->addWidget(label);
  return label;
}

// A colour's 10 px square in a palette(mid) edge; a clear one shows only the edge.
class ColorChip : public QWidget {
 public:
  explicit ColorChip(QWidget* parent) : QWidget(parent) { setFixedSize(10, 10); }

  void showColor(const std::string& color) {
    const bool clear = color.empty() || color == "transparent";
    // Takes the first seven characters and so drops an alpha part: "#ff000080" is shown as solid
    // "#ff0000". An invalid QColor stands for clear.
    const QColor now = clear ? QColor() : QColor(QString::fromStdString(color.substr(0, 7)));
    if (now == color_) return;
    color_ = now;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (color_.isValid()) painter.fillRect(rect(), color_);
    // Painted after the fill, so the edge lies on top of the colour.
    paintChrome(painter, rect(), palette(), {QPalette::NoRole, EdgeAll, 0});
  }

 private:
  QColor color_;
};

// The chips are kept as QWidget pointers in the header, because ColorChip is known only here;
// show() casts them back, which holds as long as they are made by this function.
ColorChip* chip(QWidget* parent, QHBoxLayout* row, const char* name) {
  auto* square = new ColorChip(parent);
  square->setObjectName(name);
  row->addWidget(square);
  return square;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

constexpr int toolIconSize = 14;

}  // namespace

// Only builds the row. The texts stay empty until the first show(), which sets every segment
// because shown_ is still empty.
StatusBar::StatusBar(IconSource icons, QWidget* parent) : QWidget(parent), icons_(std::move(icons)) {
  setObjectName("statusBar");
  setFixedHeight(24);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(6);
  toolIcon_ = segment(this, row, "statusToolIcon", false);
  toolIcon_->setFixedSize(toolIconSize, toolIconSize);
  tool_ = segment(this, row, "statusTool", false);
  pos_ = segment(this, row, "statusPos");
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  row->addWidget(line);
  underChip_ = chip(this, row, "statusColorUnderChip");
  under_ = new QLabel(this);
  under_->setObjectName("statusColorUnder");
  row->addWidget(under_);
  size_ = segment(this, row, "statusSize");
  sel_ = segment(this, row, "statusSelection");
  tile_ = segment(this, row, "statusTile");
  order_ = segment(this, row, "statusOrder");
  // The notice keeps the status line's name and style.
  notice_ = segment(this, row, "statusLine", true, new EdgedLabel({QPalette::Window, EdgeTop, 0}, {}, this));
  notice_->setAccessibleName("Status");
  // Ignored drops the width of the text from the layout's sums, so a long notice cannot widen the
  // window; the label takes the space the other segments leave.
  notice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(notice_, 1);
  row->setStretchFactor(notice_, 1);
  colorChip_ = chip(this, row, "statusColorChip");
  colorName_ = new QLabel(this);
  colorName_->setObjectName("statusColorName");
  row->addWidget(colorName_);
  colorText_ = new QLabel(this);
  colorText_->setObjectName("statusColor");
  row->addWidget(colorText_);
  zoom_ = segment(this, row, "statusZoom");
}

// A tool without a place on the rail yields a null icon, and the label is then hidden instead of
// leaving a blank square. The colour is baked into the picture, taken from the palette at the time
// of the call.
void StatusBar::showToolIcon(ToolId tool) {
  const auto rail = railToolOf(tool);
  const QIcon icon =
      rail ? railToolIcon(icons_, *rail, palette().color(QPalette::WindowText), toolIconSize, 2) : QIcon();
  toolIcon_->setPixmap(icon.pixmap(toolIconSize, toolIconSize));
  toolIcon_->setVisible(!icon.isNull());
}

// The icon is a picture in the text colour: a theme switch draws it again.
void StatusBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Before the first show() there is no tool to draw, so the palette change is passed over.
  if (event->type() == QEvent::PaletteChange && shown_) showToolIcon(shown_->tool);
}

// Each segment is set only when its own inputs differ from the last shown: a style
// sheet or an accessible description set again re-polishes and notifies though
// nothing changed, and the refresh pass calls this after every change.
void StatusBar::show(const StatusBarInput& in) {
  // Points into shown_, so shown_ may be overwritten only after the last comparison. Null on the
  // first call, which makes every condition below true.
  const StatusBarInput* was = shown_ ? &*shown_ : nullptr;
  if (!was || was->tool != in.tool) {
    tool_->setText(q(std::string(statusToolName(in.tool))));
    showToolIcon(in.tool);
  }
  if (!was || was->cursor != in.cursor) pos_->setText(q("pos " + cursorText(in.cursor)));
  if (!was || was->under != in.under) {
    underChip_->setVisible(in.under.has_value());
    if (in.under) static_cast<ColorChip*>(underChip_)->showColor(in.under->hex);
    under_->setText(q(colorUnderText(in.under)));
  }
  if (!was || was->width != in.width || was->height != in.height) size_->setText(q(sizeText(in.width, in.height)));
  if (!was || was->selection != in.selection) {
    // Without a selection the label is only hidden and keeps its old text, which is set again
    // before it is next shown.
    sel_->setVisible(in.selection.has_value());
    if (in.selection) sel_->setText(q("sel " + sizeText(in.selection->width, in.selection->height)));
  }
  if (!was || was->tileMode != in.tileMode) {
    const auto tile = tileText(in.tileMode);
    tile_->setVisible(tile.has_value());
    tile_->setText(q(tile.value_or("")));
  }
  // The title is compared as well, since it can change while the frame number stays the same.
  if (!was || was->orderFrame != in.orderFrame || was->orderTitle != in.orderTitle) {
    order_->setVisible(in.orderFrame.has_value());
    if (in.orderFrame) {
      order_->setText(q(orderText(*in.orderFrame)));
      order_->setToolTip(q(in.orderTitle));
    }
  }
  // A notice takes precedence over the hint, and the hint comes back once the notice is gone. The
  // tooltip carries the whole text for when the label is too narrow.
  if (!was || was->notice != in.notice || was->hint != in.hint) {
    const bool error = in.notice && in.notice->kind == NoticeKind::Error;
    const std::string text = in.notice ? in.notice->text : in.hint.value_or("");
    notice_->setText(q(text));
    notice_->setToolTip(q(text));
    notice_->setAccessibleDescription(q(text));
    // The property is unset at first, which equals neither name, so the first call always applies
    // the style.
    if (notice_->property("kind").toString() != (error ? "error" : "info")) {
      notice_->setProperty("kind", error ? "error" : "info");
      showAsError(notice_, error);
    }
  }
  if (!was || was->currentColor != in.currentColor) {
    static_cast<ColorChip*>(colorChip_)->showColor(in.currentColor);
    const auto name = colorDisplayName(in.currentColor);
    // A colour without a display name hides only the name; the colour's text beside it is still
    // updated.
    colorName_->setVisible(name.has_value());
    colorName_->setText(q(name.value_or("")));
    colorText_->setText(q(upperColorText(in.currentColor)));
  }
  if (!was || was->zoomPercent != in.zoomPercent) zoom_->setText(QString::number(in.zoomPercent) + "%");
  shown_ = in;
}

}  // namespace dad
