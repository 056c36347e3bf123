/*
 * Checks two helpers that turn layer and frame ids into work lists: one names the cels of a layer
 * and frame range so that a linked image comes up once, the other lists the layers that are not
 * groups. Each test builds a small document and compares whole vectors, so order counts as much as
 * content.
 */
#include "editor/state/tools/cel_ranges.h"

#include <gtest/gtest.h>

#include "tests/support/document_builder.h"

using namespace dad;
using namespace dad::test;

namespace {

// Two layers over frames f1..f3 (timeline order); layer a's cel at f3 is linked to
// its cel at f1, layer b has no cel at f2.
Document rangeDocument() {
  Document doc = emptyDocument(2, 2);
  addLayer(doc, "a", "A");
  addLayer(doc, "b", "B");
  addFrames(doc, {"f1", "f2", "f3"});
  putBlankCel(doc, "a", "f1");
  putBlankCel(doc, "a", "f2");
  linkCel(doc, "a", "f1", "f3");
  putBlankCel(doc, "b", "f1");
  putBlankCel(doc, "b", "f3");
  return doc;
}

}  // namespace

TEST(UniqueCels, ListsLayersInGivenOrderFramesInTimelineOrderImagesOnce) {
  const Document doc = rangeDocument();
  struct Case {
    const char* name;
    std::vector<std::string> layers;
    std::vector<std::string> frames;
    std::vector<CelRef> expected;
  };
  // Which of two linked cels is named depends on the range: with f1 and f3 both asked for, the
  // earlier f1 stands for the shared image, but over {f3, f2} nothing else shows it, so f3 itself
  // must be listed.
  const std::vector<Case> cases = {
      {"frames given backwards come in timeline order; the linked cel once",
       {"a"},
       {"f3", "f2", "f1"},
       {{"a", "f1"}, {"a", "f2"}}},
      {"layers in the given order, a missing cel skipped",
       {"b", "a"},
       {"f1", "f2", "f3"},
       {{"b", "f1"}, {"b", "f3"}, {"a", "f1"}, {"a", "f2"}}},
      {"a linked cel whose partner lies outside the range is kept",
       {"a"},
       {"f3", "f2"},
       {{"a", "f2"}, {"a", "f3"}}},
      {"unknown ids and repeats add nothing",
       {"zz", "a", "a"},
       {"f9", "f2", "f2"},
       {{"a", "f2"}}},
      {"nothing asked", {}, {"f1"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(uniqueCels(doc, c.layers, c.frames), c.expected) << c.name;
}

TEST(ImageLayerIds, LeavesOutGroupsOnly) {
  Document doc = emptyDocument(2, 2);
  addLayer(doc, "g", "G", LayerKind::Group);
  addLayer(doc, "a", "A", LayerKind::Image, "g");
  addLayer(doc, "p", "P", LayerKind::Clip);
  addLayer(doc, "inner", "Inner", LayerKind::Group, "g");
  // Layer a stays although its parent g is left out, and p stays although it is a Clip layer.
  const std::vector<std::string> expected = {"a", "p"};
  EXPECT_EQ(imageLayerIds(doc.layers), expected);
  EXPECT_TRUE(imageLayerIds({}).empty());
}
