/*
 * Checks that settings text is read, repaired and written back without losing what it should keep.
 * The usual path is a round trip: load turns text into a SettingsState, whose values hold the
 * known keys and whose extras hold the rest, and saved turns that state back into text. A value
 * that fails its check falls back to the default listed in kDefaultFile, so the expected results
 * depend on that text.
 */
#include <random>

#include <gtest/gtest.h>

#include "editor/formats/settings/settings_migration.h"
#include "editor/formats/settings/settings_text.h"

namespace dad {
namespace {

using J = nlohmann::ordered_json;

// Passes no legacy picker mode and drops the rewrite text, so the test of those two calls
// loadSettings directly.
SettingsState load(std::string_view text) { return loadSettings(text, std::nullopt).state; }

std::string saved(const SettingsState& s) { return serializeSettings(s.values, s.extras); }

// The file as a start without settings writes it on the first save: every key, sorted.
constexpr std::string_view kDefaultFile = R"({
  "agent.cliPath": "",
  "agent.codexPath": "",
  "agent.enabled": false,
  "appearance.theme": "system",
  "checker.color1": "auto",
  "checker.color2": "auto",
  "checker.size": 8,
  "cursor.snap": true,
  "doc.newHeight": 32,
  "doc.newPalette": "none",
  "doc.newWidth": 32,
  "grid.base.color": "auto",
  "grid.base.minZoom": 1,
  "grid.color": "auto",
  "grid.minZoom": 1,
  "iso.enabled": false,
  "iso.guide.color": "auto",
  "iso.guide.minZoom": 1,
  "iso.guide.ratioH": 1,
  "iso.guide.ratioW": 2,
  "iso.guide.tileW": 16,
  "iso.snap.degrees": 12,
  "iso.snap.mode": "auto",
  "iso.snap.pattern": "2",
  "onion.after": 1,
  "onion.before": 1,
  "onion.nextColor": "#d6584e52",
  "onion.position": "behind",
  "onion.prevColor": "#3f589652",
  "palette.returnToColorTool": false,
  "pen.rightClick": "menu",
  "picker.mode": "okhsl",
  "slice.overlay": true,
  "stage.transparent": false,
  "tile.dim": 100,
  "tile.rings": 1,
  "tile.scope": "all",
  "tile.seam": false,
  "timelapse.record": true,
  "timeline.preview": true,
  "ui.language": "system",
  "ui.textScale": "100",
  "undo.memoryMB": 1024,
  "undo.toggleMode": false,
  "warp.jitter": false,
  "warp.jitterGrain": 2,
  "warp.jitterSeed": 1,
  "warp.jitterStrength": 100,
  "warp.jitterTarget": "noOutline",
  "zoom.center": "cursor",
  "zoom.wheel": "scroll"
})";

// The schema has an order of its own, with ui.language in front, while the file is sorted by key.
// A new setting changes both kDefaultFile and the count of 51, here and in the mangling test.
TEST(SettingsText, DefaultsWriteEveryKeySortedWithOneNewline) {
  SettingsState fresh = load("");
  EXPECT_EQ(saved(fresh), std::string(kDefaultFile) + "\n");
  EXPECT_EQ(fresh.values.size(), 51u);
  EXPECT_EQ(settingsSchema().front().key, "ui.language");
}

TEST(SettingsText, UnreadableTextsLoadAsDefaults) {
  std::string deep(2000, '[');
  const std::optional<std::string_view> texts[] = {
      std::nullopt, "", "[]", "{\"ui.language\": \"ja\"", "null", "42", "\"ja\"", "{} {}", deep};
  for (const auto& text : texts) {
    SCOPED_TRACE(text ? std::string(text->substr(0, 30)) : "no text");
    SettingsState s = loadSettings(text, std::nullopt).state;
    EXPECT_EQ(s.values, defaultSettings());
    EXPECT_TRUE(s.extras.empty());
  }
}

TEST(SettingsText, ValuesFailingTheirCheckFallBackOneByOne) {
  struct Case {
    const char* key;
    J stored;
    J loaded;
  };
  // Nothing is clamped or parsed out of a string: a width of 201 or "40" yields the default 32,
  // not 200 or 40. A colour equal to the key's own automatic one collapses to auto whatever its
  // letter case, while other valid colours keep their spelling.
  const Case cases[] = {
      {"grid.color", "#14141A24", "auto"},  // its own auto colour, any case
      {"grid.color", "AUTO", "auto"},       // fails, the default is "auto" too
      {"grid.color", "#14141a", "#14141a"},
      {"grid.color", "#12345", "auto"},
      {"checker.color2", "#FFFFFF", "auto"},
      {"onion.prevColor", "#AbCdEf01", "#AbCdEf01"},
      {"onion.prevColor", "auto", "#3f589652"},
      {"onion.prevColor", "#abc", "#3f589652"},
      {"ui.textScale", 125, "100"},
      {"ui.textScale", "125", "125"},
      {"ui.language", "EN", "system"},
      {"doc.newWidth", 32.5, 32},
      {"doc.newWidth", 201, 32},
      {"doc.newWidth", "40", 32},
      {"doc.newWidth", 200.0, 200},
      {"onion.before", 0, 0},
      {"onion.before", -1, 1},
      {"warp.jitterSeed", 2147483647, 2147483647},
      {"warp.jitterSeed", 2147483648.0, 1},
      {"iso.enabled", 1, false},
      {"iso.enabled", true, true},
      {"iso.snap.pattern", "", ""},
      {"iso.snap.pattern", 2, "2"},
      {"agent.cliPath", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump());
    // The second key holds a valid value other than its default, scroll, so it shows that one bad
    // value does not reset its neighbours.
    J file = {{c.key, c.stored}, {"zoom.wheel", "zoom"}};
    SettingsState s = load(file.dump());
    // JSON equality compares numbers by value, so 200 matches 200.0 here; only the text check
    // after the loop can tell them apart.
    EXPECT_EQ(s.values[c.key], c.loaded);
    EXPECT_EQ(s.values["zoom.wheel"], "zoom");
    EXPECT_TRUE(s.extras.empty());
  }
  // A whole number loaded as 200.0 is written back as 200.
  EXPECT_NE(saved(load(R"({"doc.newWidth": 200.0})")).find("\"doc.newWidth\": 200,\n"), std::string::npos);
}

TEST(SettingsText, RenamedKeysMoveUnlessThePresentKeyIsSet) {
  // With both names in the file the present one wins: 24 stays and the old 20 is dropped.
  SettingsState both = load(R"({"guide.iso.tileW": 20, "iso.guide.tileW": 24})");
  EXPECT_EQ(both.values["iso.guide.tileW"], 24);
  EXPECT_EQ(saved(both).find("guide.iso"), std::string::npos);

  // Renaming runs before the checks, so a moved value is judged by the rules of its new key: 99 is
  // refused as a ratio and becomes 2.
  SettingsState moved = load(R"({"guide.iso.lineMode": "fixed", "guide.iso.color": "#14141A30",
                                 "guide.iso.ratioW": 99})");
  EXPECT_EQ(moved.values["iso.snap.mode"], "fixed");
  EXPECT_EQ(moved.values["iso.guide.color"], "auto");  // moved first, then collapsed
  EXPECT_EQ(moved.values["iso.guide.ratioW"], 2);      // moved, then failed its check
  EXPECT_TRUE(moved.extras.empty());

  const J raw = {{"guide.iso.tileW", 20}};
  // The migration returns a new object and leaves its input alone. The extra parentheses keep the
  // macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(migrateRenamedKeys(raw), (J{{"iso.guide.tileW", 20}}));
  EXPECT_EQ(raw, (J{{"guide.iso.tileW", 20}}));
}

TEST(SettingsText, ExtrasSurviveALoadAndASaveUnchanged) {
  const std::string file =
      "{\n"
      "  \"9\": 1,\n"
      "  \"10\": 2,\n"
      "  \"agent.cliPath\": \"/opt/claude\",\n"
      "  \"keymap.file.save\": [\n    \"Mod+S\"\n  ],\n"
      "  \"zz.panel\": {\n    \"z\": [\n      1.5,\n      {\n        \"y\": null,\n        \"x\": true\n"
      "      }\n    ],\n    \"a\": {}\n  },\n"
      "  \"\xF0\x9F\x98\x80\": \"astral\",\n"
      "  \"\xEF\xBD\xB1\": \"halfwidth\"\n"
      "}\n";
  SettingsState s = load(file);
  EXPECT_EQ(s.extras["keymap.file.save"], J::array({"Mod+S"}));
  EXPECT_EQ(s.values["agent.cliPath"], "/opt/claude");
  std::string text = saved(s);
  // Integer-like keys first, then UTF-16 order: the astral key sorts before U+FF71.
  EXPECT_TRUE(text.starts_with("{\n  \"9\": 1,\n  \"10\": 2,\n  \"agent.cliPath\": \"/opt/claude\",\n"));
  auto at = [&](std::string_view part) { return text.find(part); };
  EXPECT_LT(at("\"zz.panel\""), at("\"\xF0\x9F\x98\x80\""));
  // Byte order would give the opposite result: in UTF-8 the astral key starts with F0 and the
  // other with EF, but in UTF-16 it starts with the surrogate D83D, which is below FF71.
  EXPECT_LT(at("\"\xF0\x9F\x98\x80\""), at("\"\xEF\xBD\xB1\""));
  EXPECT_NE(at("\"keymap.file.save\": [\n    \"Mod+S\"\n  ],"), std::string::npos);
  EXPECT_NE(at("\"zz.panel\": {\n    \"z\": [\n      1.5,\n      {\n        \"y\": null,\n        \"x\": true"),
            std::string::npos);
  EXPECT_EQ(saved(load(text)), text);
}

TEST(SettingsText, NestedIntegerLikeKeysComeFirstAsInJavaScript) {
  // Nested objects are not sorted: integer-like keys move to the front in numeric order and the
  // others keep their input order. The leading zero makes 01 an ordinary string, so it stays
  // behind b.
  SettingsState s = load(R"({"x": {"b": 1, "2": 2, "1": 3, "01": 4}})");
  EXPECT_NE(saved(s).find(R"("x": {
    "1": 3,
    "2": 2,
    "b": 1,
    "01": 4
  })"),
            std::string::npos);
}

TEST(SettingsText, ValuesWinOverExtrasOfTheSameKey) {
  J values = defaultSettings();
  J extras = {{"ui.language", "ja"}, {"extra", 1}};
  std::string text = serializeSettings(values, extras);
  EXPECT_NE(text.find("\"ui.language\": \"system\""), std::string::npos);
  EXPECT_NE(text.find("\"extra\": 1"), std::string::npos);
  EXPECT_TRUE(text.ends_with("}\n") && !text.ends_with("\n\n"));
}

TEST(SettingsText, LegacyPickerModeMigratesAndAsksForARewrite) {
  struct Case {
    std::optional<std::string_view> file;
    std::optional<std::string_view> legacy;
    const char* mode;
    bool rewrite;
  };
  // The legacy mode counts only if the file has no picker.mode key at all, so even the unusable
  // bogus blocks it and leads to the default okhsl. A rewrite is asked for whenever a legacy mode
  // was passed, used or not.
  const Case cases[] = {
      {"{}", "hsv", "hsv", true},
      {std::nullopt, "rgb", "rgb", true},
      {"{}", "xyz", "okhsl", true},  // not a mode: left alone, still rewritten
      {R"({"picker.mode": "rgb"})", "hsv", "rgb", true},
      {R"({"picker.mode": "bogus"})", "hsv", "okhsl", true},  // the key was there
      {R"({"picker.mode": "rgb"})", std::nullopt, "rgb", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file.value_or("no file")) + " / " + std::string(c.legacy.value_or("none")));
    SettingsLoad l = loadSettings(c.file, c.legacy);
    EXPECT_EQ(l.state.values["picker.mode"], c.mode);
    ASSERT_EQ(l.rewrite.has_value(), c.rewrite);
    if (l.rewrite) {
      EXPECT_EQ(*l.rewrite, saved(l.state));
    }
  }
}

TEST(SettingsText, DamagedCharactersCostOnlyThemselves) {
  struct Case {
    std::string text;
    J cliPath;
  };
  // The en in each text shows that the rest of the file was read, as a failed parse would give
  // system. A reversed surrogate pair counts as two lone halves and gives two replacement
  // characters. One literal is split before its b because the hex escape would otherwise take that
  // letter as a digit.
  const Case cases[] = {
      {"\xEF\xBB\xBF{\"agent.cliPath\": \"a\", \"ui.language\": \"en\"}", "a"},
      {"{\"agent.cliPath\": \"C:\\\\Programme\\\\\xE9t\xE9\", \"ui.language\": \"en\"}",
       "C:\\Programme\\\xEF\xBF\xBDt\xEF\xBF\xBD"},
      {"{\"agent.cliPath\": \"\xED\xA0\x80\", \"ui.language\": \"en\"}", "\xEF\xBF\xBD"},
      {R"({"agent.cliPath": "a\ud800b", "ui.language": "en"})", "a\xEF\xBF\xBD" "b"},
      {R"({"agent.cliPath": "\udc00\ud800", "ui.language": "en"})", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"({"agent.cliPath": "\ud83d\ude00", "ui.language": "en"})", "\xF0\x9F\x98\x80"},
      {R"({"agent.cliPath": "\\ud800", "ui.language": "en"})", "\\ud800"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SettingsState s = load(c.text);
    EXPECT_EQ(s.values["ui.language"], "en");
    EXPECT_EQ(s.values["agent.cliPath"], c.cliPath);
  }
}

// Hand edits and damage of every kind: the load never fails, every value passes its
// check, and what is saved loads back as itself.
TEST(SettingsText, MangledTextsStillLoadAndSaveStably) {
  const std::string seed =
      R"({"grid.color": "#14141A24", "doc.newWidth": 64, "guide.iso.tileW": 20, "x": {"1": [true, null, 1.5e3]},)"
      R"( "keymap.file.save": ["Mod+S"], "agent.cliPath": "\u00e9\ud83d\ude00", "ui.textScale": "125"})";
  const std::string pieces[] = {"{", "}", "[", "]", "\"", ":", ",", "\\", "\\u", "d800", "1e400", "-0",
                                "\xE9", "\xED\xA0\x80", "\xEF\xBB\xBF", "null", " "};
  // The fixed seed makes a failure repeatable with the same standard library; the distribution's
  // mapping may differ between libraries.
  std::mt19937 random(7);
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int round = 0; round < 500; ++round) {
    std::string text = seed;
    for (int edits = 1 + static_cast<int>(below(4)); edits > 0; --edits) {
      // The position may equal the text's length, which lets an insertion append. An erasure needs
      // a byte to remove, so that position takes the insertion branch.
      std::size_t at = below(text.size() + 1);
      if (below(2) == 0 && at < text.size())
        text.erase(at, 1 + below(3));
      else
        text.insert(at, pieces[below(std::size(pieces))]);
    }
    SCOPED_TRACE(text);
    SettingsState s = load(text);
    ASSERT_EQ(s.values.size(), 51u);
    for (const auto& spec : settingsSchema()) ASSERT_TRUE(settingAccepts(spec, s.values[spec.key])) << spec.key;
    std::string once = saved(s);
    // The input is damaged, so stability is measured from the first save onwards: loading and
    // saving that text must reproduce it.
    ASSERT_EQ(saved(load(once)), once);
  }
}

// Only the exact word auto is resolved, and only for a key with an automatic colour; other text
// comes back unchanged.
TEST(SettingsSchema, AutoColoursResolvePerKey) {
  EXPECT_EQ(resolveAutoColor("grid.color", "auto"), "#14141a24");
  EXPECT_EQ(resolveAutoColor("grid.base.color", "auto"), "#14141a4d");
  EXPECT_EQ(resolveAutoColor("iso.guide.color", "auto"), "#14141a30");
  EXPECT_EQ(resolveAutoColor("checker.color1", "auto"), "#e0e2e8");
  EXPECT_EQ(resolveAutoColor("checker.color2", "auto"), "#ffffff");
  EXPECT_EQ(resolveAutoColor("grid.color", "#ff000080"), "#ff000080");
  EXPECT_EQ(resolveAutoColor("grid.color", "AUTO"), "AUTO");
  EXPECT_EQ(resolveAutoColor("onion.prevColor", "auto"), "auto");  // no auto colour of its own
}

}  // namespace
}  // namespace dad
