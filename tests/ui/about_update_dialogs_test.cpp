// Help > About and File > Check for Updates: the dialogs they open, the licence list
// About leads to and back, and the update dialog outside a reachable service.
#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>

#include "editor/core/update_service.h"
#include "editor/ui/license_list.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

// Drives the About, licence and update dialogs from the window's own menus and checks what is on
// screen by label text and button name. run triggers a menu action by its object name and lets the
// window settle; label and visibleButton then tell whether a text or button is there. Expected
// texts are "en:" plus a key, so a test pins which message shows and not its wording. The tests
// that need a certain update answer replace invokeLater through adjustHost before start(), so
// their reply comes without a service.
struct AboutUpdateTest : test::WindowFixture {
  void run(const char* entry) {
    auto* bar = frame->findChild<QMenuBar*>("menubar");
    ASSERT_TRUE(bar);
    // Looks one level deep, at the entries of each top-level menu. An entry moved into a submenu
    // is not found and ends in the FAIL below.
    for (QAction* menu : bar->actions())
      for (QAction* a : menu->menu() ? menu->menu()->actions() : QList<QAction*>())
        if (a->objectName() == entry) {
          a->trigger();
          settle();
          return;
        }
    // FAIL() returns from run and not from the calling test, which goes on to its own assertions.
    FAIL() << entry;
  }
  QLabel* label(const QString& text) {
    // The whole text has to match and the label has to be visible, so a null result also covers a
    // dialog that is hidden but still exists.
    for (QLabel* l : frame->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == text) return l;
    return nullptr;
  }
  bool visibleButton(const std::string& name) { return test::named<QAbstractButton>(frame.get(), name) != nullptr; }
};

TEST_F(AboutUpdateTest, AboutLeadsToTheLicenceListAndBack) {
  start();
  run("help.about");
  ASSERT_TRUE(label("v0.19.0"));
  EXPECT_TRUE(test::named<QLabel>(frame.get(), "Dad Oderov"));  // the wordmark's text alternative
  click("en:dialog.about.licenses");
  EXPECT_FALSE(label("v0.19.0"));
  ASSERT_TRUE(label("en:dialog.licenses.intro"));
  click("en:dialog.licenses.close");
  EXPECT_TRUE(label("v0.19.0"));
  EXPECT_FALSE(label("en:dialog.licenses.intro"));
}

TEST_F(AboutUpdateTest, TheListShowsItsRowsOnceLoadedAndOpensOne) {
  start();
  // "text" is an index into "texts": 0 gives libpng the licence text below, and -1 means that no
  // text came with the entry.
  const std::string list = R"({"entries":[
      {"name":"libpng1.6","version":"1.6.39","license":"Libpng","url":"","text":0},
      {"name":"lucide-static","version":"1.87.0","license":"ISC","url":"https://lucide.dev","text":-1}],
      "texts":["PNG Reference Library License"]})";
  int back = 0;
  openLicenseList(frame.get(), test::fakeLanguage("en").text,
                  [&](std::string_view key) -> std::optional<std::string> {
                    if (key == "/assets/licenses.json") return list;
                    return std::nullopt;
                  },
                  [&] { ++back; });
  settle();
  // A row's name joins name, version and licence, with two spaces between the parts and around the
  // dot.
  auto* png = test::named<QToolButton>(frame.get(), "libpng1.6  1.6.39  ·  Libpng");
  auto* lucide = test::named<QToolButton>(frame.get(), "lucide-static  1.87.0  ·  ISC");
  ASSERT_TRUE(png && lucide);
  EXPECT_FALSE(frame->findChild<QPlainTextEdit*>("licenseDetail"));
  png->click();
  settle();
  auto* text = frame->findChild<QPlainTextEdit*>("licenseDetail");
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(text->toPlainText(), "PNG Reference Library License");
  // The second click closes the row. The view has to be hidden and not deleted, and within the
  // click itself, since text is used again with no settle() between.
  png->click();
  EXPECT_FALSE(text->isVisible());
  lucide->click();
  settle();
  // With index -1 the row shows a message carrying the entry's url in place of a licence text.
  EXPECT_TRUE(label("en:dialog.licenses.noText https://lucide.dev"));
  QTest::keyClick(frame.get(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(back, 1);
}

TEST_F(AboutUpdateTest, AnUnansweredCheckSaysTheServiceIsUnreachable) {
  start();
  run("file.checkUpdates");
  ASSERT_TRUE(label("en:update.unreachable"));
  EXPECT_TRUE(visibleButton("en:update.close"));
  // With no answer there is nothing to install, put off or restart for, so closing is the way out.
  for (const char* hidden : {"en:update.install", "en:update.later", "en:update.restart"})
    EXPECT_FALSE(visibleButton(hidden)) << hidden;
  click("en:update.close");
  EXPECT_FALSE(label("en:update.unreachable"));
}

// A build without a release key has nothing to ask: the dialog says so at once, not
// that the network failed.
TEST_F(AboutUpdateTest, ABuildWithoutAKeySaysItHasNoUpdateService) {
  adjustHost = [](HostServices& host) {
    host.invokeLater = [](std::string_view name, Json, std::function<void(CommandReply)> done) {
      // The reply comes before invokeLater returns, and other commands get none. The error text
      // alone separates this case from an unreachable service.
      if (name == "plugin:updater|check") done(CommandReply::failure(std::string(kNoUpdateService)));
    };
  };
  start();
  run("file.checkUpdates");
  EXPECT_TRUE(label("en:update.noService"));
  EXPECT_FALSE(label("en:update.unreachable"));
  EXPECT_TRUE(visibleButton("en:update.close"));
}

// The service's notes are text, never markup: tags and entities show as written.
TEST_F(AboutUpdateTest, AnOfferedUpdatesNotesShowAsPlainText) {
  adjustHost = [](HostServices& host) {
    host.invokeLater = [](std::string_view name, Json, std::function<void(CommandReply)> done) {
      if (name == "plugin:updater|check")
        done(CommandReply::success(
            Json{{"version", "0.20.0"}, {"notes", "<b>Faster</b> &amp; <img src=\"x.png\">\n- <a href=\"x\">see</a>\n* b"}}));
    };
  };
  start();
  run("file.checkUpdates");
  ASSERT_TRUE(label("en:update.available(0.20.0)"));
  auto* notes = frame->findChild<QLabel*>("updateNotes");
  ASSERT_TRUE(notes && notes->isVisible());
  // QLabel's default format guesses from the content and would render these tags as rich text.
  EXPECT_EQ(notes->textFormat(), Qt::PlainText);
  // Both "- " and "* " at a line start become bullets, and a blank line sets the list off from the
  // paragraph before it. The tags and &amp; come through unchanged.
  EXPECT_EQ(notes->text(), QString::fromUtf8("<b>Faster</b> &amp; <img src=\"x.png\">\n\n\u2022 <a href=\"x\">see</a>\n\u2022 b"));
  EXPECT_TRUE(visibleButton("en:update.install"));
}

}  // namespace
}  // namespace dad
