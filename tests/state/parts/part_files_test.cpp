// The names parts take from files and give to them, and a new part's default name.

#include "editor/state/parts/part_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/document_builder.h"

using namespace dad;

namespace {

// Both slash kinds separate folders on any platform, and only the last extension is cut, so
// run.v2.quv keeps its v2. A name that is all extension leaves nothing and becomes "part".
TEST(PartFiles, NamesComeFromTheFileNameAndGoBackSafe) {
  struct Case {
    std::string path, name;
  } from[] = {
      {"/home/me/hero.quv", "hero"},
      {"C:\\art\\walk cycle.fenru", "walk cycle"},
      {"mixed/dir\\run.v2.quv", "run.v2"},
      {"/home/me/.quv", "part"},
      {"", "part"},
  };
  for (const Case& c : from) EXPECT_EQ(partNameFromPath(c.path), c.name) << c.path;

  struct Out {
    std::string name, file;
  } to[] = {{"walk", "walk.quv"}, {"a/b:c", "a_b_c.quv"}, {"   ", "part.quv"}, {"", "part.quv"}};
  // A slash or colon becomes an underscore, one for one, and a blank name falls back to "part".
  for (const Out& c : to) EXPECT_EQ(partFileName(c.name), c.file) << c.name;
}

TEST(PartFiles, DefaultNameIsTheTopmostLayersUniqueAmongParts) {
  // Layers are listed from bottom to top, so L2 lies above L1 in whatever order the ids are given.
  Document doc = test::emptyDocument(4, 4);
  test::addFrames(doc, {"F1"});
  test::addLayer(doc, "L1", "Layer 1");
  test::addLayer(doc, "L2", "Hero");
  test::addLayer(doc, "L3", "Tree");
  test::addClip(doc, "clip-1", "Tree", 2, 2);

  EXPECT_EQ(defaultPartName(doc, {"L2", "L1"}, "symbol"), "Hero") << "the topmost chosen layer, not the first";
  EXPECT_EQ(defaultPartName(doc, {"L1", "L3"}, "symbol"), "Tree 2") << "a taken part name gets a number";
  EXPECT_EQ(defaultPartName(doc, {"L1"}, "symbol"), "symbol 1") << "a default layer name takes the word";
  // An id that matches no layer is no error; the name falls back to the given word with a number.
  EXPECT_EQ(defaultPartName(doc, {"gone"}, "symbol"), "symbol 1");
}

}  // namespace
