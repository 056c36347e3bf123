/*
 * Checks the rules behind the settings dialog without drawing it: how typed text becomes a value,
 * whether the page tables agree with the settings schema, what a page reset changes, and how the
 * keymap is laid out in sections. The text and table tests call plain functions and share no
 * state. The reset tests run against a SettingsStore over a fake host, so a reset is judged by
 * what the store returns once its values and extras are applied. The keymap test goes from extras
 * through resolvedKeymap to keymapSections and then looks up single rows.
 */
#include "editor/state/files/settings_dialog_rules.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/formats/settings/settings_schema.h"
#include "editor/state/files/settings_store.h"
#include "tests/state/fake_host.h"
#include "tests/state/manual_scheduler.h"

namespace dad {
namespace settings_dialog_rules_test {

// The text is trimmed, read as a number, rounded and held to the range: "2.5" gives 3, and "-1" in
// 0 to 4 gives 0. Blank text counts as 0, so a range of 1 to 200 turns it into 1. "Infinity" is
// refused, not clamped to the maximum.
TEST(SettingsFieldText, NumberFieldsRoundClampAndIgnoreWhatIsNotANumber) {
  struct Case {
    const char* text;
    int min, max;
    // Empty when the text is refused, which is not the same as a written 0.
    std::optional<int> written;
  };
  const Case cases[] = {
      {"9", 0, 4, 4},      {"", 0, 4, 0},          {"", 1, 200, 1},       {"  ", 1, 200, 1},
      {"2.5", 0, 4, 3},    {"-1", 0, 4, 0},        {" 17 ", 1, 40, 17},   {"1e1", 1, 40, 10},
      {"abc", 0, 4, {}},   {"3x", 0, 4, {}},       {"Infinity", 0, 4, {}}, {"-", 0, 4, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(numberFieldValue(c.text, c.min, c.max), c.written) << '"' << c.text << '"';
}

// Accepted text comes out in one form, a hash and lower-case digits: "A1B2C3" gains the hash and "
// #11223344 " loses its spaces. The three-digit shorthand, seven digits or a second hash give no
// value.
TEST(SettingsFieldText, ColourFieldsTakeSixOrEightHexDigitsWithOrWithoutTheHash) {
  struct Case {
    const char* text;
    std::optional<std::string> written;
  };
  const Case cases[] = {
      {"A1B2C3", "#a1b2c3"},   {" #11223344 ", "#11223344"}, {"#FfFfFf", "#ffffff"},
      {"#abc", std::nullopt},  {"abc", std::nullopt},        {"#12345g", std::nullopt},
      {"##123456", std::nullopt}, {"#1234567", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(colorFieldValue(c.text), c.written) << '"' << c.text << '"';
}

// The rows and the reset lists are two tables of the same keys; a key on one and not on
// the other, or a range that differs from the schema's, is a fault of the page.
TEST(SettingsPages, EveryRowIsASchemaKeyWithItsRangeAndEachPageResetsExactlyItsRows) {
  for (const SettingsPageInfo& info : settingsPages()) {
    // These two pages are left out of the comparison of rows with reset keys; their resets are
    // tried through the store further down.
    if (info.page == SettingsPage::Shortcuts || info.page == SettingsPage::Agent) continue;
    std::set<std::string_view> rowKeys;
    for (const SettingRow& row : settingsRows(info.page)) {
      if (row.kind == RowKind::Section || row.kind == RowKind::Note || row.kind == RowKind::WindowSwitch) continue;
      const SettingSpec* spec = findSetting(row.key);
      // Has to end the test on a null spec, because the checks below read through it.
      ASSERT_NE(spec, nullptr) << row.key;
      rowKeys.insert(row.key);
      if (row.kind == RowKind::Number) {
        EXPECT_EQ(spec->check, SettingCheck::IntegerRange) << row.key;
        EXPECT_EQ(std::pair(row.min, row.max), std::pair(spec->min, spec->max)) << row.key;
      }
      if (row.kind == RowKind::AutoColour) {
        EXPECT_EQ(spec->check, SettingCheck::AutoColour) << row.key;
      }
      if (row.kind == RowKind::Colour) {
        EXPECT_EQ(spec->check, SettingCheck::Colour) << row.key;
      }
      // A Choice select must offer the schema's values in the same order, since vectors compare by
      // position. A select with another check only needs a known key.
      if (row.kind == RowKind::Select && spec->check == SettingCheck::Choice) {
        std::vector<std::string> values;
        for (const auto& option : row.options) values.push_back(option.value);
        EXPECT_EQ(values, spec->choices) << row.key;
      }
    }
    // As sets, the two sides may differ in order, but a key missing from either one fails.
    const std::set<std::string_view> resetKeys(info.resetKeys.begin(), info.resetKeys.end());
    EXPECT_EQ(rowKeys, resetKeys) << info.labelKey;
  }
  const auto& pages = settingsPages();
  ASSERT_EQ(pages.size(), 6u);
  EXPECT_EQ(pages.front().page, SettingsPage::Display);
  // The new-document palette offers "none" and then the whole catalogue.
  const auto display = settingsRows(SettingsPage::Display);
  const auto palette = std::find_if(display.begin(), display.end(), [](const SettingRow& r) { return r.key == "doc.newPalette"; });
  ASSERT_NE(palette, display.end());
  EXPECT_EQ(palette->options.front().value, "none");
  EXPECT_GT(palette->options.size(), 2u);
}

// The store is built from the members above it, so it stays last: members are constructed in
// declaration order and destroyed in reverse.
struct ResetFixture : ::testing::Test {
  test::FakeHost host;
  MemoryKeyValueStore local;
  test::ManualScheduler clock;
  SettingsStore store{SettingsStoreContext{host.services(), local, clock.scheduler(), "/home/u/.dadoderov/settings.json"}};

  // settingsReset is given the page and not the store, so its answer is a list of changes to play
  // back: settings one by one, extras together in one call.
  void apply(SettingsPage page) {
    const SettingsReset reset = settingsReset(page);
    for (const auto& [key, value] : reset.values) store.setSetting(key, value);
    if (!reset.extras.empty()) store.setExtras(reset.extras);
  }
};

TEST_F(ResetFixture, ResettingAPageRestoresItsKeysAndLeavesTheOtherPagesAlone) {
  store.setSetting("appearance.theme", "dark");
  store.setSetting("onion.before", 3);
  store.setSetting("doc.newPalette", "pico-8");
  store.setSetting("zoom.wheel", "zoom");
  store.setSetting("agent.enabled", true);
  // Takes back theme, onion.before and doc.newPalette; zoom.wheel and agent.enabled must come
  // through with the values set above.
  apply(SettingsPage::Display);
  EXPECT_EQ(store.get("appearance.theme"), "system");
  EXPECT_EQ(store.get("onion.before"), 1);
  EXPECT_EQ(store.get("doc.newPalette"), "none");
  EXPECT_EQ(store.get("zoom.wheel"), "zoom");
  EXPECT_EQ(store.get("agent.enabled"), true);
  apply(SettingsPage::Agent);
  EXPECT_EQ(store.get("agent.enabled"), false);
}

TEST_F(ResetFixture, ResettingShortcutsRemovesEveryOverrideAlsoOfCommandsThePageHides) {
  store.setExtras({{"keymap.file.save", Json("Mod+Shift+S")},
                   {"keymap.edit.pasteImage", Json("Mod+J")},
                   {"keymap.edit.newBrush", Json::array({"B"})},
                   {"somebody.else", Json(1)}});
  apply(SettingsPage::Shortcuts);
  // Comparing the whole object makes a single leftover keymap entry fail, and shows that an extra
  // outside the keymap survives.
  EXPECT_EQ(store.state().extras, Json({{"somebody.else", 1}}));
  EXPECT_TRUE(pageResets(SettingsPage::Shortcuts));
}

TEST(KeymapSections, ElevenGroupsWithSpringMarksConflictsAndAliases) {
  Json extras = Json::object();
  extras["keymap.tool.pen"] = Json::array({"E", "Shift+P"});  // the eraser's key, and one more
  const auto sections = keymapSections(resolvedKeymap(extras, KeyPlatform::Other));
  ASSERT_EQ(sections.size(), 11u);
  std::size_t rows = 0;
  for (const auto& s : sections) rows += s.rows.size();
  EXPECT_EQ(rows, 70u);  // four commands are left to the settings file

  // Returns a reference into sections, so the rows found stay valid as long as that vector does.
  // An unknown command throws, which fails the test.
  auto find = [&](std::string_view command) -> const KeymapRow& {
    for (const auto& s : sections)
      for (const auto& r : s.rows)
        if (r.command == command) return r;
    throw std::runtime_error("no row");
  };
  const KeymapRow& pen = find("tool.pen");
  EXPECT_TRUE(pen.spring);
  EXPECT_EQ(pen.display, "E");
  EXPECT_EQ(pen.aliases, "Shift+P");
  // A shared key marks both rows, each naming the other by its label key.
  EXPECT_EQ(pen.conflictKey, find("tool.eraser").labelKey);
  EXPECT_EQ(find("tool.eraser").conflictKey, pen.labelKey);
  const KeymapRow& settings = find("app.settings");
  EXPECT_FALSE(settings.spring);
  EXPECT_EQ(settings.labelKey, "keymap.cmd.appSettings");
  EXPECT_EQ(settings.conflictKey, std::nullopt);
  EXPECT_FALSE(find("tool.transform").spring);
  EXPECT_EQ(reservedKeys(KeyPlatform::Other).size(), 4u);
  EXPECT_EQ(reservedKeys(KeyPlatform::Other)[0].mark, "Return");  // the key's name off the Mac
  EXPECT_EQ(reservedKeys(KeyPlatform::Mac)[0].mark, "↩");
}

}  // namespace settings_dialog_rules_test
}  // namespace dad
