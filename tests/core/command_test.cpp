/*
 * Runs editing commands against a small in-memory document and compares the result of apply and
 * undo with literal lists, names and pixels. A factory function builds the command, apply changes
 * the document, undo takes the change back, and a further apply checks redo. Comparisons of shared
 * pointers tell commands that keep the caller's records from those that install copies. Blocks
 * inside one test mostly share one document, so a later block starts from the state the earlier
 * one left, and reordering them breaks the expected lists.
 */
#include "editor/core/model/command.h"
#include "tests/support/document_builder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dad;

namespace {

using Ids = std::vector<std::string>;

// Makes a new record on every call, even for an id already in use, and attaches it to no document.
// Tests rely on this to tell an equal id from the same object.
LayerP makeLayer(const std::string& id) {
  auto l = std::make_shared<Layer>();
  l->id = id;
  l->name = id;
  return l;
}

FrameP makeFrame(const std::string& id) {
  auto f = std::make_shared<Frame>();
  f->id = id;
  return f;
}

// The four pixels fit the 2 x 2 sample document, and the buffer is shared with no other cel. The
// image id follows the pattern of sampleDocument: L1 and F1 give "image-L1F1".
CelP makeCel(const std::string& layerId, const std::string& frameId, std::uint8_t fill = 0) {
  return std::make_shared<Cel>(
      Cel{layerId, frameId, "image-" + layerId + frameId, std::make_shared<Pixels>(4, fill)});
}

// Keeps the order of the list, so one comparison with an Ids literal checks membership and order
// together. Works for any record type with an id; null entries are not allowed.
template <class T>
Ids ids(const std::vector<std::shared_ptr<T>>& records) {
  Ids out;
  for (const auto& r : records) out.push_back(r->id);
  return out;
}

// A 2 x 2 document with layers L1, L2, frames F1..F3 and a cel for every pair.
Document sampleDocument() {
  Document doc = test::emptyDocument(2, 2);
  for (const char* id : {"L1", "L2"}) test::addLayer(doc, id, id);
  test::addFrames(doc, {"F1", "F2", "F3"});
  // The loop variables are strings because "image-" + l needs a string operand. Cels go in layer
  // by layer, L1F1, L1F2, L1F3, L2F1, L2F2, L2F3, and the cel order tests further down count on
  // that sequence.
  for (const std::string l : {"L1", "L2"})
    for (const std::string f : {"F1", "F2", "F3"}) test::putBlankCel(doc, l, f)->imageId = "image-" + l + f;
  return doc;
}

// GoogleTest constructs the fixture anew for each test, so a test may damage doc freely without
// touching the next one.
struct Commands : ::testing::Test {
  Document doc = sampleDocument();
  // Dereferences without a check, so the cel must exist; a test that erased it asserts its return
  // first. The result refers to the live buffer, not a copy.
  Pixels& pixels(const std::string& layerId, const std::string& frameId) {
    return *getCel(doc, layerId, frameId)->pixels;
  }
};

}  // namespace

TEST_F(Commands, PixelDeltaWritesAfterAndBeforeValues) {
  // The three lists run in parallel: index, value before, value after. Index 0 goes from 0 to 7
  // and index 3 from 0 to 8, while 99 and -1 miss the four-pixel buffer and drop out with their
  // values in both directions.
  auto cmd = pixelDeltaCommand("L1", "F1", {0, 3, 99, -1}, {0, 0, 5, 5}, {7, 8, 9, 9});
  EXPECT_EQ(cmd.name, "pixelDelta");
  cmd.apply(doc);
  // The extra parentheses stop the preprocessor from splitting the braced list at its commas into
  // more macro arguments.
  EXPECT_EQ(pixels("L1", "F1"), (Pixels{7, 0, 0, 8})) << "indices outside the buffer are skipped";
  cmd.undo(doc);
  EXPECT_EQ(pixels("L1", "F1"), (Pixels{0, 0, 0, 0}));
}

TEST_F(Commands, PixelDeltaCreatesAMissingCelAndWritesThroughLinks) {
  // With the cel gone, apply has to create one before it can write index 1.
  doc.cels.erase(celKey("L2", "F2"));
  auto cmd = pixelDeltaCommand("L2", "F2", {1}, {0}, {4});
  cmd.apply(doc);
  ASSERT_TRUE(getCel(doc, "L2", "F2"));
  EXPECT_EQ(pixels("L2", "F2"), (Pixels{0, 4, 0, 0})) << "a zeroed cel of the document's size";
  cmd.undo(doc);
  ASSERT_TRUE(getCel(doc, "L2", "F2")) << "undo takes back the pixels, not the cel";
  EXPECT_EQ(pixels("L2", "F2"), (Pixels{0, 0, 0, 0}));

  auto shared = getCel(doc, "L1", "F1");
  getCel(doc, "L1", "F2")->pixels = shared->pixels;
  getCel(doc, "L1", "F2")->imageId = shared->imageId;
  // The command names F2 but the check reads F1. If apply gave F2 a buffer of its own first, F1
  // would still hold 0 at index 2.
  pixelDeltaCommand("L1", "F2", {2}, {0}, {6}).apply(doc);
  EXPECT_EQ(pixels("L1", "F1")[2], 6) << "linked cels share one buffer";
}

TEST_F(Commands, CelImageSwapRepointsCels) {
  auto newPx = std::make_shared<Pixels>(4, 3);
  // Holds the original buffer so that the check after undo compares pointers and not just equal
  // contents.
  auto oldPx = getCel(doc, "L1", "F1")->pixels;
  // F2 has no cel when the command runs, which is why its before state below carries a null
  // buffer.
  doc.cels.erase(celKey("L1", "F2"));
  auto cmd = celImageSwapCommand("linkCels", "L1",
                                 {{"F1", {"image-L1F1", oldPx}, {"image-x", newPx}},
                                  {"F2", {"image-gone", nullptr}, {"image-x", newPx}}});
  EXPECT_EQ(cmd.name, "linkCels");
  cmd.apply(doc);
  EXPECT_EQ(getCel(doc, "L1", "F1")->imageId, "image-x");
  EXPECT_EQ(getCel(doc, "L1", "F1")->pixels, newPx);
  EXPECT_EQ(getCel(doc, "L1", "F2")->pixels, newPx) << "a missing cel is created first";
  cmd.undo(doc);
  EXPECT_EQ(getCel(doc, "L1", "F1")->pixels, oldPx);
  EXPECT_EQ(getCel(doc, "L1", "F1")->imageId, "image-L1F1");
  // The cel that apply created stays after undo and takes the before image id it was given.
  EXPECT_EQ(getCel(doc, "L1", "F2")->imageId, "image-gone");
}

TEST_F(Commands, AddingAndDeletingLayersPutsBackTheSameRecords) {
  auto added = makeLayer("L3");
  auto cel = makeCel("L3", "F1");
  // Index 1 puts L3 between L1 and L2.
  auto add = addLayerCommand(added, {cel}, 1);
  add.apply(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L1", "L3", "L2"}));
  EXPECT_EQ(getCel(doc, "L3", "F1"), cel);
  ensureCel(doc, "L3", "F2");  // drawn later: still a cel of that layer
  add.undo(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L1", "L2"}));
  // The command was handed only the F1 cel, so undo has to clear cels by layer id; going by its
  // own list would leave the F2 cel behind without a layer.
  EXPECT_FALSE(getCel(doc, "L3", "F1") || getCel(doc, "L3", "F2"));
  add.apply(doc);
  EXPECT_EQ(doc.layers[1], added);

  auto l1 = doc.layers[0];
  // F3 is left out on purpose, to show that deletion follows the list it is given and does not
  // search for the layer's other cels.
  std::vector<CelP> l1Cels = {getCel(doc, "L1", "F1"), getCel(doc, "L1", "F2")};
  auto del = deleteLayerCommand(l1, 0, l1Cels);
  del.apply(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L3", "L2"}));
  EXPECT_FALSE(getCel(doc, "L1", "F1"));
  EXPECT_TRUE(getCel(doc, "L1", "F3")) << "only the given cels go";
  // Edits the record while it is out of the document. The command holds the same object, so the
  // new name comes back with undo.
  l1->name = "renamed in place";
  del.undo(doc);
  EXPECT_EQ(doc.layers[0], l1);
  EXPECT_EQ(doc.layers[0]->name, "renamed in place");
  EXPECT_EQ(getCel(doc, "L1", "F2"), l1Cels[1]);

  // The list holds three layers here, so 99 is past the end and both new layers land behind L2 in
  // the order given.
  auto many = addLayersCommand({makeLayer("A"), makeLayer("B")}, {makeCel("A", "F1")}, 99);
  many.apply(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L1", "L3", "L2", "A", "B"})) << "past the end appends";
  ensureCel(doc, "B", "F3");
  many.undo(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L1", "L3", "L2"}));
  EXPECT_FALSE(getCel(doc, "A", "F1") || getCel(doc, "B", "F3"));
}

TEST_F(Commands, SwapLayersIsNamedMoveLayer) {
  auto cmd = swapLayersCommand(0, 1);
  EXPECT_EQ(cmd.name, "moveLayer");
  cmd.apply(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L2", "L1"}));
  cmd.undo(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L1", "L2"}));
  // Only indices 0 and 1 exist, so the whole swap is dropped, not just the bad half of it.
  swapLayersCommand(0, 5).apply(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L1", "L2"})) << "an index out of range does nothing";
}

TEST_F(Commands, SetLayersKeepsItsOwnCopies) {
  // Copies the list but not the records: before[0] and doc.layers[0] are still the same object
  // until the command installs its own.
  auto before = doc.layers;
  auto renamed = makeLayer("L1");
  renamed->name = "new";
  auto cmd = setLayersCommand(before, {renamed, doc.layers[1]}, "renameLayer");
  EXPECT_EQ(cmd.name, "renameLayer");
  EXPECT_EQ(setLayersCommand({}, {}).name, "setLayers");
  // Comes after the command is built and before it runs. The name "new" can only survive if the
  // records were copied at construction.
  renamed->name = "edited after building";
  cmd.apply(doc);
  EXPECT_EQ(doc.layers[0]->name, "new");
  EXPECT_NE(doc.layers[0], renamed) << "installs fresh records";

  // Touches the installed record, while the next line touches the caller's. Undo must still give
  // "L1", so neither may be the object the command keeps.
  doc.layers[0]->name = "edited in place";
  before[0]->name = "the caller's record edited too";
  cmd.undo(doc);
  EXPECT_EQ(doc.layers[0]->name, "L1") << "the stored state is untouched by in-place edits";
  EXPECT_NE(doc.layers[0], before[0]);
  cmd.apply(doc);
  // Installing the stored record itself would let this edit leak into it, and the last apply would
  // then show the edited name instead of "new".
  doc.layers[0]->name = "edited after the second install";
  cmd.undo(doc);
  cmd.apply(doc);
  EXPECT_EQ(doc.layers[0]->name, "new") << "each install is a fresh copy";
}

TEST_F(Commands, AddingAndDeletingFrames) {
  auto f4 = makeFrame("F4");
  auto add = addFrameCommand(f4, {makeCel("L1", "F4")}, 0);
  add.apply(doc);
  EXPECT_EQ(ids(doc.frames), (Ids{"F4", "F1", "F2", "F3"}));
  // Drawn after the command ran and unknown to it; undo must remove every cel of F4, not just the
  // L1 cel it was given.
  ensureCel(doc, "L2", "F4");
  add.undo(doc);
  EXPECT_EQ(ids(doc.frames), (Ids{"F1", "F2", "F3"}));
  EXPECT_FALSE(getCel(doc, "L1", "F4") || getCel(doc, "L2", "F4"));

  auto f2 = doc.frames[1];
  auto cels = std::vector<CelP>{getCel(doc, "L1", "F2"), getCel(doc, "L2", "F2")};
  auto del = deleteFrameCommand(f2, 1, cels);
  del.apply(doc);
  EXPECT_EQ(ids(doc.frames), (Ids{"F1", "F3"}));
  EXPECT_FALSE(getCel(doc, "L1", "F2"));
  del.undo(doc);
  EXPECT_EQ(doc.frames[1], f2);
  EXPECT_EQ(getCel(doc, "L2", "F2"), cels[1]);

  // The pair goes in as one block at index 1, so X takes position 1 and Y position 2, and F2 moves
  // from 1 to 3.
  auto many = addFramesCommand({makeFrame("X"), makeFrame("Y")}, {makeCel("L1", "Y")}, 1);
  EXPECT_EQ(many.name, "addFrames");
  many.apply(doc);
  EXPECT_EQ(ids(doc.frames), (Ids{"F1", "X", "Y", "F2", "F3"}));
  many.undo(doc);
  EXPECT_EQ(ids(doc.frames), (Ids{"F1", "F2", "F3"}));
  EXPECT_FALSE(getCel(doc, "L1", "Y"));
}

TEST(MoveFramesTest, MovesBlocksAndTakesThemBack) {
  struct Case {
    int from, count, to;
    Ids after;
  };
  // Worked through for {1, 2, 2}: taking b and c out of a b c d e leaves a d e, and index 2 of
  // that list lies before e, which gives a d b c e.
  const std::vector<Case> cases = {
      {0, 1, 4, {"b", "c", "d", "e", "a"}},  // `to` counts in the shortened list
      {3, 2, 0, {"d", "e", "a", "b", "c"}}, {1, 2, 2, {"a", "d", "b", "c", "e"}},
      {1, 2, 9, {"a", "d", "e", "b", "c"}},  // past the end appends
      {3, 5, 1, {"a", "d", "e", "b", "c"}},  // only the frames that exist move
      {7, 1, 0, {"a", "b", "c", "d", "e"}},  // nothing at `from`: nothing moves
  };
  for (const auto& c : cases) {
    Document doc;
    for (auto id : {"a", "b", "c", "d", "e"}) doc.frames.push_back(makeFrame(id));
    auto cmd = moveFramesCommand(c.from, c.count, c.to);
    cmd.apply(doc);
    EXPECT_EQ(ids(doc.frames), c.after) << c.from << "," << c.count << "," << c.to;
    // Undo has to use what really moved. For {3, 5, 1} only d and e exist from index 3 on, so two
    // frames go back and not five; for {7, 1, 0} nothing does.
    cmd.undo(doc);
    EXPECT_EQ(ids(doc.frames), (Ids{"a", "b", "c", "d", "e"})) << c.from << "," << c.count;
  }
  Document doc;
  for (auto id : {"a", "b", "c"}) doc.frames.push_back(makeFrame(id));
  auto one = moveFrameCommand(2, 0);
  EXPECT_EQ(one.name, "moveFrame");
  one.apply(doc);
  EXPECT_EQ(ids(doc.frames), (Ids{"c", "a", "b"}));
  one.undo(doc);
  EXPECT_EQ(ids(doc.frames), (Ids{"a", "b", "c"}));
}

TEST_F(Commands, SetFrameLayerOrder) {
  // The before value nullopt means the frame stores no order of its own, which is different from
  // an empty list.
  auto cmd = setFrameLayerOrderCommand("F2", std::nullopt, Ids{"L2", "L1"});
  cmd.apply(doc);
  EXPECT_EQ(doc.frames[1]->layerOrder, (Ids{"L2", "L1"}));
  cmd.undo(doc);
  EXPECT_EQ(doc.frames[1]->layerOrder, std::nullopt);
  // No frame has this id. The call carries no expectation of its own and only has to return
  // normally.
  setFrameLayerOrderCommand("nope", std::nullopt, Ids{}).apply(doc);  // nothing to set
}

TEST_F(Commands, SyncPutsStoredOrdersIntoCanonicalFormAndBack) {
  // The base order becomes L1, L2, L3, so the two-entry orders stored below are both incomplete.
  doc.layers.push_back(makeLayer("L3"));
  doc.frames.push_back(makeFrame("F4"));
  doc.frames[0]->layerOrder = Ids{"L1", "L2"};  // the base order in effect
  doc.frames[1]->layerOrder = Ids{"L3", "L1"};  // partial
  doc.frames[2]->layerOrder = Ids{};            // empty
  // Takes no arguments: the old orders are remembered when apply runs, so the undo on the next
  // line has nothing to put back.
  auto cmd = syncFrameLayerOrdersCommand();
  cmd.undo(doc);  // nothing remembered yet: nothing happens
  EXPECT_EQ(doc.frames[2]->layerOrder, Ids{});
  // Completed with L3, the order L1, L2 equals the base order and is dropped. L3, L1 differs from
  // it, so it stays and gains the missing L2 between its two entries. An empty order counts as
  // none.
  cmd.apply(doc);
  EXPECT_EQ(doc.frames[0]->layerOrder, std::nullopt);
  EXPECT_EQ(doc.frames[1]->layerOrder, (Ids{"L3", "L2", "L1"}));
  EXPECT_EQ(doc.frames[2]->layerOrder, std::nullopt);
  EXPECT_EQ(doc.frames[3]->layerOrder, std::nullopt);
  doc.frames[3]->layerOrder = Ids{"L2"};  // set in place after the sync
  // F5 joins after apply, so the command has no memory of it; undo still clears the order that the
  // next line gives it.
  doc.frames.push_back(makeFrame("F5"));
  doc.frames[4]->layerOrder = Ids{"L2"};
  cmd.undo(doc);
  EXPECT_EQ(doc.frames[0]->layerOrder, (Ids{"L1", "L2"}));
  EXPECT_EQ(doc.frames[1]->layerOrder, (Ids{"L3", "L1"}));
  EXPECT_EQ(doc.frames[2]->layerOrder, Ids{});
  EXPECT_EQ(doc.frames[3]->layerOrder, std::nullopt) << "remembered without an order";
  EXPECT_EQ(doc.frames[4]->layerOrder, std::nullopt) << "nothing was remembered for it";
}

TEST_F(Commands, TweenSpansAreKeptByIdentity) {
  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-1";
  auto add = addTweenSpanCommand(span);
  add.apply(doc);
  // Comparing vectors of shared pointers compares addresses, so this passes only if the very same
  // span was stored.
  EXPECT_EQ(doc.tweens, std::vector<TweenSpanP>{span});
  add.undo(doc);
  EXPECT_TRUE(doc.tweens.empty());

  auto other = std::make_shared<TweenSpan>();
  other->id = "tween-0";
  doc.tweens = {other, span};
  auto remove = removeTweenSpanCommand(span, 1);
  remove.apply(doc);
  EXPECT_EQ(doc.tweens, std::vector<TweenSpanP>{other});
  remove.undo(doc);
  EXPECT_EQ(doc.tweens, (std::vector<TweenSpanP>{other, span}));

  // The copy keeps the id "tween-1", which is what the update command looks up; a different easing
  // makes it a distinct state.
  auto replacement = std::make_shared<TweenSpan>(*span);
  replacement->easing = "easeIn";
  auto update = updateTweenSpanCommand("tween-1", span, replacement);
  update.apply(doc);
  EXPECT_EQ(doc.tweens[1], replacement);
  update.undo(doc);
  EXPECT_EQ(doc.tweens[1], span);
  // No span has this id. Although span itself is in the list, the command searches by id and
  // leaves both entries alone.
  updateTweenSpanCommand("missing", span, replacement).apply(doc);
  EXPECT_EQ(doc.tweens, (std::vector<TweenSpanP>{other, span}));
}

TEST_F(Commands, FrameTags) {
  auto tag = std::make_shared<FrameTag>();
  tag->id = "tag-1";
  tag->name = "walk";
  auto add = addFrameTagCommand(tag);
  add.apply(doc);
  ASSERT_EQ(doc.tags.size(), 1u);
  EXPECT_NE(doc.tags[0], tag) << "adds a copy";
  EXPECT_EQ(*doc.tags[0], *tag);
  // The list holds a copy, so undo cannot find the tag by the caller's pointer.
  add.undo(doc);
  EXPECT_TRUE(doc.tags.empty());

  auto first = std::make_shared<FrameTag>();
  first->id = "tag-0";
  // Stores the caller's records directly, so the remove and update checks below can compare
  // pointers. Unlike add, these two commands put back or install the given record itself.
  doc.tags = {first, tag};
  auto remove = removeFrameTagCommand(first, 0);
  remove.apply(doc);
  EXPECT_EQ(doc.tags, std::vector<FrameTagP>{tag});
  remove.undo(doc);
  EXPECT_EQ(doc.tags, (std::vector<FrameTagP>{first, tag}));

  auto renamed = std::make_shared<FrameTag>(*tag);
  renamed->name = "run";
  auto update = updateFrameTagCommand("tag-1", tag, renamed);
  update.apply(doc);
  EXPECT_EQ(doc.tags[1], renamed);
  update.undo(doc);
  EXPECT_EQ(doc.tags[1], tag);
}

TEST_F(Commands, SetPaletteChangesThePaletteInPlaceAndOnlyTheGivenLists) {
  // Keeps a second handle on the palette object, to prove that the command writes into it and does
  // not replace it.
  auto palette = doc.palette;
  palette->names = PaletteNames{std::nullopt};
  auto colorsOnly = setPaletteCommand({0}, {0, 0xff0000ff});
  colorsOnly.apply(doc);
  EXPECT_EQ(doc.palette, palette) << "views share the palette object";
  EXPECT_EQ(palette->colors, (std::vector<Color>{0, 0xff0000ff}));
  EXPECT_EQ(palette->names, PaletteNames{std::nullopt}) << "names not given: left alone";
  palette->colors[1] = 0x00ff00ff;  // edited in place
  // Undo discards the in-place edit and the next apply must bring back 0xff0000ff from the
  // command's own list, not from whatever the palette held last.
  colorsOnly.undo(doc);
  colorsOnly.apply(doc);
  EXPECT_EQ(palette->colors, (std::vector<Color>{0, 0xff0000ff}));

  // Lists come in before and after pairs: colours, then names, then positions. Positions get
  // nullopt as their before value, so undo skips them and the applied ones remain.
  auto all =
      setPaletteCommand({0}, {0, 1}, PaletteNames{std::nullopt}, PaletteNames{std::nullopt, "red"},
                        std::nullopt, PalettePositions{std::nullopt, Cell{1, 2}});
  all.apply(doc);
  EXPECT_EQ(palette->names, (PaletteNames{std::nullopt, "red"}));
  EXPECT_EQ(palette->positions, (PalettePositions{std::nullopt, Cell{1, 2}}));
  all.undo(doc);
  EXPECT_EQ(palette->colors, (std::vector<Color>{0}));
  EXPECT_EQ(palette->names, PaletteNames{std::nullopt});
  EXPECT_EQ(palette->positions, (PalettePositions{std::nullopt, Cell{1, 2}}))
      << "no before positions were given";
}

TEST_F(Commands, ListCommandsInstallCopies) {
  Ramp ramp{"ramp-1", "r", {1, 2}, RampCycle{}};
  auto ramps = setRampsCommand({}, {ramp});
  ramps.apply(doc);
  // Changes a nested list, and the next line a nested optional. The redo matches ramp only if
  // apply copied both levels.
  doc.ramps[0].indices.push_back(3);
  doc.ramps[0].cycle->stepMs = 999;
  ramps.undo(doc);
  EXPECT_TRUE(doc.ramps.empty());
  ramps.apply(doc);
  EXPECT_EQ(doc.ramps, std::vector<Ramp>{ramp});

  Terrain terrain;
  terrain.id = "terrain-1";
  terrain.cells = {1, 0, 1};
  auto terrains = setTerrainsCommand({}, {terrain}, "paintTerrain");
  EXPECT_EQ(terrains.name, "paintTerrain");
  EXPECT_EQ(setTerrainsCommand({}, {}).name, "setTerrains");
  terrains.apply(doc);
  doc.terrains[0].cells[0] = 9;
  terrains.undo(doc);
  terrains.apply(doc);
  EXPECT_EQ(doc.terrains[0].cells, (Pixels{1, 0, 1}));

  PaletteVariant night{"variant-1", "night", {std::nullopt, 0x000080ff}};
  // The variants are an optional list, so nullopt before means that undo removes the list
  // altogether and does not leave an empty one.
  auto variants = setVariantsCommand(std::nullopt, std::vector<PaletteVariant>{night});
  variants.apply(doc);
  doc.palette->variants->at(0).colors[1] = 1;
  variants.undo(doc);
  EXPECT_EQ(doc.palette->variants, std::nullopt) << "absent before: removed again";
  variants.apply(doc);
  EXPECT_EQ(doc.palette->variants, std::vector<PaletteVariant>{night});
}

TEST_F(Commands, RemovingAndReplacingCels) {
  auto kept = getCel(doc, "L1", "F1");
  auto remove = removeCelsCommand({kept});
  remove.apply(doc);
  EXPECT_FALSE(getCel(doc, "L1", "F1"));
  remove.undo(doc);
  EXPECT_EQ(getCel(doc, "L1", "F1"), kept);

  const auto keysBefore = doc.cels.keys();
  // L3 is not in the layer list. The cel commands work on the cel map alone and do not need the
  // layer to exist.
  auto a = makeCel("L3", "F1");
  auto b = makeCel("L3", "F2");
  auto addOnly = replaceCelsCommand({}, {a, b}, "bakePlacement");
  EXPECT_EQ(addOnly.name, "bakePlacement");
  addOnly.apply(doc);
  EXPECT_EQ(doc.cels.size(), keysBefore.size() + 2);
  addOnly.undo(doc);
  // Compares keys in order, so a leftover cel, a lost one and a moved one would all fail here.
  EXPECT_EQ(doc.cels.keys(), keysBefore) << "exactly the added keys go";

  auto old = getCel(doc, "L2", "F3");
  auto fresh = makeCel("L2", "F3", 5);
  auto swap = replaceCelsCommand({old}, {fresh});
  EXPECT_EQ(swap.name, "replaceCels");
  swap.apply(doc);
  EXPECT_EQ(getCel(doc, "L2", "F3"), fresh);
  swap.undo(doc);
  EXPECT_EQ(getCel(doc, "L2", "F3"), old);
}

TEST_F(Commands, UndoingARemovalRestoresTheCelOrder) {
  const auto keysBefore = doc.cels.keys();
  // Listed out of map order on purpose: these cels stand at positions 3, 0 and 5. Put back in the
  // listed order, L2F1 would go to position 3 of the three cels left and end up behind L2F2.
  const std::vector<CelP> gone = {getCel(doc, "L2", "F1"), getCel(doc, "L1", "F1"),
                                  getCel(doc, "L2", "F3")};
  auto remove = removeCelsCommand(gone);
  for (int round = 0; round < 2; ++round) {  // the redo must remember its own positions
    remove.apply(doc);
    EXPECT_EQ(doc.cels.size(), keysBefore.size() - gone.size());
    remove.undo(doc);
    EXPECT_EQ(doc.cels.keys(), keysBefore) << "round " << round;
    for (const auto& cel : gone) EXPECT_EQ(getCel(doc, cel->layerId, cel->frameId), cel);
  }

  // A cel drawn directly at a removed key after the removal (not an undo step) gives
  // way to the removed one, which goes back to its own place.
  auto first = getCel(doc, "L1", "F1");
  auto clearFirst = removeCelsCommand({first});
  clearFirst.apply(doc);
  ensureCel(doc, "L1", "F1");
  clearFirst.undo(doc);
  EXPECT_EQ(doc.cels.keys(), keysBefore);
  EXPECT_EQ(getCel(doc, "L1", "F1"), first);

  // Cels removed inside a composite come back where they stood even when a later
  // member of the same step changed the map.
  auto added = makeCel("L3", "F1");
  auto step = compositeCommand({removeCelsCommand({getCel(doc, "L1", "F2")}),
                                replaceCelsCommand({}, {added})});
  step.apply(doc);
  // The added L3 cel goes first and the L1F2 cel returns second, so the position remembered for
  // L1F2 still fits the map.
  step.undo(doc);
  EXPECT_EQ(doc.cels.keys(), keysBefore);
}

TEST_F(Commands, UndoingALayerOrFrameDeletionRestoresTheCelOrder) {
  // Holds a function and not a finished command, because a command needs the records of the fresh
  // document that each case builds.
  struct Case {
    const char* what;
    std::function<Command(Document&)> make;
  };
  auto celsOf = [](Document& d, const std::vector<std::pair<std::string, std::string>>& keys) {
    std::vector<CelP> out;
    for (const auto& key : keys) out.push_back(getCel(d, key.first, key.second));
    return out;
  };
  const std::vector<Case> cases = {
      {"deleteLayer",
       [&](Document& d) {
         // The cels are passed in reverse of their map order, and F2 is not passed, so it stays
         // and the two others must return on either side of it.
         return deleteLayerCommand(d.layers[0], 0, celsOf(d, {{"L1", "F3"}, {"L1", "F1"}}));
       }},
      {"deleteFrame",
       [&](Document& d) {
         return deleteFrameCommand(d.frames[1], 1, celsOf(d, {{"L2", "F2"}, {"L1", "F2"}}));
       }},
  };
  for (const auto& c : cases) {
    Document d = sampleDocument();
    const auto keysBefore = d.cels.keys();
    const auto celsBefore = celsOf(d, {{"L1", "F1"}, {"L1", "F2"}, {"L1", "F3"}, {"L2", "F2"}});
    auto command = c.make(d);
    for (int round = 0; round < 2; ++round) {
      command.apply(d);
      // Guards the check after undo: an apply that removed nothing would leave the keys in order
      // and pass it for free.
      EXPECT_LT(d.cels.size(), keysBefore.size()) << c.what;
      command.undo(d);
      EXPECT_EQ(d.cels.keys(), keysBefore) << c.what << " round " << round;
      EXPECT_EQ(celsOf(d, {{"L1", "F1"}, {"L1", "F2"}, {"L1", "F3"}, {"L2", "F2"}}), celsBefore)
          << c.what << ": the same records come back";
    }
  }
}

TEST_F(Commands, ReplacingACelKeepsItsPlaceInTheCelOrder) {
  const auto keysBefore = doc.cels.keys();
  auto old = getCel(doc, "L1", "F2");
  auto fresh = makeCel("L1", "F2", 5);
  auto swap = replaceCelsCommand({old}, {fresh});
  swap.apply(doc);
  EXPECT_EQ(doc.cels.keys(), keysBefore) << "the new cel takes the old one's place";
  EXPECT_EQ(getCel(doc, "L1", "F2"), fresh);
  swap.undo(doc);
  EXPECT_EQ(doc.cels.keys(), keysBefore);
  EXPECT_EQ(getCel(doc, "L1", "F2"), old);

  // Some keys replaced, some only removed, one new: the replaced key stays put, the
  // new one goes at the end, and undo restores every removed cel to its place.
  const std::vector<CelP> before = {getCel(doc, "L2", "F1"), getCel(doc, "L1", "F1"),
                                    getCel(doc, "L1", "F3")};
  auto merged = makeCel("L1", "F3", 7);
  auto added = makeCel("L3", "F1");
  // Six cels lose L1F1 and L2F1, L1F3 is swapped in place and L3F1 is new, so five keys remain
  // with L3F1 last.
  auto merge = replaceCelsCommand(before, {merged, added}, "mergeLayers");
  for (int round = 0; round < 2; ++round) {
    merge.apply(doc);
    EXPECT_EQ(doc.cels.keys(), (Ids{celKey("L1", "F2"), celKey("L1", "F3"), celKey("L2", "F2"),
                                    celKey("L2", "F3"), celKey("L3", "F1")}))
        << "round " << round;
    EXPECT_EQ(getCel(doc, "L1", "F3"), merged);
    merge.undo(doc);
    EXPECT_EQ(doc.cels.keys(), keysBefore) << "round " << round;
    for (const auto& cel : before) EXPECT_EQ(getCel(doc, cel->layerId, cel->frameId), cel);
    EXPECT_FALSE(getCel(doc, "L3", "F1"));
  }
}

TEST_F(Commands, CompositeUndoesItsMembersNewestFirst) {
  std::vector<std::string> log;
  auto step = [&](const std::string& id) {
    // The id is captured by value because the parameter is gone once step returns. The log is
    // captured by reference and must outlive the commands, which its earlier declaration ensures.
    return Command{id, [&log, id](Document&, LayerStack&) { log.push_back("do " + id); },
                   [&log, id](Document&, LayerStack&) { log.push_back("undo " + id); }, false, std::nullopt};
  };
  auto composite = compositeCommand({step("a"), step("b"), step("c")});
  EXPECT_EQ(composite.name, "composite");
  composite.apply(doc);
  composite.undo(doc);
  EXPECT_EQ(log, (Ids{"do a", "do b", "do c", "undo c", "undo b", "undo a"}));
  EXPECT_EQ(compositeCommand({}, "removePaletteColor").name, "removePaletteColor");
}

TEST_F(Commands, AlreadyAppliedSkipsOnlyTheFirstApply) {
  auto cmd = alreadyAppliedCommand(addLayerCommand(makeLayer("L3"), {}, 2));
  EXPECT_EQ(cmd.name, "addLayer");
  cmd.apply(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L1", "L2"})) << "the change was made while building it";
  // This L3 is another object than the one inside the command, so the undo below has to recognise
  // the layer by id.
  doc.layers.push_back(makeLayer("L3"));  // ...like this
  cmd.undo(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L1", "L2"}));
  cmd.apply(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L1", "L2", "L3"}));

  auto undoneFirst = alreadyAppliedCommand(swapLayersCommand(0, 1));
  // Swaps the first two layers, giving L2, L1, L3. The apply that follows must really run to swap
  // them back; if it were still skipped, that order would remain.
  undoneFirst.undo(doc);  // taken back before it was ever run
  undoneFirst.apply(doc);
  EXPECT_EQ(ids(doc.layers), (Ids{"L1", "L2", "L3"})) << "undo ended the skip";
}

TEST_F(Commands, PartsAddRenameAndDrop) {
  auto part = std::make_shared<Clip>();
  part->id = "clip-1";
  part->name = "Hat";
  auto add = addClipCommand(part);
  add.apply(doc);
  EXPECT_EQ(doc.clips, std::vector<ClipP>{part});

  auto rename = renameClipCommand("clip-1", "Cap");
  rename.apply(doc);
  // The document holds the same record as part, so the rename, done in place, shows through the
  // local pointer.
  EXPECT_EQ(part->name, "Cap");
  rename.undo(doc);
  EXPECT_EQ(part->name, "Hat");

  add.undo(doc);
  EXPECT_TRUE(doc.clips.empty());
  auto missing = renameClipCommand("clip-1", "X");
  missing.apply(doc);  // nothing to rename, nothing remembered
  add.apply(doc);
  // The clip is back by now, but the command found none when it was applied. Undo must therefore
  // write no name at all.
  missing.undo(doc);
  EXPECT_EQ(part->name, "Hat");
}

TEST(DropUnreferencedClipsTest, DroppedPartsReturnToTheirPositions) {
  const std::vector<std::pair<Ids, Ids>> cases = {
      {{"p0", "p2"}, {"p0", "p2"}},  // drops positions 1 and 3
      {{"p0", "p3"}, {"p0", "p3"}},  // drops positions 1 and 2
      {{}, {}},
  };
  for (const auto& [placed, kept] : cases) {
    Document doc;
    std::vector<ClipP> parts;
    for (auto id : {"p0", "p1", "p2", "p3"}) {
      auto c = std::make_shared<Clip>();
      c->id = id;
      parts.push_back(c);
    }
    doc.clips = parts;
    // A clip counts as referenced when a layer's placement carries its id, so each id in placed
    // gets one such layer. With no placements, all four clips are dropped.
    for (const auto& id : placed) {
      auto l = makeLayer("place-" + id);
      l->kind = LayerKind::Clip;
      l->placement = Placement{};
      l->placement->clipId = id;
      doc.layers.push_back(l);
    }
    auto drop = dropUnreferencedClipsCommand();
    drop.apply(doc);
    EXPECT_EQ(ids(doc.clips), kept);
    // For the first case p1 returns to position 1 and p3 to position 3; the comparison after it is
    // by pointer, so recreated clips would fail.
    drop.undo(doc);
    EXPECT_EQ(doc.clips, parts) << "the same records at their old positions";
    drop.apply(doc);
    EXPECT_EQ(ids(doc.clips), kept);
  }
}

TEST_F(Commands, CopiesOfACommandShareItsState) {
  // Built before the clip is in the document: the id is looked up when the command runs, not when
  // it is made.
  auto rename = renameClipCommand("clip-1", "Cap");
  auto part = std::make_shared<Clip>();
  part->id = "clip-1";
  part->name = "Hat";
  doc.clips.push_back(part);
  rename.apply(doc);
  // The old name "Hat" was remembered while the original was applied, and undo through the copy
  // has to find it.
  Command copy = rename;
  copy.undo(doc);
  EXPECT_EQ(part->name, "Hat");
}
