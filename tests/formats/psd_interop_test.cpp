// PSD files that other programs wrote: ag-psd (through node) and ImageMagick make them
// at test time; the import reads their layers, groups, masks, animation and refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/core/colour/color.h"
#include "editor/core/model/labels.h"
#include "editor/core/render/composite.h"
#include "editor/formats/psd/psd_import.h"

namespace dad {
namespace {

namespace fs = std::filesystem;

// Imports PSD files made by separate command-line tools and checks the resulting documents. Each
// test owns a Scratch directory: a child process writes the files there, read loads one into
// memory, and importPsd turns it into a document that find, pixelsOf and reported then examine.
// The directory is deleted when the Scratch is destroyed, so files must be written and read within
// the test. When a tool is not installed its tests are skipped, but a tool that is present and
// fails makes them fail.
struct Scratch {
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() / newId("psd-interop");
    fs::create_directories(dir);
  }
  ~Scratch() {
    // The overload with an error code is used because the other one throws, and an exception
    // leaving a destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  PsdBytes read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    // Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives
    // an empty buffer, which then shows up as a failed import.
    return PsdBytes(std::istreambuf_iterator<char>(in), {});
  }
};

// The redirect silences the tool's normal and error output, so only the exit status tells whether
// it worked; zero counts as success.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Gives the first match, or null when no layer has the name. The pointer is valid only while the
// document keeps that layer.
const Layer* find(const Document& doc, const std::string& name) {
  for (const LayerP& l : doc.layers) {
    if (l->name == name) return l.get();
  }
  return nullptr;
}

bool reported(const ImportResult& r, const ImportReportItem& item) {
  return std::find(r.report.begin(), r.report.end(), item) != r.report.end();
}

// The layer's own pixels at the frame, as RGBA.
Pixels pixelsOf(const Document& doc, const Layer& layer, std::size_t frame) {
  Document one = doc;
  one.layers = {std::make_shared<Layer>(layer)};
  // The group is not part of the one-layer copy, so the link is cleared, and the layer is shown
  // even if it was hidden.
  one.layers[0]->parentId.reset();
  one.layers[0]->visible = true;
  return flattenFrameRgba(one, doc.frames[frame]->id);
}

class AgPsd : public ::testing::Test {
 protected:
  // Runs before each test, since every test gets its own fixture and so its own directory. A skip
  // here also keeps the test body from running.
  void SetUp() override {
    const std::string script = std::string(DAD_INTEROP) + "/psd_fixtures.js";
    if (!fs::exists(std::string(DAD_INTEROP) + "/node_modules/ag-psd")) GTEST_SKIP() << "ag-psd is not installed";
    // NODE_PATH lets the script find the installed module, and the directory passed as its
    // argument is where the tests look for the files.
    ASSERT_TRUE(run("NODE_PATH=" + std::string(DAD_INTEROP) + "/node_modules node " + script + " " + scratch.dir.string()));
  }
  Scratch scratch;
};

TEST_F(AgPsd, LayersGroupsMasksAndBlendModes) {
  const ImportResult r = importPsd(scratch.read("layers.psd"));
  ASSERT_TRUE(r.ok) << r.error << ": " << r.detail;
  const Document& doc = *r.doc;
  std::vector<std::string> names;
  for (const LayerP& l : doc.layers) names.push_back(l->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Back", "Folder", "Inner", "Clip", "Off", "Multiply", "Masked"}));
  const Layer& back = *find(doc, "Back");
  EXPECT_NEAR(back.opacity, 0.5, 1.0 / 255);
  EXPECT_EQ(back.label, std::string(*labelColor("green")));
  EXPECT_TRUE(find(doc, "Folder")->collapsed);
  EXPECT_EQ(find(doc, "Inner")->parentId, find(doc, "Folder")->id);
  EXPECT_TRUE(find(doc, "Clip")->clipped);
  EXPECT_FALSE(find(doc, "Off")->visible);
  EXPECT_FALSE(find(doc, "Masked")->clipped);
  EXPECT_EQ(find(doc, "Masked")->kind, LayerKind::Image);

  const Pixels inner = pixelsOf(doc, *find(doc, "Inner"), 0);
  EXPECT_EQ(rgbaHexAt(inner, 0), "transparent");
  // Pixels are numbered row by row on a canvas six wide, so (1, 1) is 1 x 6 + 1 = 7.
  EXPECT_EQ(rgbaHexAt(inner, 7), "#0000ff");  // (1, 1)
  const Pixels masked = pixelsOf(doc, *find(doc, "Masked"), 0);
  EXPECT_EQ(rgbaHexAt(masked, 2), "transparent");
  EXPECT_EQ(rgbaHexAt(masked, 3), "#ffffff");

  EXPECT_TRUE(reported(r, {.kind = "normalizedBlend", .name = "Multiply", .blendMode = "multiply"}));
  EXPECT_TRUE(reported(r, {.kind = "flattenedGroup", .name = "Masked", .childCount = 1}));
  EXPECT_TRUE(reported(r, {.kind = "clippingIgnored", .name = "Masked"}));

  const std::optional<PsdInfo> info = psdInfo(scratch.read("layers.psd"));
  ASSERT_TRUE(info);
  // Seven layers were imported, but Folder is a group and is not counted; Masked contributes its
  // single child image.
  EXPECT_EQ(info->layerCount, 6);
  EXPECT_EQ(info->frameCount, 1);
}

TEST_F(AgPsd, FrameAnimationWithVisibilityOffsetsAndFolding) {
  const ImportResult r = importPsd(scratch.read("anim.psd"));
  ASSERT_TRUE(r.ok) << r.error << ": " << r.detail;
  const Document& doc = *r.doc;
  ASSERT_EQ(doc.frames.size(), 3u);
  EXPECT_EQ(doc.frames[0]->durationMs, 100);
  EXPECT_EQ(doc.frames[2]->durationMs, 300);
  // The third layer is gone because B's picture now sits in A: red on frame 0, blue on frame 1,
  // and no cel on frame 2, where neither was shown.
  ASSERT_EQ(doc.layers.size(), 2u);  // A and B, shown on different frames, became one
  const Layer& a = *find(doc, "A");
  EXPECT_EQ(rgbaHexAt(pixelsOf(doc, a, 0), 0), "#ff0000");
  EXPECT_EQ(rgbaHexAt(pixelsOf(doc, a, 1), 1), "#0000ff");
  EXPECT_FALSE(getCel(doc, a.id, doc.frames[2]->id));
  const Layer& hop = *find(doc, "Hop");
  EXPECT_EQ(rgbaHexAt(pixelsOf(doc, hop, 1), 2), "#00ff00");
  // The offset on the last frame moves the green pixel from index 2 to index 3, so the old place
  // must be empty as well.
  EXPECT_EQ(rgbaHexAt(pixelsOf(doc, hop, 2), 2), "transparent");
  EXPECT_EQ(rgbaHexAt(pixelsOf(doc, hop, 2), 3), "#00ff00");
  EXPECT_TRUE(reported(r, {.kind = "foldedAnimation", .name = "A", .layerCount = 2}));
  EXPECT_TRUE(reported(r, {.kind = "frameOpacityDropped", .name = "Hop"}));
  EXPECT_EQ(psdInfo(scratch.read("anim.psd"))->frameCount, 3);
}

TEST(ImageMagickPsd, LayeredFilesAndTheFormatsThatAreRefused) {
  if (!fs::exists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
  Scratch scratch;
  const std::string at = scratch.dir.string() + "/";
  ASSERT_TRUE(run("/usr/bin/convert -size 4x4 xc:red -label Sky -size 4x4 xc:blue -label Sun "
                  "\\( -size 2x2 xc:yellow -repage +1+1 \\) -depth 8 " + at + "layers.psd"));
  ASSERT_TRUE(run("/usr/bin/convert -size 4x4 xc:red -depth 16 " + at + "deep.psd"));
  ASSERT_TRUE(run("/usr/bin/convert -size 4x4 xc:red -colorspace CMYK -depth 8 " + at + "cmyk.psd"));

  const ImportResult layers = importPsd(scratch.read("layers.psd"));
  ASSERT_TRUE(layers.ok) << layers.error << ": " << layers.detail;
  // ImageMagick writes the first image as the merged picture and only the following ones as
  // layers, so three inputs give two layers. That is also why composite mode finds red, although
  // the layers are blue and yellow.
  ASSERT_EQ(layers.doc->layers.size(), 2u);
  EXPECT_EQ(layers.doc->layers[0]->name, "Sky");
  EXPECT_EQ(layers.doc->layers[1]->name, "Sun");
  const Pixels sun = pixelsOf(*layers.doc, *layers.doc->layers[1], 0);
  EXPECT_EQ(rgbaHexAt(sun, 0), "transparent");
  // The 2 x 2 yellow square starts at (1, 1), which is index 1 x 4 + 1 = 5 on this canvas; index 0
  // lies outside it.
  EXPECT_EQ(rgbaHexAt(sun, 5), "#ffff00");
  const ImportResult merged = importPsd(scratch.read("layers.psd"), {.mode = "composite"});
  ASSERT_TRUE(merged.ok);
  EXPECT_EQ(rgbaHexAt(flattenFrameRgba(*merged.doc, merged.doc->frames[0]->id), 0), "#ff0000");

  const ImportResult deep = importPsd(scratch.read("deep.psd"));
  EXPECT_EQ(deep.error, "unsupportedFormat");
  EXPECT_EQ(deep.detail, "16-bit");
  const ImportResult cmyk = importPsd(scratch.read("cmyk.psd"));
  EXPECT_EQ(cmyk.error, "unsupportedFormat");
  EXPECT_EQ(cmyk.detail, "colorMode 4");
}

}  // namespace
}  // namespace dad
