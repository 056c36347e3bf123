#include "editor/ui/agent_transcript.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QAccessible>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStringView>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>

#include "editor/core/values/base64.h"
#include "editor/ui/qt_text.h"

namespace dad {

namespace {

constexpr int kTranscriptThumb = 48;
constexpr int kTranscriptBlinkMs = 530;
constexpr int kTranscriptMarginX = 8;   // left and right of every row
constexpr int kTranscriptRowGap = 6;    // below every row
constexpr int kTranscriptBubblePadX = 8;
constexpr int kTranscriptBubblePadY = 6;
constexpr int kTranscriptChipPadX = 6;
constexpr int kTranscriptChipPadY = 3;
constexpr int kTranscriptChipMarkGap = 6;

QPixmap transcriptThumbnail(const ImageAttachment& a) {
  const auto bytes = base64DecodeForgiving(attachmentBase64(a));
  QImage image;
  if (bytes) image.loadFromData(bytes->data(), static_cast<int>(bytes->size()));
  if (image.isNull()) return {};
  return QPixmap::fromImage(
      image.scaled(kTranscriptThumb, kTranscriptThumb, Qt::KeepAspectRatio, Qt::FastTransformation));
}

QString transcriptChipMark(ToolStatus status) {
  switch (status) {
    case ToolStatus::Running: return QStringLiteral("•");
    case ToolStatus::Ok: return QStringLiteral("✓");
    case ToolStatus::Error: return QStringLiteral("✗");
  }
  return {};
}

QFont transcriptSmallFont(QFont font) {
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.9);
  return font;
}

QFont transcriptBoldFont(QFont font) {
  font.setBold(true);
  return font;
}

// A layout's work grows faster than its text, so a long text is laid out in pieces,
// each ending at a line break, else a space, near the piece's size.
constexpr qsizetype kLayoutPiece = 4096;

qsizetype pieceEnd(const QString& text, qsizetype from) {
  const qsizetype hard = std::min(text.size(), from + kLayoutPiece);
  if (hard == text.size()) return hard;
  const QStringView window(text.constData() + from, hard - from);
  if (const qsizetype nl = window.lastIndexOf(u'\n'); nl > 0) return from + nl + 1;
  if (const qsizetype sp = window.lastIndexOf(u' '); sp > kLayoutPiece / 2) return from + sp + 1;
  return text.at(hard - 1).isHighSurrogate() ? hard - 1 : hard;
}

// Past this length a text is laid out piece by piece as its pieces come into view, the
// others measured by an estimate: a reply of megabytes shown whole would otherwise hold
// the window for seconds at the click and again at every resize.
constexpr qsizetype kLayoutInViewChars = 64 * 1024;

// Lines of `w` pixels that the text's characters from..to take, at the font's average width.
int estimatedLines(const QString& text, qsizetype from, qsizetype to, qreal average, int w) {
  const qreal perLine = std::max<qreal>(1, std::floor(std::max(1, w) / std::max<qreal>(1, average)));
  int lines = 0;
  qsizetype run = 0;
  for (qsizetype i = from; i < to; ++i) {
    if (text.at(i) != u'\n') {
      ++run;
      continue;
    }
    lines += std::max(1, static_cast<int>(std::ceil(static_cast<qreal>(run) / perLine)));
    run = 0;
  }
  if (run > 0) lines += static_cast<int>(std::ceil(static_cast<qreal>(run) / perLine));
  return std::max(1, lines);
}

// Wrapped text laid out once for a width and kept for painting.
struct TranscriptWrap {
  std::vector<std::unique_ptr<QTextLayout>> layouts;  // the pieces, top to bottom; null until laid out
  std::vector<qsizetype> starts;                      // where each piece begins, and the text's end
  std::vector<qreal> tops;                            // each piece's top, and the bottom of the last
  QString text;
  std::unique_ptr<QFont> font;  // held apart, so that a row moves without a copy
  int width = -1;
  int height = 0;
  qreal lastLineEnd = 0;  // where the caret goes
  qreal lastLineTop = 0;
  qreal lastLineHeight = 0;

  void wrap(const QString& source, const QFont& f, int w) {
    if (!layouts.empty() && width == w) return;
    text = source;
    font = std::make_unique<QFont>(f);
    width = w;
    starts.assign(1, 0);
    do starts.push_back(pieceEnd(text, starts.back()));
    while (starts.back() < text.size());
    const std::size_t pieces = starts.size() - 1;
    layouts.clear();
    layouts.resize(pieces);
    tops.assign(pieces + 1, 0);
    const bool inView = text.size() > kLayoutInViewChars;
    const QFontMetricsF metrics(*font);
    for (std::size_t i = 0; i < pieces; ++i) {
      // The last piece is laid out at once: the caret sits at its end.
      const qreal h = !inView || i + 1 == pieces
                          ? layOut(i)
                          : estimatedLines(text, starts[i], starts[i + 1], metrics.averageCharWidth(), w) *
                                std::ceil(metrics.height());
      tops[i + 1] = tops[i] + h;
    }
    finish();
  }

  // Draws the pieces in the painter's view, laying out those not laid out yet; true when
  // that changed the height.
  bool draw(QPainter* painter, QPointF at) {
    const QRectF device(0, 0, painter->device()->width(), painter->device()->height());
    QRectF view = painter->worldTransform().inverted().mapRect(device);
    if (painter->hasClipping()) view = view.intersected(painter->clipBoundingRect());
    bool grew = false;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      if (at.y() + tops[i + 1] < view.top() || at.y() + tops[i] > view.bottom()) continue;
      if (!layouts[i]) grew |= relayOut(i);
      layouts[i]->draw(painter, QPointF(at.x(), at.y() + tops[i]));
    }
    return grew;
  }

 private:
  // Lays out piece i from its own top; answers its height.
  qreal layOut(std::size_t i) {
    auto layout = std::make_unique<QTextLayout>(text.mid(starts[i], starts[i + 1] - starts[i]), *font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLineWidth(std::max(1, width));
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout->endLayout();
    layouts[i] = std::move(layout);
    return y;
  }

  // A piece laid out in view: the pieces below move by what its estimate missed.
  bool relayOut(std::size_t i) {
    const qreal shift = layOut(i) - (tops[i + 1] - tops[i]);
    if (shift == 0) return false;
    for (std::size_t k = i + 1; k < tops.size(); ++k) tops[k] += shift;
    finish();
    return true;
  }

  void finish() {
    height = static_cast<int>(std::ceil(tops.back()));
    const QTextLayout& last = *layouts.back();
    const QTextLine line = last.lineCount() > 0 ? last.lineAt(last.lineCount() - 1) : QTextLine();
    lastLineEnd = line.isValid() ? line.naturalTextWidth() : 0;
    lastLineTop = tops[tops.size() - 2] + (line.isValid() ? line.y() : 0);
    lastLineHeight = line.isValid() ? line.height() : QFontMetricsF(*font).height();
  }
};

}  // namespace

// What one row shows, with its measurements for the last width it was laid out at.
struct TranscriptEntry {
  TranscriptRow row;
  ConversationItem item;  // a copy of what the row shows; unused by captions and the empty bubble
  QString text;           // the user's, the assistant's, a notice's or a caption's words
  QString name;           // a chip's
  QString detail;         // a chip's
  ToolStatus status = ToolStatus::Running;
  std::vector<QPixmap> thumbs;
  std::uint64_t stamp = 0;
  bool cut = false;  // only the head of the text is shown; a click shows the rest

  mutable TranscriptWrap body;
  mutable TranscriptWrap detailText;
  mutable int measuredWidth = -1;
  mutable int height = 0;
};

class AgentTranscriptModel : public QAbstractListModel {
 public:
  AgentTranscriptModel(WindowText text, QObject* parent) : QAbstractListModel(parent), text_(std::move(text)) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TranscriptEntry& e = entries_[static_cast<std::size_t>(index.row())];
    const bool tool = e.row.kind == TranscriptRowKind::Tool;
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole: return tool ? e.name : e.text;
      case Qt::ToolTipRole: return tool && !e.detail.isEmpty() ? QVariant(e.detail) : QVariant();
      case Qt::AccessibleDescriptionRole:
        if (tool) return e.detail.isEmpty() ? QVariant() : QVariant(e.detail);
        if (!e.thumbs.empty()) return qs(text_("agent.attachedImage", {}));
        if (e.cut) return qs(text_("agent.showAll", {}));
        return {};
      case AgentTranscript::KindRole: return static_cast<int>(e.row.kind);
      case AgentTranscript::StatusRole:
        return tool ? QVariant(QString::fromUtf8(toolStatusName(e.status).data())) : QVariant();
      case AgentTranscript::DetailRole: return e.detail;
      case AgentTranscript::CaretRole: return e.row.caret;
      default: return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
  }

  const TranscriptEntry& entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
  const std::vector<TranscriptEntry>& entries() const { return entries_; }

  void setText(WindowText text) {
    text_ = std::move(text);
    // Captions are the only texts of the table shown in rows.
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].row.kind == TranscriptRowKind::Caption) {
        entries_[i] = makeEntry(entries_[i].row, nullptr);
        const QModelIndex at = index(static_cast<int>(i));
        Q_EMIT dataChanged(at, at);
      }
  }

  // Brings the rows in line with the conversation; answers whether a row kept its
  // place but shows something else (its height may have changed).
  bool show(const Conversation& conv) {
    // Rows before the last item seen stay unless an earlier item changed since, so a
    // new line costs the same however long the transcript is.
    std::size_t from = 0;
    if (conv.record == seenRecord_ && conv.earlierEdits == seenEdits_ && conv.items.size() >= seenItems_)
      from = std::min(seenItems_ > 0 ? seenItems_ - 1 : 0, entries_.size());
    seenRecord_ = conv.record;
    seenEdits_ = conv.earlierEdits;
    seenItems_ = conv.items.size();
    if (firstTool_ >= from) firstTool_ = kNoTool;
    const std::vector<TranscriptRow> tail = transcriptRows(conv, from, firstTool_ != kNoTool);
    for (std::size_t j = 0; j < tail.size() && firstTool_ == kNoTool; ++j)
      if (tail[j].kind == TranscriptRowKind::Tool) firstTool_ = from + j;
    auto itemOf = [&](const TranscriptRow& row) -> const ConversationItem* {
      return row.kind != TranscriptRowKind::Caption && row.item < conv.items.size() ? &conv.items[row.item] : nullptr;
    };
    const std::size_t total = from + tail.size();
    auto rowAt = [&](std::size_t i) -> const TranscriptRow& { return tail[i - from]; };
    // Rows stay while they show the same thing; from the first that differs on, rebuild.
    std::size_t same = from;
    while (same < total && same < entries_.size()) {
      const TranscriptEntry& e = entries_[same];
      if (!(e.row == rowAt(same))) break;
      const ConversationItem* item = itemOf(rowAt(same));
      if (item != nullptr && !(e.item == *item)) break;
      ++same;
    }
    const std::size_t common = std::min(total, entries_.size());
    for (std::size_t i = same; i < common; ++i) entries_[i] = makeEntry(rowAt(i), itemOf(rowAt(i)));
    if (same < common) Q_EMIT dataChanged(index(static_cast<int>(same)), index(static_cast<int>(common - 1)));
    if (entries_.size() > total) {
      beginRemoveRows({}, static_cast<int>(total), static_cast<int>(entries_.size() - 1));
      entries_.resize(total);
      endRemoveRows();
    } else if (total > entries_.size()) {
      beginInsertRows({}, static_cast<int>(entries_.size()), static_cast<int>(total - 1));
      for (std::size_t i = entries_.size(); i < total; ++i) entries_.push_back(makeEntry(rowAt(i), itemOf(rowAt(i))));
      endInsertRows();
    }
    return same < common;
  }

  // Shows the whole text of a cut row; false for a row that is not cut.
  bool expand(int row) {
    if (row < 0 || row >= rowCount() || !entries_[static_cast<std::size_t>(row)].cut) return false;
    TranscriptEntry& e = entries_[static_cast<std::size_t>(row)];
    expanded_.insert(e.row.item);
    e = makeEntry(e.row, &e.item);
    Q_EMIT dataChanged(index(row), index(row));
    return true;
  }

  void forgetMeasures() {
    for (const TranscriptEntry& e : entries_) {
      e.measuredWidth = -1;
      e.body.width = -1;
      e.detailText.width = -1;
    }
  }

 private:
  TranscriptEntry makeEntry(const TranscriptRow& row, const ConversationItem* item) {
    TranscriptEntry e;
    e.row = row;
    e.stamp = ++stamps_;
    if (item != nullptr) e.item = *item;
    switch (row.kind) {
      case TranscriptRowKind::User: {
        const auto& user = std::get<UserItem>(*item);
        e.text = shown(e, user.text);
        for (const ImageAttachment& a : user.attachments) e.thumbs.push_back(transcriptThumbnail(a));
        break;
      }
      case TranscriptRowKind::Assistant:
        if (item != nullptr) e.text = shown(e, std::get<AssistantItem>(*item).text);
        break;
      case TranscriptRowKind::Tool: {
        const ToolCall& call = std::get<ToolItem>(*item).call;
        e.name = qs(toolChipName(call.name));
        e.detail = qs(toolChipDetail(call));
        e.status = call.status;
        break;
      }
      case TranscriptRowKind::Notice: e.text = shown(e, std::get<NoticeItem>(*item).text); break;
      case TranscriptRowKind::Caption: e.text = qs(text_(row.captionKey, {})); break;
    }
    return e;
  }

  // A long text is laid out only in part until asked for: an answer of a megabyte in one
  // line would otherwise hold the window on every delta.
  QString shown(TranscriptEntry& e, const std::string& text) const {
    const ShownText part = shownTranscriptText(text, expanded_.contains(e.row.item));
    e.cut = part.hiddenBytes > 0;
    if (!e.cut) return qs(text);
    return QString::fromUtf8(part.shown.data(), static_cast<qsizetype>(part.shown.size())) + QStringLiteral("…\n") +
           qs(text_("agent.moreText", {std::to_string((part.hiddenBytes + 1023) / 1024)}));
  }

  WindowText text_;
  std::vector<TranscriptEntry> entries_;
  std::set<std::size_t> expanded_;  // the items shown whole, by their place in the conversation
  std::uint64_t stamps_ = 0;
  // What the last show saw, to tell which rows can have changed.
  static constexpr std::size_t kNoTool = static_cast<std::size_t>(-1);
  std::uint64_t seenRecord_ = 0;
  std::uint64_t seenEdits_ = 0;
  std::size_t seenItems_ = 0;
  std::size_t firstTool_ = kNoTool;  // the first tool row, which brings the captions
};

namespace {

// Draws each kind of row; sizes come from the row's cached measurements.
class TranscriptRowDelegate : public QStyledItemDelegate {
 public:
  TranscriptRowDelegate(QListView* view, const AgentTranscriptModel* model, const bool* caretOn,
                        std::function<void(int)> remeasure)
      : QStyledItemDelegate(view), view_(view), model_(model), caretOn_(caretOn), remeasure_(std::move(remeasure)) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int width = rowWidth();
    return {width + 2 * kTranscriptMarginX, measure(model_->entry(index.row()), width)};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TranscriptEntry& e = model_->entry(index.row());
    const int width = rowWidth();
    const int height = measure(e, width);
    if (height == 0) return;
    const QPalette& pal = option.palette;
    painter->save();
    // Antialiased fills cost the raster engine several times more, and a new line
    // repaints every row in view.
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRect row(option.rect.left() + kTranscriptMarginX, option.rect.top(), width, height - kTranscriptRowGap);
    const QColor ink = pal.color(QPalette::Text);
    QColor dim = ink;
    dim.setAlpha(153);
    bool grew = false;  // a piece laid out in view took other room than its estimate
    switch (e.row.kind) {
      case TranscriptRowKind::User: {
        QColor fill = pal.color(QPalette::Highlight);
        fill.setAlpha(40);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(row, 6, 6);
        int y = row.top() + kTranscriptBubblePadY;
        int x = row.left() + kTranscriptBubblePadX;
        for (const QPixmap& thumb : e.thumbs) {
          if (!thumb.isNull()) painter->drawPixmap(x, y, thumb);
          x += kTranscriptThumb + 4;
        }
        if (!e.thumbs.empty()) y += kTranscriptThumb + 4;
        painter->setPen(ink);
        grew |= e.body.draw(painter, QPointF(row.left() + kTranscriptBubblePadX, y));
        break;
      }
      case TranscriptRowKind::Assistant: {
        painter->setPen(ink);
        grew |= e.body.draw(painter, QPointF(row.topLeft()));
        if (e.row.caret && *caretOn_) {
          const qreal x = row.left() + (e.text.isEmpty() ? 0 : e.body.lastLineEnd + 1);
          const qreal h = e.body.lastLineHeight;
          painter->fillRect(QRectF(x, row.top() + e.body.lastLineTop + h * 0.15, std::max(2.0, h * 0.4), h * 0.75),
                            ink);
        }
        break;
      }
      case TranscriptRowKind::Tool: {
        QColor fill = pal.color(QPalette::Button);
        fill.setAlpha(120);
        painter->setPen(pal.color(QPalette::Mid));
        painter->setBrush(fill);
        painter->drawRoundedRect(row.adjusted(0, 0, -1, -1), 5, 5);
        painter->setBrush(Qt::NoBrush);
        const QFont bold = transcriptBoldFont(view_->font());
        const QFontMetrics fm(bold);
        const int markWidth = fm.horizontalAdvance(QStringLiteral("✓"));
        const QRect line(row.left() + kTranscriptChipPadX, row.top() + kTranscriptChipPadY, width - 2 * kTranscriptChipPadX, fm.height());
        painter->setFont(bold);
        painter->setPen(markColour(e.status, ink));
        painter->drawText(QRect(line.left(), line.top(), markWidth, line.height()), Qt::AlignCenter,
                          transcriptChipMark(e.status));
        painter->setPen(ink);
        const int nameX = line.left() + markWidth + kTranscriptChipMarkGap;
        painter->drawText(QRect(nameX, line.top(), line.right() - nameX, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(e.name, Qt::ElideRight, line.right() - nameX));
        if (!e.detail.isEmpty()) {
          painter->setPen(dim);
          grew |= e.detailText.draw(painter, QPointF(nameX, line.bottom() + 1));
        }
        break;
      }
      case TranscriptRowKind::Notice: {
        const QColor warn(0xd0, 0x70, 0x30);  // reads on light and dark themes alike
        painter->setPen(warn);
        grew |= e.body.draw(painter, QPointF(row.topLeft()));
        break;
      }
      case TranscriptRowKind::Caption:
        painter->setPen(dim);
        grew |= e.body.draw(painter, QPointF(row.topLeft()));
        break;
    }
    painter->restore();
    if (grew) {
      e.measuredWidth = -1;
      remeasure_(index.row());
    }
  }

 private:
  static QColor markColour(ToolStatus status, const QColor& ink) {
    switch (status) {
      case ToolStatus::Ok: return QColor(0x3c, 0xa0, 0x5a);
      case ToolStatus::Error: return QColor(0xd0, 0x45, 0x45);
      case ToolStatus::Running: return ink;
    }
    return ink;
  }

  int rowWidth() const { return std::max(40, view_->viewport()->width() - 2 * kTranscriptMarginX); }

  // The row's height for the width, laying out its text only when the width changed.
  int measure(const TranscriptEntry& e, int width) const {
    if (e.measuredWidth == width) return e.height;
    const QFont font = view_->font();
    int h = 0;
    switch (e.row.kind) {
      case TranscriptRowKind::User:
        e.body.wrap(e.text, font, width - 2 * kTranscriptBubblePadX);
        h = 2 * kTranscriptBubblePadY + e.body.height + (e.thumbs.empty() ? 0 : kTranscriptThumb + 4);
        break;
      case TranscriptRowKind::Assistant:
        e.body.wrap(e.text, font, width);
        // A finished empty answer takes no room; the waiting bubble holds the caret.
        h = e.text.isEmpty() && !e.row.caret ? 0 : std::max(e.body.height, QFontMetrics(font).height());
        if (e.text.isEmpty()) e.body.lastLineHeight = QFontMetrics(font).height();
        break;
      case TranscriptRowKind::Tool: {
        const QFont bold = transcriptBoldFont(font);
        const QFontMetrics fm(bold);
        const int detailWidth = width - 2 * kTranscriptChipPadX - fm.horizontalAdvance(QStringLiteral("✓")) - kTranscriptChipMarkGap;
        h = 2 * kTranscriptChipPadY + fm.height();
        if (!e.detail.isEmpty()) {
          e.detailText.wrap(e.detail, transcriptSmallFont(font), detailWidth);
          h += 1 + e.detailText.height;
        }
        break;
      }
      case TranscriptRowKind::Notice: e.body.wrap(e.text, font, width); h = e.body.height; break;
      case TranscriptRowKind::Caption:
        e.body.wrap(e.text, transcriptSmallFont(font), width);
        h = e.body.height;
        break;
    }
    e.measuredWidth = width;
    e.height = h == 0 ? 0 : h + kTranscriptRowGap;
    return e.height;
  }

  QListView* view_;
  const AgentTranscriptModel* model_;
  const bool* caretOn_;
  std::function<void(int)> remeasure_;  // the rows from this one on take new heights
};

}  // namespace

AgentTranscript::AgentTranscript(WindowText text, QWidget* parent) : QListView(parent) {
  setObjectName("agentTranscript");
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  viewport()->setBackgroundRole(QPalette::Window);
  model_ = new AgentTranscriptModel(std::move(text), this);
  setModel(model_);
  // Heights that a paint found are laid out after it, once for all the rows it changed.
  setItemDelegate(new TranscriptRowDelegate(this, model_, &caretOn_, [this](int row) {
    if (remeasureFrom_ < 0)
      QTimer::singleShot(0, this, [this] { layoutFrom(std::exchange(remeasureFrom_, -1)); });
    remeasureFrom_ = remeasureFrom_ < 0 ? row : std::min(remeasureFrom_, row);
  }));
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int) { layoutFrom(first); });
  blink_ = new QTimer(this);
  blink_->setInterval(kTranscriptBlinkMs);
  connect(blink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    for (int i = model_->rowCount() - 1; i >= 0; --i)
      if (model_->entry(i).row.caret) update(model_->index(i));
  });
  // Keep the end in view when the rows grow after a show or a resize.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
    if (stickToEnd_) verticalScrollBar()->setValue(max);
  });
  connect(this, &QListView::clicked, this, [this](const QModelIndex& at) { model_->expand(at.row()); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { stickToEnd_ = value >= verticalScrollBar()->maximum() - 4; });
}

void AgentTranscript::setText(WindowText text) { model_->setText(std::move(text)); }

void AgentTranscript::show(const Conversation& conv) {
  const std::size_t before = static_cast<std::size_t>(model_->rowCount());
  // Changed, new and removed rows lay themselves out as the model reports them.
  const bool replaced = model_->show(conv);
  const bool caret = caretShown();
  if (caret && !blink_->isActive()) {
    caretOn_ = true;
    blink_->start();
  } else if (!caret) {
    blink_->stop();
  }
  const bool moved = conv.items.size() != itemCount_ || conv.running != running_ || replaced ||
                     before != static_cast<std::size_t>(model_->rowCount());
  itemCount_ = conv.items.size();
  running_ = conv.running;
  if (moved) {
    stickToEnd_ = true;
    scrollToBottom();
  }
}

std::vector<std::uint64_t> AgentTranscript::rowStamps() const {
  std::vector<std::uint64_t> out;
  for (const TranscriptEntry& e : model_->entries()) out.push_back(e.stamp);
  return out;
}

QModelIndex AgentTranscript::rowNamed(const QString& name) const {
  for (int i = 0; i < model_->rowCount(); ++i) {
    const QModelIndex at = model_->index(i);
    if (at.data(Qt::AccessibleTextRole).toString() == name) return at;
  }
  return {};
}

bool AgentTranscript::caretShown() const {
  const auto& entries = model_->entries();
  return std::any_of(entries.begin(), entries.end(), [](const TranscriptEntry& e) { return e.row.caret; });
}

void AgentTranscript::layoutFrom(int row) {
  if (model_ == nullptr) return;  // the list view's set-up asks before the model is set
  const int width = viewport()->width();
  if (tops_.empty() || width != laidWidth_) {
    tops_.assign(1, 0);
    laidWidth_ = width;
    row = 0;
  }
  row = std::clamp(row, 0, static_cast<int>(tops_.size()) - 1);
  tops_.resize(static_cast<std::size_t>(row) + 1);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  for (int r = row, rows = model_->rowCount(); r < rows; ++r) {
    const QModelIndex at = model_->index(r);
    tops_.push_back(tops_.back() + itemDelegateForIndex(at)->sizeHint(option, at).height());
  }
  updateGeometries();
  viewport()->update(QRect(0, tops_[static_cast<std::size_t>(row)] - verticalOffset(), width, viewport()->height()));
}

int AgentTranscript::rowAtY(int y) const {
  if (tops_.size() < 2 || y < 0 || y >= tops_.back()) return -1;
  return static_cast<int>(std::upper_bound(tops_.begin(), tops_.end(), y) - tops_.begin()) - 1;
}

void AgentTranscript::doItemsLayout() {
  laidWidth_ = -1;
  layoutFrom(0);
  QAbstractItemView::doItemsLayout();
}

QRect AgentTranscript::visualRect(const QModelIndex& index) const {
  const_cast<AgentTranscript*>(this)->executeDelayedItemsLayout();
  if (!index.isValid() || index.model() != model_ || index.row() + 1 >= static_cast<int>(tops_.size())) return {};
  const auto r = static_cast<std::size_t>(index.row());
  return {-horizontalOffset(), tops_[r] - verticalOffset(), viewport()->width(), tops_[r + 1] - tops_[r]};
}

QModelIndex AgentTranscript::indexAt(const QPoint& point) const {
  if (model_ == nullptr) return {};
  const_cast<AgentTranscript*>(this)->executeDelayedItemsLayout();
  if (point.x() < 0 || point.x() >= viewport()->width()) return {};
  const int row = rowAtY(point.y() + verticalOffset());
  return row < 0 ? QModelIndex() : model_->index(row);
}

void AgentTranscript::scrollTo(const QModelIndex& index, ScrollHint hint) {
  const QRect rect = visualRect(index);
  if (rect.isEmpty()) return;
  const int height = viewport()->height();
  int by = 0;
  switch (hint) {
    case PositionAtTop: by = rect.top(); break;
    case PositionAtBottom: by = rect.bottom() + 1 - height; break;
    case PositionAtCenter: by = rect.center().y() - height / 2; break;
    case EnsureVisible:
      if (rect.top() < 0) by = rect.top();
      else if (rect.bottom() >= height) by = std::min(rect.top(), rect.bottom() + 1 - height);
      break;
  }
  verticalScrollBar()->setValue(verticalScrollBar()->value() + by);
}

void AgentTranscript::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QRect area = event->rect();
  const int offset = verticalOffset();
  const int rows = static_cast<int>(tops_.size()) - 1;
  for (int r = std::max(0, rowAtY(std::max(0, area.top() + offset)));
       r >= 0 && r < rows && tops_[static_cast<std::size_t>(r)] - offset <= area.bottom(); ++r) {
    const QModelIndex at = model_->index(r);
    option.rect = visualRect(at);
    if (!option.rect.isEmpty()) itemDelegateForIndex(at)->paint(&painter, option, at);
  }
}

void AgentTranscript::resizeEvent(QResizeEvent* event) {
  QAbstractItemView::resizeEvent(event);
  if (viewport()->width() != laidWidth_) layoutFrom(0);  // wrapped rows change height
}

void AgentTranscript::scrollContentsBy(int dx, int dy) {
  scrollDirtyRegion(dx, dy);
  viewport()->scroll(dx, dy);
}

void AgentTranscript::updateGeometries() {
  QScrollBar* bar = verticalScrollBar();
  bar->setSingleStep(std::max(1, fontMetrics().height()));
  bar->setPageStep(viewport()->height());
  bar->setRange(0, std::max(0, (tops_.empty() ? 0 : tops_.back()) - viewport()->height()));
  horizontalScrollBar()->setRange(0, 0);
  QAbstractItemView::updateGeometries();
}

int AgentTranscript::horizontalOffset() const { return 0; }

int AgentTranscript::verticalOffset() const { return verticalScrollBar()->value(); }

QModelIndex AgentTranscript::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int rows = static_cast<int>(tops_.size()) - 1;
  if (rows <= 0) return {};
  const int at = currentIndex().isValid() ? std::min(currentIndex().row(), rows - 1) : 0;
  const int top = tops_[static_cast<std::size_t>(at)], page = viewport()->height();
  int to = at;
  switch (action) {
    case MoveUp:
    case MovePrevious: to = at - 1; break;
    case MoveDown:
    case MoveNext: to = at + 1; break;
    case MoveHome: to = 0; break;
    case MoveEnd: to = rows - 1; break;
    case MovePageUp: to = top - page <= 0 ? 0 : rowAtY(top - page); break;
    case MovePageDown: to = rowAtY(top + page) < 0 ? rows - 1 : rowAtY(top + page); break;
    case MoveLeft:
    case MoveRight: break;  // one column
  }
  return model_->index(std::clamp(to, 0, rows - 1));
}

void AgentTranscript::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
  const int offset = verticalOffset();
  const int first = rowAtY(std::max(0, rect.top() + offset));
  const int last = rowAtY(rect.bottom() + offset);
  if (first < 0) return selectionModel()->select(QItemSelection(), flags);
  const int end = last < 0 ? static_cast<int>(tops_.size()) - 2 : last;
  selectionModel()->select(QItemSelection(model_->index(first), model_->index(end)), flags);
}

QRegion AgentTranscript::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  for (const QItemSelectionRange& range : selection)
    if (range.isValid())
      region += visualRect(model_->index(range.top())).united(visualRect(model_->index(range.bottom())));
  return region;
}

void AgentTranscript::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  if (topLeft.isValid()) layoutFrom(topLeft.row());  // a changed row may have a new height
  QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void AgentTranscript::rowsInserted(const QModelIndex& parent, int start, int end) {
  layoutFrom(start);
  QAbstractItemView::rowsInserted(parent, start, end);
}

void AgentTranscript::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
  if (static_cast<int>(tops_.size()) > start + 1) tops_.resize(static_cast<std::size_t>(start) + 1);
}

void AgentTranscript::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  if (QAccessible::isActive() && current.isValid() && hasFocus()) {
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(current.row());
    QAccessible::updateAccessibility(&event);
  }
}

void AgentTranscript::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    model_->forgetMeasures();
    scheduleDelayedItemsLayout();
  }
  QListView::changeEvent(event);
}

}  // namespace dad
