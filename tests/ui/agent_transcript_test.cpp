// The agent transcript as one list drawn by a delegate: what accessibility reads from
// its rows (the end-to-end test finds a tool chip this way), rows measured again only
// when they change, and the end kept in view.

#include "editor/ui/agent_transcript.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "editor/core/values/base64.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

std::string keyText(std::string_view key, const std::vector<std::string>&) { return std::string(key); }

ImageAttachment pngAttachment() {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return imageAttachment("image/png", base64Encode(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

ConversationItem toolItem(const char* name, ToolStatus status, std::optional<std::string> error = std::nullopt) {
  return ToolItem{ToolCall{"t1", name, R"({"op":{"op":"drawPixels"}})", status, std::move(error)}};
}

struct AgentTranscriptTest : ::testing::Test {
  std::unique_ptr<QWidget> window = test::shownWindow(320, 400);
  AgentTranscript* transcript = nullptr;

  void SetUp() override {
    auto* layout = new QVBoxLayout(window.get());
    transcript = new AgentTranscript(keyText, window.get());
    layout->addWidget(transcript);
    QApplication::processEvents();
  }
  void show(const Conversation& conv) {
    transcript->show(conv);
    QApplication::processEvents();
  }
  // Every accessible node under the transcript, depth first.
  void walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit, int depth = 0) {
    if (node == nullptr || depth > 6) return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), visit, depth + 1);
  }
};

TEST_F(AgentTranscriptTest, RowsReachAccessibilityWithTheChipsNameStatusAndDetail) {
  Conversation conv;
  conv.items.emplace_back(UserItem{"draw a pixel", {pngAttachment()}});
  conv.items.emplace_back(toolItem("mcp__dadoderov__quv_apply_op", ToolStatus::Ok));
  conv.items.emplace_back(toolItem("mcp__dadoderov-dev__quv_undo", ToolStatus::Error, "layer is locked"));
  conv.items.emplace_back(AssistantItem{"m1", "Done."});
  show(conv);

  struct Seen {
    QString description;
    bool invisible = true;
  };
  std::map<QString, Seen> seen;
  walk(QAccessible::queryAccessibleInterface(transcript), [&](QAccessibleInterface* node) {
    seen[node->text(QAccessible::Name)] = {node->text(QAccessible::Description), node->state().invisible != 0};
  });
  ASSERT_TRUE(seen.count("quv_apply_op"));
  EXPECT_FALSE(seen["quv_apply_op"].invisible);
  EXPECT_EQ(seen["quv_apply_op"].description, R"({"op":{"op":"drawPixels"}})");
  ASSERT_TRUE(seen.count("quv_undo"));
  EXPECT_EQ(seen["quv_undo"].description, "layer is locked");  // the failure, not the input
  ASSERT_TRUE(seen.count("draw a pixel"));
  EXPECT_EQ(seen["draw a pixel"].description, "agent.attachedImage");
  EXPECT_TRUE(seen.count("Done."));
  EXPECT_TRUE(seen.count("agent.captionUndo"));

  EXPECT_EQ(transcript->rowNamed("quv_undo").data(AgentTranscript::StatusRole).toString(), "error");
}

TEST_F(AgentTranscriptTest, AGrowingAnswerIsMeasuredAgainAndTheEndStaysInView) {
  Conversation conv;
  conv.running = true;
  for (int i = 0; i < 40; ++i) conv.items.emplace_back(UserItem{"message " + std::to_string(i), {}});
  conv.items.emplace_back(AssistantItem{"m", "Short."});
  show(conv);
  const std::vector<std::uint64_t> before = transcript->rowStamps();
  const int last = static_cast<int>(before.size()) - 1;
  const int shortHeight = transcript->visualRect(transcript->model()->index(last, 0)).height();
  QScrollBar* bar = transcript->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());

  std::string longer;
  for (int i = 0; i < 40; ++i) longer += "and one more word ";
  std::get<AssistantItem>(conv.items.back()).text = longer;
  show(conv);
  const std::vector<std::uint64_t> after = transcript->rowStamps();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end() - 1, after.begin()));  // only the answer was rebuilt
  EXPECT_NE(after.back(), before.back());
  EXPECT_GT(transcript->visualRect(transcript->model()->index(last, 0)).height(), shortHeight * 3);
  EXPECT_EQ(bar->value(), bar->maximum());

  // The turn ends: the caret goes and no empty bubble stays.
  conv.running = false;
  show(conv);
  EXPECT_FALSE(transcript->caretShown());
  EXPECT_EQ(transcript->model()->rowCount(), last + 1);
}

// Rows appended one show at a time, a row grown in place and a narrower window leave
// every row where a transcript shown the whole conversation at once puts it, drawn the
// same: the view lays out only the new and changed rows, and all of them at a new width.
TEST_F(AgentTranscriptTest, AppendedRowsSitAndDrawAsAWholeLayoutAfterAResize) {
  std::unique_ptr<QWidget> other = test::shownWindow(320, 400);
  auto* fresh = new AgentTranscript(keyText, other.get());
  (new QVBoxLayout(other.get()))->addWidget(fresh);
  QApplication::processEvents();
  auto geometry = [](AgentTranscript* t) {
    std::vector<QRect> rows;
    for (int i = 0; i < t->model()->rowCount(); ++i)
      rows.push_back(t->visualRect(t->model()->index(i, 0)).translated(0, t->verticalScrollBar()->value()));
    return rows;
  };
  auto compare = [&](const Conversation& conv, const char* when) {
    fresh->show(conv);
    QApplication::processEvents();
    const std::vector<QRect> rows = geometry(transcript);
    ASSERT_EQ(rows, geometry(fresh)) << when;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
      ASSERT_EQ(rows[i].bottom() + 1, rows[i + 1].top()) << when << " row " << i;
      const QModelIndex at = transcript->model()->index(static_cast<int>(i), 0);
      EXPECT_EQ(rows[i].height(), transcript->itemDelegate()->sizeHint({}, at).height()) << when << " row " << i;
    }
    EXPECT_EQ(transcript->verticalScrollBar()->maximum(), fresh->verticalScrollBar()->maximum()) << when;
    EXPECT_EQ(transcript->verticalScrollBar()->value(), transcript->verticalScrollBar()->maximum()) << when;
    for (int value : {0, transcript->verticalScrollBar()->maximum() / 2, transcript->verticalScrollBar()->maximum()}) {
      transcript->verticalScrollBar()->setValue(value);
      fresh->verticalScrollBar()->setValue(value);
      const QPoint middle = transcript->viewport()->rect().center();
      EXPECT_EQ(transcript->indexAt(middle), transcript->model()->index(fresh->indexAt(middle).row(), 0)) << when;
      const QImage shown = transcript->viewport()->grab().toImage();
      EXPECT_EQ(shown, fresh->viewport()->grab().toImage()) << when << " at " << value;
      std::set<QRgb> colours;  // the background, fills and ink: rows are drawn
      for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2) colours.insert(shown.pixel(x, y));
      EXPECT_GT(colours.size(), 3u) << when << " at " << value;
    }
    transcript->scrollToBottom();
  };

  Conversation conv;
  conv.running = true;
  std::string wrapped;
  for (int i = 0; i < 12; ++i) wrapped += "a line long enough to wrap ";
  for (int i = 0; i < 30; ++i) {
    switch (i % 5) {
      case 0: conv.items.emplace_back(UserItem{"message " + std::to_string(i), {}}); break;
      case 1: conv.items.emplace_back(AssistantItem{"m" + std::to_string(i), wrapped.substr(0, static_cast<std::size_t>(i) * 9)}); break;
      case 2: conv.items.emplace_back(toolItem("mcp__dadoderov__quv_apply_op", ToolStatus::Ok)); break;
      case 3: conv.items.emplace_back(NoticeItem{"notice " + std::to_string(i)}); break;
      default: conv.items.emplace_back(AssistantItem{"n" + std::to_string(i), ""}); break;  // takes no room
    }
    show(conv);
  }
  compare(conv, "after the appends");
  std::get<AssistantItem>(conv.items[26]).text = wrapped + wrapped;  // an earlier row grows
  noteItemEdit(conv, conv.items[26]);
  conv.items.emplace_back(AssistantItem{"last", "Short."});
  show(conv);
  compare(conv, "after a grown row");
  for (QWidget* w : {window.get(), other.get()}) w->resize(220, 400);
  QApplication::processEvents();
  compare(conv, "after the resize");
  EXPECT_EQ(transcript->rowNamed("notice 28").data(Qt::DisplayRole).toString(), "notice 28");
}

// An answer of a megabyte in one line is laid out only in part, so the window stays
// responsive; a click on the row shows all of it.
TEST_F(AgentTranscriptTest, AHugeAnswerShowsItsHeadUntilClicked) {
  Conversation conv;
  conv.items.emplace_back(UserItem{"hi", {}});
  conv.items.emplace_back(AssistantItem{"m", std::string(1 << 20, 'x')});
  show(conv);
  const QModelIndex answer = transcript->model()->index(1, 0);
  const QString head = answer.data(Qt::DisplayRole).toString();
  EXPECT_EQ(head.left(static_cast<int>(kShownItemBytes)), QString(static_cast<int>(kShownItemBytes), 'x'));
  EXPECT_TRUE(head.endsWith("agent.moreText"));
  EXPECT_EQ(answer.data(Qt::AccessibleDescriptionRole).toString(), "agent.showAll");
  // Rows that are not cut stay as they are when clicked.
  const QModelIndex user = transcript->model()->index(0, 0);
  QTest::mouseClick(transcript->viewport(), Qt::LeftButton, {}, transcript->visualRect(user).center());
  EXPECT_EQ(user.data(Qt::DisplayRole).toString(), "hi");

  transcript->scrollTo(answer);
  QTest::mouseClick(transcript->viewport(), Qt::LeftButton, {}, transcript->visualRect(answer).center());
  EXPECT_EQ(answer.data(Qt::DisplayRole).toString().size(), 1 << 20);
  EXPECT_FALSE(answer.data(Qt::AccessibleDescriptionRole).isValid());
  // It stays whole while the conversation goes on.
  conv.items.emplace_back(UserItem{"more", {}});
  show(conv);
  EXPECT_EQ(transcript->model()->index(1, 0).data(Qt::DisplayRole).toString().size(), 1 << 20);
}

// A reply of megabytes shown whole is laid out where it is seen: its height starts as an
// estimate, the pieces scrolled to take their real room, and the end stays in view.
TEST_F(AgentTranscriptTest, AWholeHugeAnswerKeepsItsEndInViewAsItIsLaidOut) {
  std::string text;
  for (int i = 0; text.size() < (4u << 20); ++i) text += "line " + std::to_string(i) + " of a long answer that wraps at this width\n";
  Conversation conv;
  conv.items.emplace_back(UserItem{"hi", {}});
  conv.items.emplace_back(AssistantItem{"m", text});
  show(conv);
  const QModelIndex answer = transcript->model()->index(1, 0);
  transcript->scrollTo(answer, QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  QTest::mouseClick(transcript->viewport(), Qt::LeftButton, {}, transcript->visualRect(answer).topLeft() + QPoint(20, 5));
  QApplication::processEvents();
  ASSERT_EQ(answer.data(Qt::DisplayRole).toString().size(), QString::fromStdString(text).size());
  QScrollBar* bar = transcript->verticalScrollBar();
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  const int lineHeight = transcript->fontMetrics().height();
  // Each line takes a line or a few at this width, laid out or estimated.
  EXPECT_GT(bar->maximum(), lines * lineHeight / 2);
  EXPECT_LT(bar->maximum(), 4 * lines * lineHeight);
  for (const int width : {320, 260}) {
    window->resize(width, 400);
    bar->setValue(bar->maximum());
    for (int i = 0; i < 3; ++i) {
      transcript->viewport()->repaint();
      QApplication::processEvents();
    }
    EXPECT_EQ(bar->value(), bar->maximum()) << width;
    EXPECT_EQ(transcript->visualRect(answer).bottom() + 1, transcript->viewport()->height()) << width;
  }
}

// Rows before the last item are kept without a look when nothing says they changed:
// an earlier call's new status, and another tab's record of the same length, still show.
TEST_F(AgentTranscriptTest, AnEarlierItemsChangeAndAnotherRecordStillShow) {
  Conversation conv;
  conv.running = true;
  conv.items.emplace_back(toolItem("mcp__dadoderov__quv_apply_op", ToolStatus::Running));
  conv.items.emplace_back(AssistantItem{"m", "Working."});
  show(conv);
  ConversationItem& call = conv.items.front();
  std::get<ToolItem>(call).call.status = ToolStatus::Ok;
  noteItemEdit(conv, call);
  show(conv);
  EXPECT_EQ(transcript->rowNamed("quv_apply_op").data(AgentTranscript::StatusRole).toString(), "ok");

  Conversation other;
  other.running = true;
  other.items.emplace_back(UserItem{"another tab", {}});
  other.items.emplace_back(AssistantItem{"m", "Working."});
  show(other);
  EXPECT_FALSE(transcript->rowNamed("quv_apply_op").isValid());
  EXPECT_TRUE(transcript->rowNamed("another tab").isValid());
}

}  // namespace
}  // namespace dad
