// The areas of the panels, timeline, settings, time-lapse, agent and symbols: both
// languages hold the same keys with the same arities, and the function entries pick
// their words by their arguments.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "editor/strings/string_table.h"

namespace dad::strings {
namespace {

// Entries expected per area, where the area is the key's first part. Adding or removing a key
// means changing the number here as well as both language tables.
const std::map<std::string, std::size_t> kAreaCounts = {
    {"timeline", 137}, {"outline", 14},   {"layerProps", 2}, {"palette", 149},  {"path", 4},
    {"wave", 24},      {"warp", 36},      {"props", 22},     {"panelFloat", 3}, {"dock", 4},
    {"picker", 6},     {"settings", 137}, {"timelapse", 38}, {"agent", 46},     {"doc", 11},
    {"layers", 1},     {"sel", 12},       {"slice", 14},     {"part", 15},      {"placement", 19},
    {"symbol", 5},
};

// Only the first dot counts: "settings.agent.cliDetected" belongs to "settings", not to "agent". A
// key without a dot is its own area, since substr then takes the whole text.
std::string areaOf(std::string_view key) { return std::string(key.substr(0, key.find('.'))); }

// Key -> arity (-1 for a text entry) of the entries in these areas.
std::map<std::string, int> shapeOf(const StringTable& table) {
  // Text entries get -1 rather than their arity, so a plain text in one language and a function in
  // the other differ even if the function takes no arguments.
  std::map<std::string, int> shape;
  for (const auto& [key, entry] : table.entries)
    if (kAreaCounts.contains(areaOf(key))) shape[key] = entry.fn ? entry.arity : -1;
  return shape;
}

// Taking the arguments as a vector lets a test write numbers and texts in one braced list.
std::string en(std::string_view key, std::vector<Arg> args = {}) {
  return lookup(stringTable(Language::En), key, args);
}
std::string ja(std::string_view key, std::vector<Arg> args = {}) {
  return lookup(stringTable(Language::Ja), key, args);
}

// One comparison of the two maps covers missing keys, extra keys, changed arities and
// text-against-function differences together.
TEST(SecondHalfTables, BothLanguagesHoldTheSameKeysAndArities) {
  const auto enShape = shapeOf(stringTable(Language::En));
  const auto jaShape = shapeOf(stringTable(Language::Ja));
  EXPECT_EQ(enShape, jaShape);

  std::map<std::string, std::size_t> counts;
  // Counting the English side is enough, as the comparison above ties the Japanese keys to it.
  for (const auto& entry : enShape) ++counts[areaOf(entry.first)];
  // Indexing gives 0 for an area without entries, so a lost area fails with its name instead of
  // being skipped.
  for (const auto& [area, want] : kAreaCounts) EXPECT_EQ(counts[area], want) << area;

  // Arities the views rely on.
  EXPECT_EQ(enShape.at("timelapse.plan"), 4);
  // A view that passes its arguments by position would show wrong or empty parts if these numbers
  // changed. at() throws when a key is gone, which also fails the test.
  EXPECT_EQ(enShape.at("palette.extractStatsQuantized"), 3);
  EXPECT_EQ(enShape.at("timeline.tagBandHint"), 3);
  EXPECT_EQ(enShape.at("part.usesLabel"), -1);
}

// Function entries are left out because their text exists only once they are called.
TEST(SecondHalfTables, NoEntryIsBlank) {
  for (Language language : {Language::En, Language::Ja})
    for (const auto& [key, entry] : stringTable(language).entries)
      if (kAreaCounts.contains(areaOf(key)) && !entry.fn) EXPECT_FALSE(entry.text.empty()) << key;
}

// Every argument of every function entry reaches its text, in both languages; the
// numbers are chosen so that no plural or "when not 0" branch hides one.
TEST(SecondHalfTables, FunctionEntriesShowEveryArgument) {
  // An entry gets the first numbers up to its arity: one that takes two sees 7 and 83. An entry
  // with more than five arguments would need this list to grow first, because first() must not
  // reach past its end.
  const std::vector<Arg> args = {7.0, 83.0, 59.0, 61.0, 47.0};
  for (Language language : {Language::En, Language::Ja}) {
    const StringTable& table = stringTable(language);
    for (const auto& [key, entry] : table.entries) {
      if (!kAreaCounts.contains(areaOf(key)) || !entry.fn) continue;
      const std::string text =
          lookup(table, key, Args(args).first(static_cast<std::size_t>(entry.arity)));
      // The search uses the same number-to-text helper as the table, and looks for a part of the
      // text. An entry that prints 7 as "7.0" therefore still passes.
      for (int i = 0; i < entry.arity; ++i)
        EXPECT_NE(text.find(argText(args, static_cast<std::size_t>(i))), std::string::npos)
            << key << " drops argument " << i + 1 << ": " << text;
    }
  }
}

// The key, its arguments in call order and the complete English text they must give.
struct WordingCase {
  const char* key;
  std::vector<Arg> args;
  const char* english;
};

// Covers the branches inside the functions: none, one and many in "palette.editColorUsage", and
// second parts that vanish at zero, so {2, 5} gives "2 h 5 min" but {2, 0} gives "2 h".
TEST(SecondHalfTables, FunctionEntriesPickTheirWordsByTheirArguments) {
  // Number formats are part of the wording: a colour count of 12345 gets a thousands separator,
  // and the frame rate keeps one decimal even for 10. An empty version text removes the brackets
  // around it as well.
  const std::vector<WordingCase> cases = {
      {"palette.pasted", {3.0, 0.0}, "Added 3 colors"},
      {"palette.pasted", {3.0, 2.0}, "Added 3 colors (2 already in)"},
      {"palette.pasted", {1.0, 0.0}, "Added 1 color"},
      {"palette.editColorUsage", {0.0}, "Not used by any pixel yet"},
      {"palette.editColorUsage", {1.0}, "Used by 1 pixel"},
      {"palette.editColorUsage", {40.0}, "Used by 40 pixels"},
      {"palette.genRampDone", {0.0}, "Nothing added (all colors already existed)"},
      {"palette.genRampDone", {5.0}, "Added 5 colors to the palette"},
      {"palette.extractStatsQuantized",
       {std::string("hero.png"), 12345.0, 32.0},
       "hero.png — 12,345 colors → reduced to 32"},
      {"palette.extractStatsAll",
       {std::string("hero.png"), 999.0},
       "hero.png — 999 colors (importing all)"},
      {"palette.cycleFps", {12.5}, "= 12.5 fps"},
      {"palette.cycleFps", {10.0}, "= 10.0 fps"},
      {"timeline.placementMismatchHint",
       {1.0},
       "Stage timing differs from the symbol in 1 frame — right-click → Match Stage Timing to "
       "the Symbol"},
      {"placement.durationMismatch", {4.0}, "Stage timing differs from the symbol in 4 frames"},
      {"timeline.tagRemoveFrame", {std::string("walk")}, "Remove from Tag “walk”"},
      {"timeline.tagBandHint",
       {std::string("run"), std::string("Ping-pong"), std::string("03–08")},
       "run (Ping-pong · 03–08) — click for loop range · drag to move · drag an edge to resize"},
      {"part.makeBody",
       {1.0, 1.0},
       "1 layer × 1 frame become a symbol; an instance layer takes their place."},
      {"timelapse.spanMinutes", {5.0}, "5 min"},
      {"timelapse.spanHours", {2.0, 5.0}, "2 h 5 min"},
      {"timelapse.spanHours", {2.0, 0.0}, "2 h"},
      {"timelapse.spanDays", {3.0, 4.0}, "3 d 4 h"},
      {"timelapse.spanDays", {3.0, 0.0}, "3 d"},
      {"timelapse.plan",
       {48.0, 24.0, 64.0, 32.0},
       "48 frames · 24fps · 64×32px (holds the finished piece for 1s)"},
      {"settings.agent.cliDetected", {std::string("1.0.3")}, "Detected (1.0.3)"},
      {"settings.agent.cliDetected", {std::string()}, "Detected"},
      {"agent.modelDefault", {std::string("Codex")}, "Default (follow Codex settings)"},
  };
  for (const WordingCase& c : cases) EXPECT_EQ(en(c.key, c.args), c.english) << c.key;
}

// The two languages have separate functions, so equal arities do not prove equal branches. These
// rows repeat the zero, non-zero and empty-text cases in Japanese.
TEST(SecondHalfTables, JapaneseEntriesFollowTheSameBranches) {
  EXPECT_EQ(ja("timelapse.spanHours", {2.0, 0.0}), "2 時間");
  EXPECT_EQ(ja("timelapse.spanHours", {2.0, 5.0}), "2 時間 5 分");
  EXPECT_EQ(ja("palette.editColorUsage", {0.0}), "まだどのピクセルにも使われていません");
  EXPECT_EQ(ja("settings.agent.cliDetected", {std::string()}), "検出済み");
  EXPECT_EQ(ja("settings.agent.cliDetected", {std::string("2.1")}), "検出済み（2.1）");
}

// A caller that passes too few arguments still gets a readable text, without a crash.
TEST(SecondHalfTables, MissingArgumentsReadAsEmpty) {
  EXPECT_EQ(en("settings.agent.cliDetected"), "Detected");
  // The hour arrives as the text "2" and is shown as such; the missing minutes count as 0, so
  // their part is left out.
  EXPECT_EQ(en("timelapse.spanHours", {std::string("2")}), "2 h");
}

}  // namespace
}  // namespace dad::strings
