/*
 * Holds the English and Japanese string tables to one shape and checks how their entries are read.
 * An entry is either a fixed text or a function with a stated number of arguments, and a key's
 * part before the first dot is its area. The first tests walk whole tables for matching keys,
 * non-empty texts, counts and arities; the later ones look up single keys and compare exact
 * wording. Language choice and the helpers that read arguments are tested on their own, without
 * table entries.
 */
#include "editor/strings/string_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/state/tools/tool_ids.h"
#include "editor/strings/ui_text_source.h"

namespace dad::strings {
namespace {

// Both helpers hand out references, so the loops below can walk the large tables without copying
// them.
const StringTable& en() { return stringTable(Language::En); }
const StringTable& ja() { return stringTable(Language::Ja); }

// "dialog.close.title" gives "dialog": further dots belong to the name within the area.
std::string areaOf(const std::string& key) { return key.substr(0, key.find('.')); }

// Areas whose tables are written elsewhere and may still be empty here; an area that
// has entries is held to its count all the same.
const std::set<std::string> kPendingAreas = {
    "timeline", "outline",    "layerProps", "palette", "path",     "wave",      "warp",
    "props",    "panelFloat", "dock",       "picker",  "settings", "timelapse", "agent",
    "doc",      "layers",     "sel",        "slice",   "part",     "placement", "symbol"};

// Keys are compared in both directions, since walking the English table alone would miss a key
// that exists just in Japanese.
TEST(StringTables, BothLanguagesHoldTheSameKeysWithTheSameShape) {
  // With an empty table the loops below would have nothing to check and the test would pass.
  ASSERT_FALSE(en().entries.empty());
  std::vector<std::string> onlyOne;
  for (const auto& [key, entry] : en().entries) {
    // find() rather than at(), so that a missing key is noted and the walk goes on to the next
    // one.
    const auto it = ja().entries.find(key);
    if (it == ja().entries.end()) {
      onlyOne.push_back("en only: " + key);
      continue;
    }
    // Compares whether both sides are functions, not which functions they are; these differ by
    // language.
    EXPECT_EQ(static_cast<bool>(entry.fn), static_cast<bool>(it->second.fn)) << key;
    // A different arity would make one language ignore an argument or read a missing one as empty,
    // though the caller passes the same list to both.
    EXPECT_EQ(entry.arity, it->second.arity) << key;
  }
  for (const auto& [key, entry] : ja().entries)
    if (!en().entries.contains(key)) onlyOne.push_back("ja only: " + key);
  // Mismatched keys are collected and reported together, so one run lists all that must be added
  // or removed.
  EXPECT_TRUE(onlyOne.empty()) << ::testing::PrintToString(onlyOne);
}

// Function entries are called directly with exactly as many arguments as they declare, so a
// function that reads beyond its arity is not helped out by extra values.
TEST(StringTables, EveryEntryGivesAText) {
  for (const StringTable* table : {&en(), &ja()}) {
    for (const auto& [key, entry] : table->entries) {
      if (!entry.fn) {
        EXPECT_FALSE(entry.text.empty()) << key;
        continue;
      }
      // Called with arguments of both kinds, a function entry still answers a text
      // without leftover placeholders.
      const std::vector<Arg> numbers(static_cast<std::size_t>(entry.arity), Arg{2.0});
      // "A" is not a number and reads as 0 where a function wants one, so this run also goes
      // through branches for zero that the run with 2 does not reach.
      const std::vector<Arg> texts(static_cast<std::size_t>(entry.arity), Arg{std::string("A")});
      for (const auto* args : {&numbers, &texts}) {
        const std::string text = entry.fn(*args);
        EXPECT_FALSE(text.empty()) << key;
        // Placeholders count from 1, so a "{1}" in the result means that the pattern was returned
        // without being filled.
        EXPECT_EQ(text.find("{1}"), std::string::npos) << key << ": " << text;
      }
    }
  }
}

// The tool table stores hint keys as plain text that the compiler cannot check. A key missing from
// a table would appear on screen as the key itself, because that is what a failed lookup returns.
TEST(StringTables, EveryToolsIdleHintIsInBothTables) {
  for (const auto& tool : toolTable) {
    // An empty key marks a tool without an idle hint.
    if (tool.hintKey.empty()) continue;
    EXPECT_TRUE(en().entries.contains(tool.hintKey)) << tool.name << ": " << tool.hintKey;
    EXPECT_TRUE(ja().entries.contains(tool.hintKey)) << tool.name << ": " << tool.hintKey;
  }
}

// Counts catch a key lost from both languages at once, which the comparison of the two tables
// cannot see. A new key needs its area's number raised, and the total and the arity counts further
// down as well.
TEST(StringTables, AreasHoldTheirKeyCounts) {
  const std::map<std::string, int> expected = {
      {"menu", 100},     {"update", 15},    {"dialog", 224},     {"symmetry", 6},      {"tile", 10},
      {"hint", 31},      {"tool", 158},     {"lassoFill", 5},    {"notice", 88},       {"common", 3},
      {"deform", 9},     {"tab", 9},        {"float", 69},       {"underlay", 7},      {"canvas", 8},
      {"resize", 1},     {"frameOrder", 5}, {"timeline", 137},   {"outline", 14},      {"layerProps", 2},
      {"palette", 149},  {"opError", 11},   {"terrainError", 5}, {"autotileError", 4}, {"path", 4},
      {"wave", 24},      {"warp", 36},      {"bar", 9},          {"props", 22},        {"app", 4},
      {"panelFloat", 3}, {"dock", 4},       {"picker", 6},       {"settings", 137},    {"timelapse", 38},
      {"agent", 46},     {"keymap", 16},    {"doc", 11},         {"layers", 1},        {"sel", 12},
      {"slice", 14},     {"part", 15},      {"placement", 19},   {"symbol", 5}};
  std::map<std::string, int> counted;
  for (const auto& [key, entry] : en().entries) ++counted[areaOf(key)];
  // Looks for areas that have no expected count, for example from a misspelt first part of a key.
  // It has to run over what was counted, as the loop below visits just the known names.
  for (const auto& [area, count] : counted) EXPECT_TRUE(expected.contains(area)) << "unknown area " << area;
  bool complete = true;
  for (const auto& [area, count] : expected) {
    // The pending check must come before counted is indexed, because indexing would create the
    // area with a count of 0 and contains() would then find it.
    if (kPendingAreas.contains(area) && !counted.contains(area)) {
      complete = false;
      continue;
    }
    // An area that is not pending and has no entries reads as 0 here and fails.
    EXPECT_EQ(counted[area], count) << area;
  }
  // The totals below cover all areas, so they cannot hold while a pending one is still empty.
  if (!complete) return;
  // The sum of the expected counts above; the two have to be changed together.
  EXPECT_EQ(en().entries.size(), 1496u);
  // Maps an arity to the number of functions that have it; text entries are not counted.
  std::map<int, int> functionsByArity;
  for (const auto& [key, entry] : en().entries) {
    if (entry.fn) ++functionsByArity[entry.arity];
  }
  // The maps must be equal, so a first function with six arguments, or none, would fail as an
  // unexpected arity. The numbers add up to 199 functions, which leaves 1297 of the 1496 entries
  // as texts.
  EXPECT_EQ(functionsByArity, (std::map<int, int>{{1, 148}, {2, 33}, {3, 15}, {4, 1}, {5, 2}}));
}

// Works in two directions: listed keys must be functions of that arity, and English functions
// outside the pending areas must be listed. A new function entry therefore has to be written down
// here. The Japanese side is not read, as the shape test already ties it to the English one.
TEST(StringTables, FunctionEntriesTakeTheirDocumentedArguments) {
  const std::map<std::string, int> functions = {
      {"update.available", 1},
      {"dialog.close.title", 1},
      {"dialog.psdExport.body", 1},
      {"dialog.psdExport.current", 1},
      {"dialog.gifCycle.body", 2},
      {"dialog.gifCycle.capped", 1},
      {"dialog.agent.mcpbFailed", 1},
      {"dialog.agent.portFallback", 1},
      {"dialog.canvasSize.unit", 2},
      {"dialog.docSettings.baseSizeUnit", 2},
      {"dialog.import.original", 2},
      {"dialog.import.canvasOverflow", 2},
      {"dialog.psd.tooManyColors", 1},
      {"dialog.psd.info", 3},
      {"dialog.psd.warnLayers", 1},
      {"dialog.psd.warnSize", 1},
      {"dialog.importReport.skippedLayer", 1},
      {"dialog.importReport.normalizedBlend", 2},
      {"dialog.importReport.flattenedGroup", 2},
      {"dialog.importReport.clampedOpacity", 1},
      {"dialog.importReport.clippingIgnored", 1},
      {"dialog.importReport.quantized", 2},
      {"dialog.importReport.frameOpacityDropped", 1},
      {"dialog.importReport.foldedAnimation", 2},
      {"dialog.importReport.sliceKeysDropped", 1},
      {"dialog.importReport.normalizedTagDirection", 1},
      {"dialog.sliceExport.body", 1},
      {"dialog.sliceExport.skipped", 1},
      {"dialog.spriteSheet.result", 5},
      {"dialog.spriteSheet.gridBrokenNote", 1},
      {"dialog.autotile.destTabTooBig", 1},
      {"dialog.autotile.result", 5},
      {"dialog.terrain.result", 3},
      {"dialog.terrain.summary", 3},
      {"dialog.autotileTemplate.result", 3},
      {"dialog.sequence.resultPng", 3},
      {"dialog.sequence.resultGif", 2},
      {"dialog.exportRecipe.result", 3},
      {"dialog.exportRecipe.collision", 1},
      {"dialog.partImportFull.body", 1},
      {"hint.celMoveEmpty", 2},
      {"hint.celMoveReplace1", 2},
      {"hint.celMoveReplaceN", 2},
      {"hint.frameMove", 3},
      {"tool.isoShape.ratioTitle", 1},
      {"tool.text.missing", 1},
      {"tool.gradient.rampTitle", 1},
      {"tool.shade.hint", 1},
      {"tool.shade.darkerTitle", 1},
      {"tool.shade.lighterTitle", 1},
      {"notice.terrainBaked", 1},
      {"notice.eraseNothing", 1},
      {"notice.clearCelsNothing", 1},
      {"notice.clearCelsNothingLayers", 1},
      {"notice.flipLayerFrames", 3},
      {"notice.flipDocument", 3},
      {"notice.copyNothing", 1},
      {"notice.fillNothing", 1},
      {"notice.celsCopied", 1},
      {"notice.celsPasted", 2},
      {"notice.layersCopied", 1},
      {"notice.layersPasted", 2},
      {"notice.nothingToMove", 1},
      {"notice.nothingToWarp", 1},
      {"notice.psdUnsupported", 1},
      {"notice.fileSaveFailed", 2},
      {"notice.sliceExported", 1},
      {"notice.sliceExportSkipped", 2},
      {"notice.sliceExportCollision", 1},
      {"notice.variantExported", 1},
      {"notice.variantExportCollision", 1},
      {"notice.spriteSheetExported", 1},
      {"notice.autotileExported", 1},
      {"notice.autotileExportedGodot", 2},
      {"notice.spriteSheetExportedSkipped", 2},
      {"notice.sequenceExported", 1},
      {"notice.sequenceGifExported", 1},
      {"notice.recipeExported", 2},
      {"notice.recipeCollision", 1},
      {"notice.partMade", 1},
      {"notice.partFitted", 1},
      {"notice.partPlaced", 1},
      {"notice.partExportedQuv", 1},
      {"notice.partImported", 1},
      {"tab.dragHint", 1},
      {"tab.closeTabAria", 1},
      {"float.windowAria", 1},
      {"float.zoomReset", 1},
      {"float.orientResetHint", 1},
      {"float.refWindowAria", 1},
      {"float.terrain.windowAria", 1},
      {"float.terrain.info", 3},
      {"float.terrain.base", 3},
      {"float.terrain.deleteConfirm", 1},
      {"frameOrder.ruleTitle", 1},
      {"opError.layerLocked", 1},
      {"opError.layerLockedByGroup", 1},
      {"opError.tagSplit", 1},
      {"opError.placementChange", 1},
      {"opError.paletteFull", 1},
      {"opError.pasteIntoGroup", 1},
      {"opError.partNameTaken", 1},
      {"terrainError.oddTile", 1},
      {"terrainError.smallTile", 1},
      {"terrainError.unknownBase", 1},
      {"terrainError.baseNotImage", 1},
      {"terrainError.baseOffCanvas", 2},
      {"autotileError.unknownSlice", 1},
      {"autotileError.sliceOffCanvas", 1},
      {"autotileError.ratio", 2},
      {"autotileError.oddTile", 1},
      {"notice.settingsUnreadable", 1},
      {"notice.settingsNotSaved", 1},
      {"dialog.autotile.tiledCount", 1},
      {"dialog.import.tabTooLarge", 2},
      {"dialog.import.tabTooLargeCustom", 1},
  };
  for (const auto& [key, arity] : functions) {
    const auto it = en().entries.find(key);
    // Stops the test on a missing key, because the next lines read through the iterator and must
    // not do so at the end of the table.
    ASSERT_NE(it, en().entries.end()) << key;
    EXPECT_TRUE(static_cast<bool>(it->second.fn)) << key;
    EXPECT_EQ(it->second.arity, arity) << key;
  }
  // The way back: finds functions that were added, or texts that were turned into functions,
  // without an entry in the list above.
  for (const auto& [key, entry] : en().entries) {
    if (entry.fn && !kPendingAreas.contains(areaOf(key))) EXPECT_TRUE(functions.contains(key)) << key;
  }
}

// An explicit "ja" or "en" wins over the system language. With "system", upper or lower case and a
// region suffix do not matter, so "JA" and "ja-JP" both give Japanese. Anything else, including an
// empty text and the incomplete "j", gives English.
TEST(ResolveLanguage, SystemFollowsTheSystemLanguage) {
  struct Case {
    const char* setting;
    const char* system;
    Language expected;
  };
  const Case cases[] = {
      {"system", "ja-JP", Language::Ja}, {"system", "JA", Language::Ja}, {"system", "ja", Language::Ja},
      {"system", "en-US", Language::En}, {"system", "fr", Language::En}, {"system", "", Language::En},
      {"system", "j", Language::En},     {"ja", "en-US", Language::Ja},  {"en", "ja-JP", Language::En},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolveLanguage(c.setting, c.system), c.expected) << c.setting << " " << c.system;
}

// Arguments default to none, which suits text entries and also shows how a function behaves when
// it gets nothing.
std::string english(std::string_view key, const std::vector<Arg>& args = {}) {
  return lookup(en(), key, args);
}

// Goes through lookup(), the way the program reads a text, so it covers texts, functions and
// unknown keys alike. An unknown key comes back as itself, which keeps a missing entry visible on
// screen and easy to trace.
TEST(Lookup, TextsAndFunctionsPickTheirWords) {
  struct Case {
    const char* key;
    std::vector<Arg> args;
    const char* expected;
  };
  // Flags and empty texts choose the wording. In "hint.celMoveEmpty" {7, 1} is a copy to cel 07,
  // while {12, 0} is a move and adds the ⌥ hint for copying. In "hint.frameMove" an empty first
  // argument means the end instead of a cel number. "dialog.sequence.resultPng" shows one name
  // when the first and last files are the same, and a range when they differ.
  const std::vector<Case> cases = {
      {"menu.file.save", {}, "Save"},
      {"menu.app.about", {}, "About Dad Oderov"},
      {"no.such.key", {}, "no.such.key"},
      {"notice.celsPasted", {3.0, 0.0}, "Pasted 3 cels"},
      {"notice.celsPasted", {3.0, 2.0}, "Pasted 3 cels (added 2 blank frames)"},
      {"notice.layersPasted", {2.0, 1.0}, "Pasted 2 layers (added 1 blank frames)"},
      {"notice.partFitted", {1.0}, "Matched the timing of 1 stage frame to the symbol"},
      {"notice.partFitted", {2.0}, "Matched the timing of 2 stage frames to the symbol"},
      {"notice.flipDocument",
       {std::string("x"), 5.0, 8.0},
       "Flipped the entire document horizontally — 5 layers × 8 frames (hidden layers included)"},
      {"notice.flipDocument",
       {std::string("y"), 1.0, 2.0},
       "Flipped the entire document vertically — 1 layers × 2 frames (hidden layers included)"},
      {"notice.flipLayerFrames",
       {std::string("x"), std::string("Hero"), 4.0},
       "Flipped all 4 frames of layer “Hero” horizontally"},
      {"notice.nothingToMove",
       {std::string("Ink")},
       "Move: no movable pixels here — the active layer is “Ink”"},
      {"notice.nothingToMove",
       {std::string()},
       "Move: no movable pixels in the selection on the active layer"},
      {"notice.nothingToWarp",
       {},
       "Transform: nothing to transform on the active layer (empty cel or selection)"},
      {"notice.recipeExported", {std::string("walk"), 12.0}, "walk: exported 12 file(s)"},
      {"dialog.close.title", {std::string("walk")}, "\"walk\" has unsaved changes"},
      {"opError.paletteFull", {255.0}, "The palette is full (255 opaque colors) — remove a color first"},
      {"float.zoomReset", {2.5}, "Reset Zoom (2.5x)"},
      // A missing argument counts as an empty text.
      {"notice.terrainBaked", {}, "Baked "},
      {"hint.celMoveEmpty", {7.0, 1.0}, "Drop: copy to cel 07"},
      {"hint.celMoveEmpty", {12.0, 0.0}, "Drop: move to cel 12 / ⌥=copy"},
      {"hint.frameMove", {3.0, 1.0, 0.0}, "Drop: move before cel 03 / ⌥=duplicate"},
      {"hint.frameMove", {std::string(), 4.0, 1.0}, "Drop: duplicate 4 frames to the end"},
      {"dialog.sequence.resultPng",
       {std::string("a_01.png"), std::string("a_01.png"), 1.0},
       "a_01.png (1 file)"},
      {"dialog.sequence.resultPng",
       {std::string("a_01.png"), std::string("a_08.png"), 8.0},
       "a_01.png … a_08.png (8 files)"},
      {"dialog.spriteSheet.result", {4.0, 2.0, 64.0, 32.0, 1.0}, "4 × 2 cells — 64×32 px, 1 frame"},
      {"dialog.spriteSheet.result", {4.0, 2.0, 64.0, 32.0, 8.0}, "4 × 2 cells — 64×32 px, 8 frames"},
      {"dialog.importReport.quantized", {std::string("256"), std::string("251")}, "Reduced 256 colors to 251"},
      {"frameOrder.rowMoved", {}, "This row sits away from its base-order position"},
  };
  // The key alone is printed on a failure; where several rows share one, the expected text tells
  // them apart.
  for (const Case& c : cases) EXPECT_EQ(english(c.key, c.args), c.expected) << c.key;
}

// The same arguments as in English must give Japanese words, including those chosen by a value:
// the axis "x" becomes 左右反転. The plain text at the end needs no argument list at all.
TEST(Lookup, JapaneseTableAnswersInJapanese) {
  const std::vector<Arg> pasted = {3.0, 2.0};
  EXPECT_EQ(lookup(ja(), "notice.celsPasted", pasted),
            "3 個のセルを貼り付けました（空のフレームを 2 個追加）");
  const std::vector<Arg> flip = {std::string("x"), 5.0, 8.0};
  EXPECT_EQ(lookup(ja(), "notice.flipDocument", flip),
            "ドキュメント全体を左右反転しました — 5 レイヤー × 8 フレーム（非表示レイヤーを含む）");
  EXPECT_EQ(lookup(ja(), "menu.file.save"), "保存");
}

// The helpers take positions from 0 and never fail: a position past the end reads as an empty text
// or as 0, which is what lets entries cope with missing arguments.
TEST(Lookup, ArgumentHelpersReadNumbersAndTexts) {
  // One value for each way of reading: a fraction, a text that is a number, a text that is not, a
  // number large enough for an exponent, and a single digit.
  const std::vector<Arg> args = {0.1, std::string("12"), std::string("abc"), 1e21, 5.0};
  EXPECT_EQ(argText(args, 0), "0.1");
  EXPECT_EQ(argText(args, 3), "1e+21");
  EXPECT_EQ(argText(args, 9), "");
  // A text made of digits counts as a number, so callers may pass either kind.
  EXPECT_EQ(argNumber(args, 1), 12);
  EXPECT_EQ(argNumber(args, 2), 0);
  EXPECT_EQ(argNumber(args, 9), 0);
  // Padding applies to one digit only: 5 gives "05", while "12" stays as it is, although it comes
  // as a text.
  EXPECT_EQ(argTwoDigits(args, 4), "05");
  EXPECT_EQ(argTwoDigits(args, 1), "12");
  // Patterns count from 1 while the helpers count from 0, so {2} takes args[1], the text "12". The
  // order in the pattern is free, and a brace group that is not a number, such as {x}, stays
  // untouched.
  EXPECT_EQ(fillPattern("{2} of {1}, {3}, {x}", args), "12 of 0.1, abc, {x}");
}

// This source has no way to pass arguments, so it gives no value for a function entry instead of a
// text with gaps. An unknown key also gives no value, unlike lookup(), which returns the key; the
// caller can then choose its own fallback.
TEST(UiTextSource, GivesTextEntriesOnly) {
  const UiText text = uiTextOf(ja());
  EXPECT_EQ(text("menu.file.save"), std::optional<std::string>("保存"));
  EXPECT_EQ(text("notice.celsCopied"), std::nullopt);  // a function entry needs its arguments
  EXPECT_EQ(text("no.such.key"), std::nullopt);
}

}  // namespace
}  // namespace dad::strings
