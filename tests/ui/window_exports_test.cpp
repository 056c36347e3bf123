// The window's export entries: each menu entry reaches its dialog or flow, Repeat Last
// Export follows the tab, and a new autotile template opens as a tab of its own.
#include <QLabel>

#include <gtest/gtest.h>

#include "editor/ui/scrim_dialog.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

struct WindowExports : test::WindowFixture {
  std::string notice() {
    const auto& n = frame->notices().current();
    return n ? n->text : "";
  }
  std::string dialogTitle() {
    const auto shown = ScrimDialog::shownDialogs();
    return shown.empty() ? "" : shown.back()->box()->accessibleName().toStdString();
  }
  void closeDialogs() {
    for (ScrimDialog* d : ScrimDialog::shownDialogs()) delete d;
    settle();
  }
};

TEST_F(WindowExports, EachExportEntryOpensItsDialog) {
  start();
  const std::pair<const char*, const char*> entries[] = {
      {"onExportSpriteSheet", "en:dialog.spriteSheet.title"}, {"onExportSequence", "en:dialog.sequence.title"},
      {"onExportRecipe", "en:dialog.exportRecipe.title"},     {"onExportAutotile", "en:dialog.autotile.title"},
      {"onNewAutotileTemplate", "en:dialog.autotileTemplate.title"},
  };
  for (const auto& [action, title] : entries) {
    ASSERT_TRUE(frame->menuActions().run(action)) << action;
    settle();
    EXPECT_EQ(dialogTitle(), title) << action;
    closeDialogs();
  }
}

TEST_F(WindowExports, RepeatWithNoRecipeSaysSoAndTheTemplateOpensANewTab) {
  start();
  EXPECT_FALSE(frame->menuState().canRepeatExport);
  frame->menuActions().run("onRepeatExport");
  settle();
  EXPECT_EQ(notice(), "en:notice.recipeNone");
  EXPECT_EQ(frame->notices().current()->kind, NoticeKind::Error);

  frame->menuActions().run("onNewAutotileTemplate");
  settle();
  click("en:dialog.autotileTemplate.create");
  ASSERT_EQ(frame->tabs().tabs.size(), 2u);
  const Document& made = frame->editing().editor().doc();
  EXPECT_EQ(made.width, 32);
  EXPECT_EQ(made.height, 48);
  ASSERT_EQ(made.slices.size(), 1u);
  EXPECT_EQ(made.slices[0].name, "autotile");
}

}  // namespace
}  // namespace dad
