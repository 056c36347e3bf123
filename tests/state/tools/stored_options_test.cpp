// Tool options read back from the user's store: every damaged or missing value gives
// its default field by field, and a failing store gives a full default set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/state/storage_keys.h"
#include "editor/state/tools/tool_options.h"
#include "tests/state/store_fixtures.h"

using namespace dad;
using dad::test::storedText;

namespace {

// Sets a single key, so a loader that reads another key by mistake finds nothing and answers its
// default.
MemoryKeyValueStore storeWith(std::string_view key, std::string_view text) {
  MemoryKeyValueStore store;
  store.set(key, text);
  return store;
}

// The key texts are spelled out here and not taken from storage_key. A changed constant would
// still agree with itself when saving and loading, but it would lose what users have stored, and
// this list catches that. A new option needs its key here as well.
const std::vector<std::string> kAllKeys = {
    "dadoderov:brushes",        "dadoderov:customBrushes",       "dadoderov:inks",
    "dadoderov:gradient",       "dadoderov:fillSampleAllLayers", "dadoderov:moveScope",
    "dadoderov:wandContiguous", "dadoderov:wandSampleAllLayers", "dadoderov:pixelPerfect",
    "dadoderov:isoShapeKind",   "dadoderov:isoShapeEdges",       "dadoderov:isoShapeChamfer",
    "dadoderov:shapeOutline",   "dadoderov:lassoFillMode",       "dadoderov:lassoSelectMode",
};

// Every option away from its default, so a reader that ignores its key shows.
ToolOptions changedOptions() {
  ToolOptions o;
  // The pen comes first and the eraser second; only the pen may hold a reference, so the eraser
  // gets a sized brush.
  o.brushes = {brushReference("brush-a", BrushMode::Mask), sizedBrush(BrushKind::Square, 9)};
  // The number of cells has to be width times height, here 2 for 2 by 1, or the loader drops the
  // brush. An empty cell is nullopt, and the second name checks that text outside ASCII survives.
  o.customBrushes = {{"brush-a", "Dot", 2, 1, {"#ff0000", std::nullopt}},
                     {"brush-b", "名前", 1, 1, {"#00ff0080"}}};
  // The three inks are the pen's, the fill's and the shape's, in that order. Each must be one its
  // tool accepts, since the loader turns others into Solid.
  o.inks = {{Ink::Blend, Ink::Dither, Ink::Dither}, "d78", DitherBg::Bg, ShadeDir::Lighter};
  o.gradient = {GradientSource::Ramp, true, true};
  o.fillSampleAllLayers = true;
  o.moveScope = MoveScope::All;
  // This flag defaults to on, so off is the value that shows it was read.
  o.wandContiguous = false;
  o.wandSampleAllLayers = true;
  o.pixelPerfect = true;
  o.isoShapeKind = IsoShapeKind::Cone;
  o.isoShapeEdges = true;
  // 64 is the largest chamfer the loader accepts; 65 would come back as 0 and break the round
  // trip.
  o.isoShapeChamfer = 64;
  o.shapeOutline = true;
  o.lassoFillMode = LassoMode::Polygon;
  o.lassoSelectMode = LassoMode::Polygon;
  return o;
}

// Has to write every field of ToolOptions: one left out would come back as its default and differ
// from changedOptions(). Each field has its own key, so the order of the calls does not matter.
void saveAll(KeyValueStore& store, const ToolOptions& o) {
  saveToolBrushes(store, o.brushes);
  saveCustomBrushes(store, o.customBrushes);
  saveInks(store, o.inks);
  saveGradientOptions(store, o.gradient);
  saveFlag(store, storage_key::fillSampleAllLayers, o.fillSampleAllLayers);
  saveMoveScope(store, o.moveScope);
  saveFlag(store, storage_key::wandContiguous, o.wandContiguous);
  saveFlag(store, storage_key::wandSampleAllLayers, o.wandSampleAllLayers);
  saveFlag(store, storage_key::pixelPerfect, o.pixelPerfect);
  saveIsoShapeKind(store, o.isoShapeKind);
  saveFlag(store, storage_key::isoShapeEdges, o.isoShapeEdges);
  saveIsoShapeChamfer(store, o.isoShapeChamfer);
  saveFlag(store, storage_key::shapeOutline, o.shapeOutline);
  // Both lasso tools share one table of names but have separate keys, so each keeps its own mode.
  saveString(store, storage_key::lassoFillMode, nameIn(lassoModeNames, o.lassoFillMode));
  saveString(store, storage_key::lassoSelectMode, nameIn(lassoModeNames, o.lassoSelectMode));
}

}  // namespace

TEST(StoredOptions, EveryOptionComesBackUnderItsOwnKey) {
  MemoryKeyValueStore store;
  saveAll(store, changedOptions());
  EXPECT_EQ(loadToolOptions(store), changedOptions());
  // The comparison above would also pass if saving and loading agreed on a wrong key; this loop
  // ties them to the written key names.
  for (const auto& key : kAllKeys) EXPECT_NE(storedText(store, key), "") << key;
}

TEST(StoredOptions, AnEmptyStoreGivesTheFirstRunOptions) {
  MemoryKeyValueStore store;
  ToolOptions o = loadToolOptions(store);
  // This holds whatever the defaults are, so the lines below pin the values a first run depends
  // on.
  EXPECT_EQ(o, ToolOptions{});
  EXPECT_EQ(o.brushes.pen, sizedBrush(BrushKind::Round, 1));
  EXPECT_TRUE(o.wandContiguous);
  EXPECT_EQ(o.inks.pattern, "d12");
  EXPECT_EQ(kStartTool, ToolId::Pen);
}

TEST(StoredOptions, AFailingStoreNeitherStopsReadingNorWriting) {
  test::RefusingStore refusing;
  test::ThrowingStore throwing;
  EXPECT_EQ(loadToolOptions(refusing), ToolOptions{});
  EXPECT_EQ(loadToolOptions(throwing), ToolOptions{});
  // Going through saveAll puts each save function in front of the failing stores; an exception
  // from one of them would end the whole save.
  EXPECT_NO_THROW(saveAll(refusing, changedOptions()));
  EXPECT_NO_THROW(saveAll(throwing, changedOptions()));
}

TEST(StoredOptions, DamagedValuesReadAsDefaultsAndDamagedFlagsAsOff) {
  MemoryKeyValueStore store;
  // An object cut off inside a string, with a control character in it: it does not parse as JSON,
  // and it is no number, no choice name and not "1" either, so one text damages every kind of
  // value.
  for (const auto& key : kAllKeys) store.set(key, "{\"\x01");
  ToolOptions expected;
  expected.wandContiguous = false;  // any text but "1" is off, even for a flag that defaults on
  EXPECT_EQ(loadToolOptions(store), expected);
}

TEST(StoredOptions, ToolBrushesAreReadToolByTool) {
  struct Case {
    const char* stored;
    ToolBrush pen;
    ToolBrush eraser;
  };
  const ToolBrush round1 = sizedBrush(BrushKind::Round, 1);
  // Sizes are rounded and then kept within 1 to 64: 70 gives 64, 2.5 gives 3 and -4 gives 1. A
  // size that is not a number, such as "5" in quotes, counts as missing and gives 1, and an
  // unknown kind gives round. One tool's bad record leaves the other tool's brush as stored.
  const Case cases[] = {
      {R"({"pen":{"kind":"square","size":70}})", sizedBrush(BrushKind::Square, 64), round1},
      {R"({"pen":{"kind":"round","size":2.5},"eraser":{"kind":"square","size":-4}})",
       sizedBrush(BrushKind::Round, 3), sizedBrush(BrushKind::Square, 1)},
      // A reference is the pen's alone.
      {R"({"eraser":{"kind":"custom","brushId":"brush-1","mode":"mask"}})", round1, round1},
      {R"({"pen":{"kind":"custom","brushId":"brush-1","mode":"mask"}})",
       brushReference("brush-1", BrushMode::Mask), round1},
      {R"({"pen":{"kind":"custom","brushId":"brush-1","mode":"x"}})",
       brushReference("brush-1", BrushMode::Colors), round1},
      {R"({"pen":{"kind":"custom","brushId":7,"size":4}})", sizedBrush(BrushKind::Round, 4),
       round1},
      {R"({"pen":{"kind":"hex","size":"5"},"eraser":{"kind":"square","size":3}})", round1,
       sizedBrush(BrushKind::Square, 3)},
      {R"({"pen":5,"eraser":{"size":1e300}})", round1, sizedBrush(BrushKind::Round, 64)},
      {R"([{"kind":"square","size":3}])", round1, round1},
      {"not json", round1, round1},
  };
  for (const auto& c : cases) {
    auto brushes = loadToolBrushes(storeWith("dadoderov:brushes", c.stored));
    EXPECT_EQ(brushes.pen, c.pen) << c.stored;
    EXPECT_EQ(brushes.eraser, c.eraser) << c.stored;
  }
}

TEST(StoredOptions, SavedBrushesKeepOnlyWellFormedEntries) {
  // A bad cell only becomes empty, as in brush-a, while a bad field drops the entire brush.
  // brush-b has one cell where 2 by 2 needs four. brush-c has the three cells that 1.5 times 2
  // asks for, so only its fractional width rules it out. In brush-g, 2.0 counts as a whole number.
  auto store = storeWith("dadoderov:customBrushes", R"([
    {"id":"brush-a","name":"A","w":2,"h":1,"cells":["#ff0000",5]},
    {"id":"brush-b","name":"B","w":2,"h":2,"cells":["#ff0000"]},
    {"id":"brush-c","name":"C","w":1.5,"h":2,"cells":[null,null,null]},
    {"id":7,"name":"D","w":1,"h":1,"cells":["#fff"]},
    {"id":"brush-e","name":"E","w":1,"h":1,"cells":"#fff"},
    "brush-f",
    {"id":"brush-g","name":"G","w":2.0,"h":1,"cells":[null,"#00ff0080"]}
  ])");
  auto brushes = loadCustomBrushes(store);
  // Stops the test here on a wrong count, as the lines below index the list.
  ASSERT_EQ(brushes.size(), 2u);
  EXPECT_EQ(brushes[0], (CustomBrush{"brush-a", "A", 2, 1, {"#ff0000", std::nullopt}}));
  EXPECT_EQ(brushes[1].id, "brush-g");
  // The top level must be an array; an object gives no brushes, even with an entry inside.
  EXPECT_TRUE(loadCustomBrushes(storeWith("dadoderov:customBrushes", R"({"0":{}})")).empty());
}

TEST(StoredOptions, InksAreReadFieldByField) {
  struct Case {
    const char* stored;
    InkSettings expected;
  };
  // Each tool accepts its own set of inks: shade is kept for the pen but gives Solid for the fill,
  // and blend is kept for the pen but gives Solid for the shape. Names match by exact case, and an
  // unknown pattern falls back to "d12".
  const Case cases[] = {
      {R"({"pen":"blend","fill":"shade","shape":"dither","pattern":"zz"})",
       {{Ink::Blend, Ink::Solid, Ink::Dither}, "d12", DitherBg::Transparent, ShadeDir::Darker}},
      {R"({"pen":"shade","fill":"dither","shape":"blend","pattern":"d78","ditherBg":"bg","shadeDir":"lighter"})",
       {{Ink::Shade, Ink::Dither, Ink::Solid}, "d78", DitherBg::Bg, ShadeDir::Lighter}},
      {R"({"pen":"SOLID","pattern":5,"ditherBg":"BG","shadeDir":true})", {}},
      // The inks are stored flat; a nested record is not read.
      {R"({"inks":{"pen":"dither"}})", {}},
      {"null", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(loadInks(storeWith("dadoderov:inks", c.stored)), c.expected) << c.stored;
}

TEST(StoredOptions, InksAreWrittenAsOneFlatRecord) {
  MemoryKeyValueStore store;
  saveInks(store, {{Ink::Shade, Ink::Dither, Ink::Solid}, "d14", DitherBg::Bg, ShadeDir::Darker});
  // Compares the text itself, so the order of the fields counts too: a writer that sorted its keys
  // would put ditherBg first.
  EXPECT_EQ(
      storedText(store, "dadoderov:inks"),
      R"({"pen":"shade","fill":"dither","shape":"solid","pattern":"d14","ditherBg":"bg","shadeDir":"darker"})");
}

TEST(StoredOptions, GradientFieldsAreSetOnlyWhenStoredExactlySo) {
  auto read = [](const char* stored) {
    return loadGradientOptions(storeWith("dadoderov:gradient", stored));
  };
  // Only a JSON true sets a flag: the number 1 here and the text "true" below both read as off.
  EXPECT_EQ(read(R"({"source":"ramp","bands":true,"reverse":1})"),
            (GradientOptions{GradientSource::Ramp, true, false}));
  EXPECT_EQ(read(R"({"source":"Ramp","bands":"true","reverse":true})"),
            (GradientOptions{GradientSource::FgBg, false, true}));
  EXPECT_EQ(read("[true]"), GradientOptions{});
}

TEST(StoredOptions, APartialGradientChangeKeepsTheOtherFields) {
  GradientOptions current{GradientSource::Ramp, true, false};
  GradientChange reverse;
  reverse.reverse = true;
  EXPECT_EQ(mergeGradientOptions(current, reverse),
            (GradientOptions{GradientSource::Ramp, true, true}));
  GradientChange plain;
  plain.source = GradientSource::FgBg;
  // A field set to false is a change and differs from one left unset, which keeps the current
  // value.
  plain.bands = false;
  EXPECT_EQ(mergeGradientOptions(current, plain),
            (GradientOptions{GradientSource::FgBg, false, false}));
}

TEST(StoredOptions, FlagsReadOnlyOneAsOn) {
  MemoryKeyValueStore store;
  // With no stored text the caller's default decides. Once any text is there, even an empty one,
  // the default no longer counts.
  EXPECT_TRUE(loadFlag(store, storage_key::wandContiguous, true));
  EXPECT_FALSE(loadFillSampleAllLayers(store));
  for (const char* text : {"0", "true", "", " 1", "01"}) {
    store.set(storage_key::wandContiguous, text);
    EXPECT_FALSE(loadFlag(store, storage_key::wandContiguous, true)) << text;
  }
  saveFlag(store, storage_key::fillSampleAllLayers, true);
  EXPECT_EQ(storedText(store, "dadoderov:fillSampleAllLayers"), "1");
  EXPECT_TRUE(loadFillSampleAllLayers(store));
}

TEST(StoredOptions, ChoicesReadTheirDefaultForAnyOtherText) {
  auto scope = [](const char* t) { return loadMoveScope(storeWith("dadoderov:moveScope", t)); };
  auto kind = [](const char* t) {
    return loadIsoShapeKind(storeWith("dadoderov:isoShapeKind", t));
  };
  auto lasso = [](const char* t) {
    return loadLassoMode(storeWith("dadoderov:lassoSelectMode", t), storage_key::lassoSelectMode);
  };
  EXPECT_EQ(scope("active"), MoveScope::Active);
  EXPECT_EQ(scope("all"), MoveScope::All);
  // Auto is the default, and it differs from both values read above, so the fallback cannot be
  // mistaken for a match that ignores case.
  EXPECT_EQ(scope("ALL"), MoveScope::Auto);
  EXPECT_EQ(kind("cylinder"), IsoShapeKind::Cylinder);
  EXPECT_EQ(kind("sphere"), IsoShapeKind::Cube);
  EXPECT_EQ(lasso("polygon"), LassoMode::Polygon);
  EXPECT_EQ(lasso("Polygon"), LassoMode::Freehand);
}

TEST(StoredOptions, ChamferIsKeptOnlyAsAWholeNumberUpTo64) {
  struct Case {
    const char* stored;
    int expected;
  };
  // Out of range gives 0 and not the nearest bound, so "65" is 0 and not 64, and "12.5" is not
  // rounded. The text is read as a number, with spaces around it, an exponent or a hex prefix
  // allowed: "1e1" is 10 and "0x10" is 16.
  const Case cases[] = {{"12.5", 0}, {"65", 0}, {"64", 64},  {" 7 ", 7},   {"-1", 0},
                        {"abc", 0},  {"", 0},   {"1e1", 10}, {"0x10", 16}, {"7.0", 7}};
  for (const auto& c : cases)
    EXPECT_EQ(loadIsoShapeChamfer(storeWith("dadoderov:isoShapeChamfer", c.stored)), c.expected)
        << c.stored;
  MemoryKeyValueStore store;
  // Clamping, unlike loading, rounds and limits: 12.5 becomes 13 before it is stored, and 100
  // becomes 64.
  saveIsoShapeChamfer(store, clampChamfer(12.5));
  EXPECT_EQ(storedText(store, "dadoderov:isoShapeChamfer"), "13");
  EXPECT_EQ(clampChamfer(-3), 0);
  EXPECT_EQ(clampChamfer(100), 64);
}
