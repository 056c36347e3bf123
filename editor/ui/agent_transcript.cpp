#include "editor/ui/agent_transcript.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/core/values/base64.h"
#include "editor/ui/qt_text.h"

namespace dad {

namespace {

constexpr int kThumb = 48;
constexpr int kBlinkMs = 530;

QLabel* wrapped(const QString& text, const char* objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QPixmap thumbnail(const ImageAttachment& a) {
  const auto bytes = base64DecodeForgiving(attachmentBase64(a));
  QImage image;
  if (bytes) image.loadFromData(bytes->data(), static_cast<int>(bytes->size()));
  if (image.isNull()) return {};
  return QPixmap::fromImage(image.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::FastTransformation));
}

// The status mark of a tool chip.
QString chipMark(ToolStatus status) {
  switch (status) {
    case ToolStatus::Running: return QStringLiteral("•");
    case ToolStatus::Ok: return QStringLiteral("✓");
    case ToolStatus::Error: return QStringLiteral("✗");
  }
  return {};
}

}  // namespace

AgentTranscript::AgentTranscript(WindowText text, QWidget* parent) : QScrollArea(parent), text_(std::move(text)) {
  setObjectName("agentTranscript");
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  body_ = new QWidget(this);
  rows_ = new QVBoxLayout(body_);
  rows_->setContentsMargins(8, 8, 8, 8);
  rows_->setSpacing(6);
  rows_->addStretch(1);
  setWidget(body_);
  blink_ = new QTimer(this);
  blink_->setInterval(kBlinkMs);
  connect(blink_, &QTimer::timeout, this, [this] {
    if (caret_) caret_->setVisible(!caret_->isVisible());
  });
  // Keep the end in view when the body grows after a show.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
    if (stickToEnd_) verticalScrollBar()->setValue(max);
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { stickToEnd_ = value >= verticalScrollBar()->maximum() - 4; });
}

void AgentTranscript::setText(WindowText text) {
  text_ = std::move(text);
  // Captions are the only texts of the table shown here.
  for (Shown& s : shown_)
    if (s.row.kind == TranscriptRowKind::Caption)
      if (auto* label = qobject_cast<QLabel*>(s.widget)) label->setText(qs(text_(s.row.captionKey, {})));
}

QWidget* AgentTranscript::buildRow(const TranscriptRow& row, const Conversation& conv) {
  const ConversationItem* item = row.item < conv.items.size() ? &conv.items[row.item] : nullptr;
  switch (row.kind) {
    case TranscriptRowKind::User: {
      const auto& user = std::get<UserItem>(*item);
      auto* bubble = new QFrame(body_);
      bubble->setObjectName("agentUserBubble");
      auto* column = new QVBoxLayout(bubble);
      column->setContentsMargins(8, 6, 8, 6);
      if (!user.attachments.empty()) {
        auto* thumbs = new QHBoxLayout();
        for (const ImageAttachment& a : user.attachments) {
          auto* thumb = new QLabel(bubble);
          thumb->setObjectName("agentUserThumb");
          thumb->setAccessibleName(qs(text_("agent.attachedImage", {})));
          thumb->setPixmap(thumbnail(a));
          thumbs->addWidget(thumb);
        }
        thumbs->addStretch(1);
        column->addLayout(thumbs);
      }
      column->addWidget(wrapped(qs(user.text), "agentUserText", bubble));
      return bubble;
    }
    case TranscriptRowKind::Assistant: {
      auto* line = new QWidget(body_);
      line->setObjectName("agentAssistant");
      auto* layout = new QHBoxLayout(line);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      const QString said = item ? qs(std::get<AssistantItem>(*item).text) : QString();
      auto* label = wrapped(said, "agentAssistantText", line);
      label->setVisible(!said.isEmpty());
      layout->addWidget(label, 1, Qt::AlignTop);
      return line;
    }
    case TranscriptRowKind::Tool: {
      const ToolCall& call = std::get<ToolItem>(*item).call;
      auto* chip = new QFrame(body_);
      chip->setObjectName("agentToolChip");
      chip->setProperty("status", QString::fromUtf8(toolStatusName(call.status).data()));
      auto* layout = new QHBoxLayout(chip);
      layout->setContentsMargins(6, 3, 6, 3);
      layout->setSpacing(6);
      auto* mark = new QLabel(chipMark(call.status), chip);
      mark->setObjectName("agentToolMark");
      layout->addWidget(mark);
      const QString name = qs(toolChipName(call.name));
      auto* nameLabel = new QLabel(name, chip);
      nameLabel->setObjectName("agentToolName");
      layout->addWidget(nameLabel);
      const std::string detail = toolChipDetail(call);
      if (!detail.empty()) {
        auto* detailLabel = new QLabel(qs(detail), chip);
        detailLabel->setObjectName("agentToolDetail");
        detailLabel->setTextFormat(Qt::PlainText);
        detailLabel->setMinimumWidth(1);
        detailLabel->setToolTip(qs(detail));
        layout->addWidget(detailLabel, 1);
      } else {
        layout->addStretch(1);
      }
      chip->setAccessibleName(name);
      return chip;
    }
    case TranscriptRowKind::Notice:
      return wrapped(qs(std::get<NoticeItem>(*item).text), "agentNotice", body_);
    case TranscriptRowKind::Caption: {
      auto* caption = wrapped(qs(text_(row.captionKey, {})), "agentCaption", body_);
      return caption;
    }
  }
  return new QWidget(body_);
}

void AgentTranscript::placeCaret(QWidget* row) {
  if (caret_) {
    caret_->deleteLater();
    caret_ = nullptr;
  }
  if (!row) {
    blink_->stop();
    return;
  }
  caret_ = new QLabel(QStringLiteral("▍"), row);
  caret_->setObjectName("agentCaret");
  static_cast<QHBoxLayout*>(row->layout())->addWidget(caret_, 0, Qt::AlignBottom);
  blink_->start();
}

void AgentTranscript::show(const Conversation& conv) {
  const std::vector<TranscriptRow> rows = transcriptRows(conv);
  // Rows stay while they show the same thing; from the first that differs on, rebuild.
  std::size_t same = 0;
  while (same < rows.size() && same < shown_.size()) {
    const Shown& s = shown_[same];
    if (!(s.row == rows[same])) break;
    const bool hasItem = rows[same].kind != TranscriptRowKind::Caption && rows[same].item < conv.items.size();
    if (hasItem && !(s.item == conv.items[rows[same].item])) break;
    ++same;
  }
  QWidget* caretRow = nullptr;
  for (std::size_t i = same; i < shown_.size(); ++i) {
    if (caret_ && caret_->parent() == shown_[i].widget) caret_ = nullptr;  // goes with its row
    shown_[i].widget->deleteLater();
    shown_[i].widget->hide();
  }
  shown_.resize(same);
  for (std::size_t i = same; i < rows.size(); ++i) {
    Shown s;
    s.row = rows[i];
    if (rows[i].kind != TranscriptRowKind::Caption && rows[i].item < conv.items.size()) s.item = conv.items[rows[i].item];
    s.widget = buildRow(rows[i], conv);
    rows_->insertWidget(rows_->count() - 1, s.widget);
    shown_.push_back(std::move(s));
  }
  for (const Shown& s : shown_)
    if (s.row.caret) caretRow = s.widget;
  if (!caretRow || !caret_ || caret_->parent() != caretRow) placeCaret(caretRow);
  const bool moved = conv.items.size() != itemCount_ || conv.running != running_ || same < rows.size();
  itemCount_ = conv.items.size();
  running_ = conv.running;
  if (moved) {
    stickToEnd_ = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  }
}

std::vector<QWidget*> AgentTranscript::rowWidgets() const {
  std::vector<QWidget*> out;
  for (const Shown& s : shown_) out.push_back(s.widget);
  return out;
}

}  // namespace dad
