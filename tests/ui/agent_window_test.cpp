// The agent panel inside the window: Ctrl+V in its input reaches the panel's clipboard
// paste through the window's keymap (a copied file, the clipboard's own image, or its
// text), and the attach button asks the shell's file dialog for several images.

#include <cstdlib>
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "editor/state/window/key_dispatch.h"
#include "editor/ui/agent_panel.h"
#include "editor/ui/key_filter.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

struct AgentWindowTest : test::WindowFixture {
  AgentPanel* panel = nullptr;
  KeyFilter* keys = nullptr;

  void open(QSize size = {900, 600}) {
    ::setenv(kAgentMockVariable, "ok", 1);
    start();
    ::unsetenv(kAgentMockVariable);
    settings->setSetting("agent.enabled", true);
    frame->resize(size);
    settle();
    // The keymap owns the window's keys, as in the program.
    keys = new KeyFilter(frame.get(),
                         {[this] { return frame->keyContext(); }, [this]() -> const ResolvedKeymap& { return frame->keymap(); },
                          [this](const KeyOutcome& outcome) { frame->runKey(outcome); }},
                         frame.get());
    qApp->installEventFilter(keys);
    click("en:agent.title");
    panel = frame->findChild<AgentPanel*>();
    ASSERT_TRUE(panel);
    clock.advance(100);
    settle();
    ASSERT_TRUE(panel->input()->isVisible());
    panel->input()->setFocus();
  }
  void TearDown() override {
    if (keys) qApp->removeEventFilter(std::exchange(keys, nullptr));
    WindowFixture::TearDown();
  }
  std::string png(const std::string& name) {
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(Qt::green);
    image.save(QString::fromStdString(path(name)), name.ends_with(".jpg") ? "JPG" : "PNG");
    return path(name);
  }
  void paste() {
    QTest::keyClick(panel->input(), Qt::Key_V, Qt::ControlModifier);
    settle();
  }
};

TEST_F(AgentWindowTest, CtrlVInTheInputTakesACopiedFileThenAnImageThenText) {
  open();
  QImage copied(5, 4, QImage::Format_ARGB32);
  copied.fill(Qt::red);

  struct Case {
    const char* what;
    Json fileStatus;
    bool image;
    const char* text;
    const char* mediaType;  // of the attachment taken; empty: none
  };
  const std::string jpg = png("copied.jpg");
  const Case cases[] = {
      {"a copied image file wins over the clipboard's image", {{"kind", "image"}, {"path", jpg}}, true, "", "image/jpeg"},
      {"the clipboard's image as a PNG", {{"kind", "none"}}, true, "", "image/png"},
      {"text goes into the input", {{"kind", "none"}}, false, "a red pixel", ""},
  };
  std::size_t attached = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell.fileStatus = c.fileStatus;
    if (c.image)
      QGuiApplication::clipboard()->setImage(copied);
    else
      QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
    const auto asked = std::count(shell.commands.begin(), shell.commands.end(), "clipboard_file_status");
    paste();
    EXPECT_EQ(std::count(shell.commands.begin(), shell.commands.end(), "clipboard_file_status"), asked + 1);
    if (*c.mediaType) {
      ASSERT_EQ(panel->pending().size(), ++attached);
      EXPECT_EQ(panel->pending().back().mediaType, c.mediaType);
      EXPECT_TRUE(panel->input()->toPlainText().isEmpty());
    } else {
      EXPECT_EQ(panel->pending().size(), attached);
      EXPECT_EQ(panel->input()->toPlainText(), QString::fromUtf8(c.text));
    }
  }
}

TEST_F(AgentWindowTest, TheAttachButtonAsksTheShellForSeveralImages) {
  open();
  auto* attach = test::named<QToolButton>(frame.get(), "en:agent.attach");
  ASSERT_TRUE(attach);
  QTest::mouseClick(attach, Qt::LeftButton);
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialog().kind, "openFiles");
  ASSERT_EQ(shell.dialog().filters.size(), 1u);
  EXPECT_EQ(shell.dialog().filters[0].extensions, (std::vector<std::string>{"png", "jpg", "jpeg", "webp", "gif"}));
  shell.pickFiles({png("a.png"), png("b.jpg")});
  settle();
  ASSERT_EQ(panel->pending().size(), 2u);
  EXPECT_EQ(panel->pending()[1].mediaType, "image/jpeg");

  QTest::mouseClick(attach, Qt::LeftButton);
  shell.cancel();
  settle();
  EXPECT_EQ(panel->pending().size(), 2u);
  EXPECT_FALSE(panel->noteKey().has_value());
}


// The window's size holds with the panel open, also when the tab opened in a taller
// window: the dock gives way in a short column and the input stays in sight unscrolled.
TEST_F(AgentWindowTest, TheFirstWindowKeepsItsSizeWithThePanelOpen) {
  for (const QSize opened : {QSize(1280, 800), QSize(800, 600)}) {
    SCOPED_TRACE(opened.height());
    open(opened);
    frame->resize(800, 600);
    settle();
    EXPECT_EQ(frame->size(), QSize(800, 600));
    EXPECT_LE(frame->minimumSizeHint().height(), 600);
    QWidget* input = panel->input();
    QWidget* column = frame->findChild<QWidget*>("panelColumn");
    ASSERT_TRUE(column);
    const QRect box(input->mapTo(column, QPoint()), input->size());
    EXPECT_TRUE(column->rect().contains(box)) << box.y() << "+" << box.height() << " in " << column->height();
    EXPECT_EQ(frame->childAt(input->mapTo(frame.get(), input->rect().center())), panel->input()->viewport());
    TearDown();
  }
}

// The stand-in agent's canned edit lands on the layer and frame the user looks at, as
// one undo step, and the transcript says so only because it did.
TEST_F(AgentWindowTest, TheStandInsEditLandsOnTheActiveLayerAndUndoes) {
  open();
  Editor& editor = frame->editing().rootEditor();
  const std::string layer = frame->editing().activeLayerId();
  const std::string cel = celKey(layer, frame->editing().activeFrameId());
  auto topLeft = [&]() -> std::uint8_t {
    const auto* found = editor.doc().cels.find(cel);
    return found != nullptr && (*found)->pixels ? (*(*found)->pixels)[0] : 0;
  };
  ASSERT_EQ(topLeft(), 0);
  panel->input()->setPlainText("one pixel, please");
  auto* send = test::named<QAbstractButton>(frame.get(), "en:agent.send");
  ASSERT_TRUE(send);
  QTest::mouseClick(send, Qt::LeftButton);
  for (int i = 0; i < 30; ++i) {
    clock.advance(100);
    settle();
  }
  EXPECT_NE(topLeft(), 0);
  EXPECT_EQ(editor.undoStack().size(), 1u);
  KeyOutcome undo;
  undo.action = KeyAction::Menu;
  undo.menuAction = "onUndo";
  frame->runKey(undo);
  settle();
  EXPECT_EQ(topLeft(), 0);
}

}  // namespace
}  // namespace dad
