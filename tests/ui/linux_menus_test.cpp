// Without an application menu the in-window menus carry Quit and About: Quit closes
// the window through the quit guard, from the menu and from Ctrl+Q alike.
#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

#include "editor/state/window/key_dispatch.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

// The program's window: it asks the frame before it closes.
struct GuardedWindow : QWidget {
  // While this is empty every close goes through, so a bare GuardedWindow closes like a plain
  // widget.
  std::function<bool()> mayClose;
  void closeEvent(QCloseEvent* event) override {
    // ignore() leaves the window open. It is what a refusal from the frame comes down to, so a
    // waiting quit prompt keeps the window on screen.
    if (mayClose && !mayClose()) return event->ignore();
    event->accept();
  }
};

struct LinuxMenusTest : test::WindowFixture {
  GuardedWindow window;

  // The guard reads frame when a close arrives, not when it is set, and asks the frame that
  // start() was given the window for.
  void startGuarded() {
    start(&window);
    window.mayClose = [this] { return frame->closeRequested(); };
  }
  QMenu* menu(const char* id) {
    auto* bar = frame->findChild<QMenuBar*>("menubar");
    // Without a menu bar the loop runs over an empty list, so the caller gets null just as for an
    // unknown id.
    for (QAction* a : bar ? bar->actions() : QList<QAction*>())
      if (a->menu() && a->menu()->objectName() == id) return a->menu();
    return nullptr;
  }
  bool quitPromptShown() { return test::named<QWidget>(frame.get(), "en:dialog.quit.title") != nullptr; }
};

TEST_F(LinuxMenusTest, FileEndsWithQuitThatGoesThroughTheQuitGuard) {
  startGuarded();
  QMenu* file = menu("file");
  ASSERT_TRUE(file);
  QAction* quit = file->actions().back();
  EXPECT_EQ(quit->objectName(), "file.quit");
  EXPECT_EQ(quit->text(), "en:menu.app.quit\tCtrl+Q");
  EXPECT_TRUE(file->actions().at(file->actions().size() - 2)->isSeparator());

  // touch() gives the document something to lose. Without it the quit goes through unasked, as the
  // next test shows.
  frame->editing().editor().touch();
  quit->trigger();
  settle();
  EXPECT_TRUE(quitPromptShown());
  EXPECT_EQ(destroyed, 0);
  click("en:dialog.common.cancel");
  EXPECT_FALSE(quitPromptShown());

  // The same quit again by key: the dispatch has to name the action, and running its outcome has
  // to raise the prompt a second time after the Cancel.
  KeyInput ctrlQ;
  ctrlQ.key = "q";
  ctrlQ.ctrl = true;
  const KeyOutcome outcome = keyDispatch(ctrlQ, frame->keyContext(), frame->keymap());
  EXPECT_EQ(outcome.menuAction, "onQuit");
  frame->runKey(outcome);
  settle();
  EXPECT_TRUE(quitPromptShown());
  click("en:dialog.quit.discard");
  EXPECT_EQ(destroyed, 1);
}

TEST_F(LinuxMenusTest, AnUnchangedDocumentQuitsUnasked) {
  startGuarded();
  menu("file")->actions().back()->trigger();
  settle();
  EXPECT_FALSE(quitPromptShown());
  EXPECT_FALSE(window.isVisible());
}

// Restart after an update quits as Quit does; a Cancel in the quit prompt drops the
// restart, so the next ordinary quit only quits.
TEST_F(LinuxMenusTest, ACancelledQuitDropsTheRestartItWasFor) {
  bool armed = false;
  adjustHost = [&armed](HostServices& host) {
    auto inner = host.invoke;
    host.invoke = [inner, &armed](std::string_view name, const Json& args) {
      if (name == "plugin:process|restart") armed = true;
      if (name == "plugin:process|cancel_restart") armed = false;
      return inner(name, args);
    };
    // host.invoke is already the wrapped one here, so a restart sent through invokeLater flips
    // armed as well.
    host.invokeLater = [invoke = host.invoke](std::string_view name, Json args, std::function<void(CommandReply)> done) {
      if (name == "plugin:updater|check") return done(CommandReply::success(Json{{"version", "9.0.0"}, {"notes", ""}}));
      // Plugin calls other than the update check are still passed to invoke, but their reply is
      // dropped and success reported, so the install can go on to the restart step.
      if (name.starts_with("plugin:")) {
        invoke(name, args);
        return done(CommandReply::success());
      }
      done(invoke(name, args));
    };
  };
  startGuarded();
  frame->editing().editor().touch();
  QAction* check = nullptr;
  for (QAction* a : menu("file")->actions())
    if (a->objectName() == "file.checkUpdates") check = a;
  ASSERT_TRUE(check);
  check->trigger();
  settle();
  click("en:update.install");
  settle();
  click("en:update.restart");
  settle();
  ASSERT_TRUE(quitPromptShown());
  // The restart is armed before the prompt is answered, which is why Cancel has to send
  // cancel_restart.
  EXPECT_TRUE(armed);
  click("en:dialog.common.cancel");
  EXPECT_FALSE(armed);
  EXPECT_TRUE(window.isVisible());
}

TEST_F(LinuxMenusTest, HelpHoldsAboutWhichRunsTheAboutAction) {
  start();
  int opened = 0;
  // A counter takes the action's place, so the test sees that the menu row runs it exactly once.
  frame->setMenuAction("onOpenAbout", [&] { ++opened; });
  QMenu* help = menu("help");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->title(), "en:menu.help.title");
  ASSERT_EQ(help->actions().size(), 1);
  EXPECT_EQ(help->actions().front()->text(), "en:menu.app.about");
  help->actions().front()->trigger();
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace dad
