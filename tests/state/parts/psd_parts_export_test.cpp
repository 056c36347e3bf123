// The PSD export of a document with parts: where the choices start, which rows a bake
// blocks, keeping the choices on the parts as one undo step, and the file written.
#include "editor/state/parts/psd_parts_export.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/formats/psd/psd_reader.h"
#include "editor/state/editing_state.h"
#include "editor/state/files/file_io.h"
#include "tests/state/editing_state_fixture.h"
#include "tests/state/fake_host.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace psd_parts_export_test {

// Only the part and its range are set; the remaining members keep the defaults of Placement.
Placement placing(const std::string& clipId, const std::string& from, const std::string& to) {
  Placement p;
  p.clipId = clipId;
  p.fromFrameId = from;
  p.toFrameId = to;
  return p;
}

// "Eye" placed on the canvas over a background; the part has an iris and a lid, and
// itself places "Glint". "Hat" is placed beside it.
Document partsDocument() {
  // The layer order matters to the export test, which expects Background, Eye and Hat from bottom
  // to top, and Iris, Lid and Glint inside the eye.
  Document doc = test::emptyDocument(4, 4);
  test::addFrames(doc, {"F1", "F2"});
  test::addLayer(doc, "bg", "Background");
  test::putCel(doc, "bg", "F1", test::rowPixels({"1111", "1111", "1111", "1111"}));
  test::linkCel(doc, "bg", "F1", "F2");
  test::addLayer(doc, "P", "Eye", LayerKind::Clip)->placement = placing("clip-eye", "F1", "F2");
  test::addLayer(doc, "H", "Hat", LayerKind::Clip)->placement = placing("clip-hat", "F1", "F2");

  ClipP eye = test::addClip(doc, "clip-eye", "Eye", 4, 4);
  test::addFrames(*eye, {"E1"});
  test::addLayer(*eye, "iris", "Iris");
  test::putCel(*eye, "iris", "E1", test::rowPixels({"....", ".22.", ".22.", "...."}));
  test::addLayer(*eye, "lid", "Lid");
  test::putCel(*eye, "lid", "E1", test::rowPixels({"3333", "....", "....", "...."}));
  test::addLayer(*eye, "G", "Glint", LayerKind::Clip)->placement = placing("clip-glint", "E1", "E1");

  ClipP glint = test::addClip(doc, "clip-glint", "Glint", 4, 4);
  test::addFrames(*glint, {"G1"});
  test::addLayer(*glint, "dot", "Dot");
  test::putCel(*glint, "dot", "G1", test::rowPixels({"....", "..4.", "....", "...."}));

  ClipP hat = test::addClip(doc, "clip-hat", "Hat", 4, 4);
  test::addFrames(*hat, {"T1"});
  test::addLayer(*hat, "brim", "Brim");
  test::putCel(*hat, "brim", "T1", test::rowPixels({"5555", "....", "....", "...."}));
  return doc;
}

// The depth alone carries the nesting: a row lies inside the nearest row above it that has a
// smaller depth.
PartRow row(const std::string& id, int depth) {
  PartRow r;
  r.id = id;
  r.depth = depth;
  return r;
}

std::vector<std::string> blockedIds(const std::vector<PartRow>& rows) {
  std::vector<std::string> ids;
  for (const PartRow& r : rows)
    if (r.blockedReason) ids.push_back(r.id);
  return ids;
}

// Each row gets a choice, even one whose part is not in the document. A missing or unknown mode
// becomes explode, so only clip-glint starts as bake.
TEST(PsdPartsExport, ChoicesStartFromTheStoredModes) {
  Document doc = partsDocument();
  findClip(doc, "clip-glint")->exportMode = "bake";
  findClip(doc, "clip-hat")->exportMode = "flatten";  // not a mode: explodes
  const std::vector<PartRow> rows = {row("clip-eye", 0), row("clip-glint", 1), row("clip-hat", 0), row("gone", 0)};
  EXPECT_EQ(storedPartChoices(doc, rows), (PsdPartChoices{{"clip-eye", "explode"},
                                                          {"clip-glint", "bake"},
                                                          {"clip-hat", "explode"},
                                                          {"gone", "explode"}}));
  // A document with two frames starts with the animation; with a single frame there is only the
  // current one to write.
  EXPECT_EQ(initialPsdFrames(2), "animation");
  EXPECT_EQ(initialPsdFrames(1), "current");
}

TEST(PsdPartsExport, ABakeBlocksEveryRowNestedUnderIt) {
  // outer > inner > deep, and side beside them.
  const std::vector<PartRow> rows = {row("outer", 0), row("inner", 1), row("deep", 2), row("side", 0)};
  // The flips below start from here, so an id named once ends as bake and an id named twice is
  // back at explode.
  const PsdPartChoices explodeAll = {{"outer", "explode"}, {"inner", "explode"}, {"deep", "explode"}, {"side", "explode"}};
  struct Case {
    std::vector<std::string> flips;
    std::vector<std::string> blocked;
  } cases[] = {
      {{}, {}},
      {{"outer"}, {"inner", "deep"}},
      {{"inner"}, {"deep"}},
      {{"deep"}, {}},
      {{"side"}, {}},
      {{"outer", "inner"}, {"inner", "deep"}},
      {{"outer", "outer"}, {}},  // back to explode frees them
      {{"inner", "outer", "outer"}, {"deep"}},
      {{"missing"}, {}},
  };
  // The flips run in order, each on the result of the one before. A blocked row keeps its own
  // choice: in inner, outer, outer the last flip frees inner, but inner is still baked and so deep
  // stays blocked.
  for (const Case& c : cases) {
    PsdPartChoices choices = explodeAll;
    std::string name;
    for (const std::string& id : c.flips) {
      choices = flipPart(std::move(choices), id);
      name += id + " ";
    }
    const std::vector<PartRow> shown = rowsBlockedByBake(rows, choices, "baked with parent");
    EXPECT_EQ(blockedIds(shown), c.blocked) << name;
    for (const PartRow& r : shown)
      if (r.blockedReason) EXPECT_EQ(*r.blockedReason, "baked with parent");
  }
  // An id without a choice is ignored and no entry is added for it.
  EXPECT_EQ(flipPart(explodeAll, "missing"), explodeAll);

  // A row blocked before is freed again when the rows are shown anew.
  std::vector<PartRow> stale = rows;
  // The old reason has to be cleared, not just left alone, or a row would stay blocked after its
  // parent went back to explode.
  stale[1].blockedReason = "old";
  EXPECT_EQ(blockedIds(rowsBlockedByBake(stale, explodeAll, "x")), std::vector<std::string>{});
}

// Attaches an editor with the parts document before each test, so that storing choices goes
// through a real undo history. modeOf reads through the looked-up part, which therefore has to
// exist.
struct StoredChoices : ::testing::Test {
  test::EditingFixture f;
  void SetUp() override { f.s().attachEditor(std::make_shared<Editor>(partsDocument()), std::nullopt); }
  std::optional<std::string> modeOf(const std::string& clipId) { return findClip(f.doc(), clipId)->exportMode; }
};

TEST_F(StoredChoices, DifferencesAreKeptAsOneUndoStep) {
  // Written straight into the document, so it adds no undo step and serves as the state that undo
  // has to bring back.
  findClip(f.doc(), "clip-glint")->exportMode = "bake";
  const std::size_t before = f.steps();
  // The eye goes from no mode to bake and the glint from bake to explode; the hat already
  // explodes. Two parts change, and both go into a single step.
  const PsdPartChoices choices = {{"clip-eye", "bake"}, {"clip-glint", "explode"}, {"clip-hat", "explode"}};
  EXPECT_TRUE(storePartChoices(f.s(), choices));
  EXPECT_EQ(f.steps(), before + 1);
  EXPECT_EQ(modeOf("clip-eye"), "bake");
  EXPECT_EQ(modeOf("clip-glint"), std::nullopt) << "explode is kept as no mode";
  EXPECT_EQ(modeOf("clip-hat"), std::nullopt);

  EXPECT_FALSE(storePartChoices(f.s(), choices)) << "nothing differs now";
  EXPECT_EQ(f.steps(), before + 1);

  // One undo brings both parts back, the glint's bake included.
  f.s().undo();
  EXPECT_EQ(modeOf("clip-eye"), std::nullopt);
  EXPECT_EQ(modeOf("clip-glint"), "bake");
  f.s().redo();
  EXPECT_EQ(modeOf("clip-eye"), "bake");
}

// The stored flatten already counts as explode, so choosing explode is no difference and the odd
// text stays in place. The missing part is passed over even though it asks for bake. With nothing
// to change, no step is made.
TEST_F(StoredChoices, AnUnknownModeCountsAsExplodeAndAGonePartIsSkipped) {
  findClip(f.doc(), "clip-hat")->exportMode = "flatten";
  const std::size_t before = f.steps();
  EXPECT_FALSE(storePartChoices(f.s(), {{"clip-hat", "explode"}, {"clip-gone", "bake"}}));
  EXPECT_EQ(f.steps(), before);
  EXPECT_EQ(modeOf("clip-hat"), "flatten");
}

TEST(PsdPartsExport, TheWriterGetsTheFrameTheModeAndTheChoices) {
  Document doc = partsDocument();
  findClip(doc, "clip-hat")->exportMode = "bake";
  // parts is a function asked with a part id. The choice made for the export comes first, then the
  // mode stored on the part, then explode: the eye, the hat and the glint each take one of these
  // ways.
  const PsdEncodeOptions options = psdPartsOptions(doc, "F2", {"groups", {{"clip-eye", "bake"}}});
  EXPECT_EQ(options.frameId, "F2");
  EXPECT_EQ(options.frames, "groups");
  ASSERT_TRUE(options.parts);
  EXPECT_EQ(options.parts("clip-eye"), "bake");
  EXPECT_EQ(options.parts("clip-hat"), "bake") << "a part not chosen keeps its stored mode";
  EXPECT_EQ(options.parts("clip-glint"), "explode");
}

// A trailing slash marks a record that has children, so a group and a flat layer of the same name
// can be told apart.
std::vector<std::string> names(const std::vector<PsdLayerRecord>& records) {
  std::vector<std::string> out;
  for (const PsdLayerRecord& r : records) out.push_back(r.name + (r.children ? "/" : ""));
  return out;
}

TEST_F(StoredChoices, TheExportWritesTheFileWithTheChoicesAndKeepsThem) {
  test::FakeHost host;
  FileIo io{FileIoContext{host.services(), {}, {}, {}, {}}};
  // The modes are checked before the save dialog is answered, because the choices are stored on
  // the parts first and do not depend on a file being written.
  exportChosenPsd(io, f.s(), {"current", {{"clip-eye", "explode"}, {"clip-glint", "bake"}, {"clip-hat", "bake"}}});
  EXPECT_EQ(modeOf("clip-glint"), "bake");
  EXPECT_EQ(modeOf("clip-hat"), "bake");
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialog().kind, "save");
  EXPECT_EQ(host.dialog().defaultPath, "untitled.psd");
  // Nothing is written until the dialog is answered; the answer supplies the path for the one
  // write.
  host.answer("/out/eye.psd");
  ASSERT_EQ(host.writes, std::vector<std::string>{"/out/eye.psd"});

  const std::string& bytes = host.files["/out/eye.psd"];
  // The fake host keeps the file as a string, while the reader wants unsigned bytes. Reading the
  // file back checks its real structure instead of the options passed to the writer.
  auto psd = readPsd(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(psd) << psd.error();
  // The exploded eye comes back as a group and the baked hat as one plain layer.
  EXPECT_EQ(names(psd->children), (std::vector<std::string>{"Background", "Eye/", "Hat"}));
  EXPECT_EQ(names(*psd->children[1].children), (std::vector<std::string>{"Iris", "Lid", "Glint"}))
      << "the eye is exploded, the glint inside it baked";
  EXPECT_FALSE(psd->animations) << "one frame was asked for";

  // A cancelled save dialog writes nothing, but the choices are kept all the same.
  exportChosenPsd(io, f.s(), {"animation", {{"clip-eye", "bake"}}});
  // Checked while the dialog is still open: the mode is already stored, so the cancel that follows
  // has nothing to take back.
  EXPECT_EQ(modeOf("clip-eye"), "bake");
  host.cancel();
  // The one write is that of the first export. Cancelling counts as a normal end, so nothing is
  // logged either.
  EXPECT_EQ(host.writes.size(), 1u);
  EXPECT_TRUE(host.logged.empty());
}

}  // namespace psd_parts_export_test
}  // namespace dad
