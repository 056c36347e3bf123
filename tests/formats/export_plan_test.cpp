/*
 * Tests how an export recipe becomes a plan: a list of entries with their paths, plus warnings, a
 * unit count and any path collision. Planning settles names and splits, and each entry makes its
 * output only when render() is called, so a plan can look fine and still fail there. Most tests
 * build a small document with Fixture, plan a recipe and compare paths and warnings, then render
 * where the content matters. The last test covers the rules for target paths given by a caller.
 */
#include "editor/formats/export/export_plan.h"

#include <gtest/gtest.h>

#include "editor/formats/export/sprite_sheet.h"

namespace dad {
namespace {

using Paths = std::vector<std::string>;

struct Fixture {
  Document doc = createDocument(2, 2);
  // Layers and cels from createDocument are cleared so that each test sees only what it adds.
  // Frames are kept and topped up to the wanted number.
  Fixture(int frames = 1) {
    doc.layers.clear();
    doc.cels = CelMap();
    while (static_cast<int>(doc.frames.size()) < frames) {
      auto f = std::make_shared<Frame>();
      f->id = newId("frame");
      doc.frames.push_back(f);
    }
  }
  LayerP layer(const std::string& name, bool visible = true, std::optional<std::string> parent = {},
               LayerKind kind = LayerKind::Image) {
    auto l = std::make_shared<Layer>();
    l->id = newId("layer");
    l->name = name;
    l->visible = visible;
    l->parentId = parent;
    l->kind = kind;
    doc.layers.push_back(l);
    return l;
  }
  void tag(const std::string& name, int from, int to) {
    auto t = std::make_shared<FrameTag>();
    t->id = newId("tag");
    t->name = name;
    // Tags hold frame ids, not positions, so a tag can outlive the frame it names; one test below
    // relies on that.
    t->fromFrameId = doc.frames[static_cast<std::size_t>(from)]->id;
    t->toFrameId = doc.frames[static_cast<std::size_t>(to)]->id;
    doc.tags.push_back(t);
  }
  // "hero" is the document title, which is where the paths in these tests get their name.
  ExportPlan plan(ExportRecipe recipe) const { return planRecipe(doc, recipe, {"hero", "1.0"}); }
};

Paths pathsOf(const ExportPlan& plan) {
  Paths out;
  for (const ExportEntry& e : plan.entries) out.push_back(e.path);
  return out;
}

ExportRecipe recipe(const std::string& kind) {
  ExportRecipe r;
  r.name = "r";
  r.kind = kind;
  return r;
}

TEST(ExportPlan, NamesFromTemplatesAndUnits) {
  Fixture one;
  one.layer("a");
  ExportPlan png = one.plan(recipe("png"));
  EXPECT_EQ(pathsOf(png), Paths{"hero.png"});
  EXPECT_EQ(png.units, 1);
  auto rendered = png.entries[0].render();
  ASSERT_TRUE(rendered.has_value());
  EXPECT_EQ(rendered.value().width, 2);
  EXPECT_EQ(rendered.value().path, "hero.png");

  Fixture three(3);
  three.layer("a");
  ExportRecipe seq = recipe("sequence");
  seq.templ = "{title}";
  // The template gives every frame the same name, so the plan adds a three-digit number, starting
  // at 1, to tell the files apart.
  EXPECT_EQ(pathsOf(three.plan(seq)), (Paths{"hero_001.png", "hero_002.png", "hero_003.png"}));

  ExportRecipe gifs = recipe("gif");
  gifs.split = "tags";
  ExportPlan noTags = three.plan(gifs);
  EXPECT_EQ(pathsOf(noTags), Paths{"hero.gif"});
  // A split by tags without any tags falls back to one unit with a warning, and does not give an
  // empty plan.
  EXPECT_EQ(noTags.warnings, Paths{"document has no tags \u2014 exporting every frame as one unit"});
  three.tag("walk", 0, 1);
  three.tag("run", 2, 2);
  EXPECT_EQ(pathsOf(three.plan(gifs)), (Paths{"hero_walk.gif", "hero_run.gif"}));

  ExportRecipe gone = recipe("png");
  gone.tag = "gone";
  ExportPlan missing = three.plan(gone);
  EXPECT_EQ(pathsOf(missing), Paths{"hero.png"});
  // An unknown tag is handled the same way: the recipe still exports, over every frame.
  EXPECT_EQ(missing.warnings, Paths{"tag 'gone' not found \u2014 exporting every frame"});
}

TEST(ExportPlan, LayerSplitsCollisionsAndEmptyPlans) {
  Fixture f;
  LayerP group = f.layer("g", false, {}, LayerKind::Group);
  f.layer("inside", true, group->id);
  f.layer("a");
  f.layer("a");
  ExportRecipe layers = recipe("png");
  layers.split = "layers";
  layers.templ = "{layer}";
  ExportPlan plan = f.plan(layers);
  // The layer inside the group is visible itself, but its group is hidden, so it gets no file. The
  // two layers named a both stay in the plan; the clash is reported in collision and as the last
  // warning, and no path is changed.
  EXPECT_EQ(pathsOf(plan), (Paths{"a.png", "a.png"}));
  EXPECT_EQ(plan.collision, "a.png");
  EXPECT_EQ(plan.warnings.back(), "two outputs would land on the same path: a.png");

  Fixture hidden;
  hidden.layer("x", false);
  ExportPlan none = hidden.plan(layers);
  EXPECT_TRUE(none.entries.empty());
  EXPECT_EQ(none.units, 0);
  EXPECT_EQ(none.warnings, Paths{"document has no visible image layer \u2014 nothing to export"});

  Fixture cut(2);
  cut.layer("a");
  cut.tag("t", 0, 1);
  // The tag now ends at a frame that is gone. Unlike an unknown tag, this does not fall back to
  // every frame: the plan has one unit and no entries.
  cut.doc.frames.pop_back();
  ExportRecipe tagged = recipe("png");
  tagged.tag = "t";
  ExportPlan empty = cut.plan(tagged);
  EXPECT_TRUE(empty.entries.empty());
  EXPECT_EQ(empty.units, 1);
}

// The sheet's PNG entry hands out rows rather than a whole image; encoded, they are the
// sheet's pixels. A sheet too big to make fails both entries with the same text.
TEST(ExportPlan, SheetPngRowsAreTheSheet) {
  Fixture f(3);
  const LayerP layer = f.layer("a");
  for (std::size_t i = 0; i < f.doc.frames.size(); ++i) {
    // Each frame sets a different pixel, so frames in the wrong order or place would show in the
    // comparison. Three frames fit within the four pixels.
    PixelsPtr px = newPixels(2, 2);
    (*px)[i] = 1;
    f.doc.cels.set(celKey(layer->id, f.doc.frames[i]->id), newCel(layer->id, f.doc.frames[i]->id, px));
  }
  ExportRecipe sheet = recipe("spritesheet");
  sheet.scale = 2;
  // The third value is the spacing; it and the scale must match the options set below for the
  // direct rendering.
  sheet.sheet = SheetOptions{std::nullopt, std::nullopt, 1, std::nullopt, std::nullopt};
  const ExportPlan plan = f.plan(sheet);
  ASSERT_EQ(plan.entries.size(), 2u);
  RenderResult image = plan.entries[0].render();
  ASSERT_TRUE(image.has_value()) << image.error();
  const RenderedOutput& png = image.value();
  ASSERT_TRUE(png.rows);
  SpriteSheetOptions options;
  options.scale = 2;
  options.spacing = 1;
  const SpriteSheet expected = renderSpriteSheet(f.doc, options);
  ASSERT_EQ(png.width, expected.width);
  ASSERT_EQ(png.height, expected.height);
  const DecodedPng decoded = decodePng(encodePngRows(png.width, png.height, png.rows).value());
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.rgba, expected.rgba);

  // At a scale of 1,048,576 one 2-pixel frame would be 2,097,152 pixels wide. Planning still
  // succeeds with both entries, and the error appears only when they are rendered.
  sheet.scale = 1 << 20;
  const ExportPlan huge = f.plan(sheet);
  ASSERT_EQ(huge.entries.size(), 2u);
  for (const ExportEntry& entry : huge.entries) {
    RenderResult failed = entry.render();
    ASSERT_FALSE(failed.has_value()) << entry.path;
    EXPECT_EQ(failed.error().rfind("sprite sheet too large: ", 0), 0u) << entry.path;
  }
}

TEST(ExportPlan, SheetsAndPsds) {
  Fixture f;
  f.layer("a");
  ExportRecipe sheet = recipe("spritesheet");
  sheet.dir = "sheets";
  // Only an explicit false leaves the JSON out; with the value unset, as after the reset below, it
  // is written.
  sheet.writeJson = false;
  EXPECT_EQ(pathsOf(f.plan(sheet)), Paths{"sheets/hero.png"});
  sheet.writeJson.reset();
  ExportPlan both = f.plan(sheet);
  EXPECT_EQ(pathsOf(both), (Paths{"sheets/hero.png", "sheets/hero.json"}));

  auto image = both.entries[0].render();
  auto json = both.entries[1].render();
  ASSERT_TRUE(image.has_value()) << image.error();
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ(image.value().width, 2);
  EXPECT_EQ(json.value().path, "sheets/hero.json");
  // The JSON names its image without the folder, as the two files lie side by side in sheets.
  EXPECT_NE(json.value().text.find("\"image\": \"hero.png\""), std::string::npos);

  ExportPlan gif = f.plan(recipe("gif"));
  auto gifBytes = gif.entries[0].render();
  ASSERT_TRUE(gifBytes.has_value());
  EXPECT_EQ(std::string(gifBytes.value().bytes.begin(), gifBytes.value().bytes.begin() + 6), "GIF89a");

  ExportRecipe psd = recipe("psd");
  psd.parts = std::vector<std::pair<std::string, std::string>>{{"ghost", "bake"}};
  ExportPlan p = f.plan(psd);
  EXPECT_EQ(pathsOf(p), Paths{"hero.psd"});
  // A setting for a part the document does not have is ignored with a warning, and the PSD is
  // still made.
  EXPECT_EQ(p.warnings, Paths{"part 'ghost' not found \u2014 its setting is ignored"});
  auto psdBytes = p.entries[0].render();
  ASSERT_TRUE(psdBytes.has_value()) << psdBytes.error();
  const auto& bytes = psdBytes.value().bytes;
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "8BPS");
}

TEST(ExportPlan, ExportTargets) {
  // Relative targets start from the folder of the document, not from the working directory.
  EXPECT_EQ(resolveExportTarget("/docs/hero.quv", "out/a.png").value(), "/docs/out/a.png");
  // The targets are JSON values so that one which is not a string can be tried too. The text with
  // the NUL needs its length given, or it would end after the a. "/a\b.png" is both absolute and
  // has a backslash, and the expected text shows that the backslash is checked first.
  const std::pair<nlohmann::ordered_json, const char*> refused[] = {
      {"", "target path must be a non-empty string"},
      {3, "target path must be a non-empty string"},
      {std::string("a\0b", 3), "target path contains a NUL byte"},
      {"/a\\b.png", "target path must use '/' separators (no backslashes)"},
      {"C:/a.png", "absolute paths are not allowed \u2014 exports land next to the document (/docs); pass a path relative to it"},
      {"/a.png", "absolute paths are not allowed \u2014 exports land next to the document (/docs); pass a path relative to it"},
      {"a//b.png", "target path must be plain relative segments (no '', '.', or '..')"},
      {"./a.png", "target path must be plain relative segments (no '', '.', or '..')"},
      {"a/../b.png", "target path must be plain relative segments (no '', '.', or '..')"},
  };
  for (const auto& [target, error] : refused) EXPECT_EQ(resolveExportTarget("/docs/hero.quv", target).error(), error);
  // A bare file name has no folder part and gives the root, the same as a file directly under it.
  EXPECT_EQ(parentFolder("hero.quv"), "/");
  EXPECT_EQ(parentFolder("/hero.quv"), "/");
  EXPECT_EQ(parentFolder("C:\\docs\\hero.quv"), "C:\\docs");
}

}  // namespace
}  // namespace dad
