// The export dialogs' rules: what the sprite sheet, autotile, sequence and recipe
// dialogs offer and say for a document and a form, the GIF cycle and slice export prompts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/state/files/autotile_dialog_rules.h"
#include "editor/state/files/gif_cycle_prompt.h"
#include "editor/state/files/recipe_dialog_rules.h"
#include "editor/state/files/sequence_dialog_rules.h"
#include "editor/state/files/slice_export_prompt_rules.h"
#include "editor/state/files/sprite_sheet_dialog_rules.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace {

// "key" or "key|arg|arg": the texts name what they would say.
std::string ruleText(std::string_view key, const std::vector<std::string>& args) {
  std::string out(key);
  for (const std::string& a : args) out += "|" + a;
  return out;
}

void tagFrames(Document& doc, const std::string& name, const std::string& from, const std::string& to) {
  // The id is "tag-" and the name, which the forms below use as tagId. Both ends of the range
  // belong to the tag: f3 to f5 is three frames.
  auto tag = std::make_shared<FrameTag>();
  tag->id = "tag-" + name;
  tag->name = name;
  tag->fromFrameId = from;
  tag->toFrameId = to;
  doc.tags.push_back(tag);
}

// Ten frames of one layer; f2, f5, f7 and f9 show f1's image, the rest their own.
Document sheetOfTenFrames() {
  Document doc = test::emptyDocument(4, 4);
  test::addLayer(doc, "l1", "Layer");
  for (int i = 1; i <= 10; ++i) test::addFrame(doc, "f" + std::to_string(i));
  // Each of these six frames marks a different pixel, the one with its own number, so no two
  // images are equal. The largest, 10, fits the 16 pixels of the canvas.
  for (int i : {1, 3, 4, 6, 8, 10}) {
    Pixels p = test::rowPixels({"....", "....", "....", "...."});
    p[static_cast<std::size_t>(i)] = 1;
    test::putCel(doc, "l1", "f" + std::to_string(i), p);
  }
  for (int i : {2, 5, 7, 9}) test::linkCel(doc, "l1", "f1", "f" + std::to_string(i));
  return doc;
}

TEST(SpriteSheetDialogRules, SharedDuplicatesDropNoneAndWarnThatCellsNoLongerMatchFrames) {
  const Document doc = sheetOfTenFrames();
  SheetForm form;
  form.json = "none";
  SheetSummary plain = summarizeSheet(doc, form);
  EXPECT_TRUE(plain.offerNone);
  EXPECT_FALSE(plain.writeJson);
  EXPECT_EQ(plain.layout.cells, 10);

  form.merge = true;
  const SheetSummary shared = summarizeSheet(doc, form);
  EXPECT_EQ(shared.layout.frames, 10);
  // Merging keeps f1's image once and the five that differ from it: 6 cells for 10 frames. A
  // cell's place then no longer tells its frame, so the JSON cannot be left out.
  EXPECT_EQ(shared.layout.cells, 6);
  EXPECT_FALSE(shared.offerNone);
  EXPECT_TRUE(shared.writeJson);  // a chosen "None" counts as hash
  EXPECT_EQ(shared.listType, "hash");
  const auto lines = sheetSummaryLines(shared, ruleText);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "dialog.spriteSheet.gridBrokenNote|6");
}

TEST(SpriteSheetDialogRules, WrapFieldsCountAtLeastOneAndAnEmptiedColumnsFieldLaysOutOneColumn) {
  struct Case {
    const char* text;
    int value;
  };
  // Empty and 0 both rise to 1, and leading zeros do not count: "0012" is decimal 12.
  for (const Case& c : {Case{"", 1}, Case{"0", 1}, Case{"7", 7}, Case{"0012", 12}})
    EXPECT_EQ(sheetFieldValue(c.text), c.value) << '"' << c.text << '"';
  // Far too many digits must give a large number, not wrap to a small or negative one.
  EXPECT_GT(sheetFieldValue("99999999999999999999"), 1000000);

  const Document doc = sheetOfTenFrames();
  SheetForm form;
  form.wrap = "columns";
  form.columnsText = "";
  const SheetSummary s = summarizeSheet(doc, form);
  EXPECT_EQ(s.layout.columns, 1);
  EXPECT_EQ(s.layout.rows, 10);
  // The arguments are columns, rows, width, height and frames: one column of ten 4 x 4 cells is 4
  // x 40.
  EXPECT_EQ(sheetSummaryLines(s, ruleText).front(), "dialog.spriteSheet.result|1|10|4|40|10");
  form.columnsText = "4";
  form.scale = 2;
  form.spacing = 1;
  // Scale 2 makes the cells 8 x 8, and ten frames in 4 columns need 3 rows. The spacing of 1 is
  // not scaled and also lies along the outer edges: 4 * 8 + 5 = 37 wide, 3 * 8 + 4 = 28 high.
  EXPECT_EQ(sheetSummaryLines(summarizeSheet(doc, form), ruleText).front(),
            "dialog.spriteSheet.result|4|3|37|28|10");
}

TEST(SpriteSheetDialogRules, ATagLimitsTheFramesAndNoFramesDisablesExport) {
  Document doc = sheetOfTenFrames();
  tagFrames(doc, "walk", "f3", "f5");
  SheetForm form;
  form.tagId = "tag-walk";
  form.layout = "hstrip";
  EXPECT_EQ(summarizeSheet(doc, form).layout.frames, 3);
  EXPECT_EQ(sheetFormOptions(doc, form).frameIds, (std::vector<std::string>{"f3", "f4", "f5"}));

  const Document none = test::emptyDocument(4, 4);
  const SheetSummary empty = summarizeSheet(none, SheetForm{});
  EXPECT_TRUE(empty.empty);
  EXPECT_EQ(sheetSummaryLines(empty, ruleText), std::vector<std::string>{"dialog.spriteSheet.empty"});
}

// One layer, one frame and a single marked pixel; the autotile tests vary the size, which decides
// whether the canvas is a valid base.
Document baseCanvas(int w, int h) {
  Document doc = test::emptyDocument(w, h);
  test::addLayer(doc, "l1", "Layer");
  test::addFrame(doc, "f1");
  Pixels p(static_cast<std::size_t>(w * h), 0);
  p[0] = 1;
  test::putCel(doc, "l1", "f1", p);
  return doc;
}

TEST(AutotileDialogRules, ASheetOver200PxOnlyExportsAndTheConfirmFollowsTheOutput) {
  const Document doc = baseCanvas(40, 60);
  AutotileForm form;
  form.dest = "tab";
  const AutotileSummary small = summarizeAutotile(doc, form, "f1", ruleText, {});
  ASSERT_TRUE(small.valid) << small.line;
  EXPECT_TRUE(small.tabAllowed);
  EXPECT_EQ(small.dest, "tab");
  EXPECT_EQ(small.confirmKey, "dialog.autotile.open");
  // The base size is 40 / 2 = 20, as the base canvas is two units wide and three high. The sheet
  // has 8 columns and 6 rows, so 160 x 120, under the 200 px limit.
  EXPECT_EQ(small.line, "dialog.autotile.result|20|8|6|160|120");

  form.scale = 8;
  const AutotileSummary big = summarizeAutotile(doc, form, "f1", ruleText, {});
  EXPECT_FALSE(big.tabAllowed);
  // At scale 8 the sheet is 1280 x 960, so the chosen tab gives way to a file and the confirm key
  // changes with it.
  EXPECT_EQ(big.dest, "file");
  EXPECT_EQ(big.confirmKey, "dialog.spriteSheet.export");
  EXPECT_EQ(big.previewScale, 1);
}

TEST(AutotileDialogRules, AnInvalidBaseShowsItsTranslatedErrorAndASliceBaseDefaultsToTheFirstSlice) {
  // Not two to three, unlike the 40 x 60 base above, so it is refused.
  const Document square = baseCanvas(32, 32);
  const AutotileSummary bad = summarizeAutotile(square, AutotileForm{}, "f1", ruleText,
                                                [](std::string_view m) { return "translated: " + std::string(m); });
  EXPECT_FALSE(bad.valid);
  EXPECT_EQ(bad.line.rfind("translated: ", 0), 0u) << bad.line;

  Document sliced = baseCanvas(64, 64);
  sliced.slices.push_back(Slice{"s1", "base", 0, 0, 16, 24, true});
  sliced.slices.push_back(Slice{"s2", "other", 0, 0, 8, 8, true});
  AutotileForm form;
  form.source = "slice";
  // The form names no slice, so the first one is taken. The square canvas would not do as a base
  // itself, so a valid summary shows that the 16 x 24 slice was used.
  EXPECT_EQ(autotileFormOptions(sliced, form, "f1").source.sliceId, "s1");
  EXPECT_TRUE(summarizeAutotile(sliced, form, "f1", ruleText, {}).valid);
}

TEST(AutotileDialogRules, PreviewScaleFitsTheDialogBetweenOneAndFour) {
  // These cases follow the whole number of times the width fits into 372, held between 1 and 4:
  // 372 / 124 gives 3, 372 / 48 gives 7 and is cut to 4, 372 / 900 gives 0 and is raised to 1.
  for (const auto& [width, scale] : std::vector<std::pair<int, int>>{{48, 4}, {93, 4}, {124, 3}, {186, 2}, {372, 1}, {900, 1}})
    EXPECT_EQ(autotilePreviewScale(width), scale) << width;
}

TEST(AutotileDialogRules, TheTemplateForBase16IsA32By48DocumentWithOneUnexportedAutotileSlice) {
  EXPECT_EQ(autotileTemplateLine(16, ruleText), "dialog.autotileTemplate.result|32|48|16");
  const Document doc = autotileTemplateDocument(16);
  EXPECT_EQ(doc.width, 32);
  EXPECT_EQ(doc.height, 48);
  EXPECT_EQ(doc.meta.baseSize, 16);
  ASSERT_EQ(doc.slices.size(), 1u);
  EXPECT_EQ(doc.slices[0].name, "autotile");
  EXPECT_EQ(doc.slices[0].w, 32);
  EXPECT_EQ(doc.slices[0].h, 48);
  EXPECT_FALSE(doc.slices[0].exported);
}

TEST(SequenceDialogRules, TheSummaryNamesTheFilesTheExportWrites) {
  Document doc = sheetOfTenFrames();
  // A tag of one frame, for the case where the first and last file are the same.
  tagFrames(doc, "walk", "f3", "f3");
  SequenceForm form;
  const SequencePlan all = planSequence(doc, form, "hero");
  ASSERT_EQ(all.pngNames.size(), 10u);
  EXPECT_EQ(sequenceSummary(all, form, ruleText),
            "dialog.sequence.resultPng|" + all.pngNames.front().filename + "|" + all.pngNames.back().filename + "|10");
  form.tagId = "tag-walk";
  const SequencePlan one = planSequence(doc, form, "hero");
  EXPECT_EQ(one.frameIds, std::vector<std::string>{"f3"});
  EXPECT_EQ(sequenceSummary(one, form, ruleText), "dialog.sequence.resultPng|" + one.pngNames[0].filename + "|" +
                                                     one.pngNames[0].filename + "|1");
  form.format = "gif";
  const SequencePlan gif = planSequence(doc, form, "hero");
  EXPECT_EQ(gif.gifName, gifFileName("hero", std::string("walk")));
  EXPECT_EQ(sequenceSummary(gif, form, ruleText), "dialog.sequence.resultGif|" + gif.gifName + "|1");
  EXPECT_EQ(sequenceSummary(planSequence(test::emptyDocument(2, 2), {}, "x"), {}, ruleText), "dialog.spriteSheet.empty");
}

TEST(RecipeDialogRules, APsdRecipeIgnoresTagSplitAndScaleSetBeforeTheSwitch) {
  RecipeForm form;
  form.tag = "walk";
  form.split = "layers";
  form.scale = 4;
  // The kind is set after the tag, split and scale, as when a user switches late. Those three are
  // dropped, while writeJson still applies and stays false.
  form.kind = "psd";
  form.writeJson = false;
  const Result<ExportRecipe> recipe = formRecipe(form);
  ASSERT_TRUE(recipe) << recipe.error();
  EXPECT_EQ(recipe->name, "psd");
  EXPECT_FALSE(recipe->tag);
  EXPECT_FALSE(recipe->split);
  EXPECT_FALSE(recipe->scale);
  EXPECT_FALSE(recipe->writeJson);
}

TEST(RecipeDialogRules, TheFormBecomesTheRecipeItsKindKeeps) {
  struct Case {
    const char* what;
    RecipeForm form;
    Json expected;
  };
  // A recipe without a name gets one from its kind and its tag or split: png-walk, sequence-tags.
  RecipeForm tagged;
  tagged.tag = "walk";
  RecipeForm perTag;
  perTag.kind = "sequence";
  perTag.split = "tags";
  perTag.tag = "walk";  // a per-tag split drops the tag
  RecipeForm sheet;
  sheet.kind = "spritesheet";
  // Outer blanks are trimmed from the name and the template, and a directory of blanks counts as
  // none, so the expected JSON has no entry for it.
  sheet.name = "  atlas ";
  sheet.templ = "  {title}-sheet ";
  sheet.dir = "   ";
  sheet.writeJson = false;
  // writeJson appears just where it was turned off; the other two cases leave it out.
  const Case cases[] = {
      {"a tag", tagged, {{"name", "png-walk"}, {"kind", "png"}, {"tag", "walk"}, {"split", "none"}, {"scale", 1}}},
      {"split per tag", perTag, {{"name", "sequence-tags"}, {"kind", "sequence"}, {"split", "tags"}, {"scale", 1}}},
      {"a sheet", sheet,
       {{"name", "atlas"}, {"kind", "spritesheet"}, {"split", "none"}, {"scale", 1}, {"template", "{title}-sheet"},
        {"writeJson", false}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recipeFormJson(c.form), c.expected) << c.what;
    EXPECT_TRUE(formRecipe(c.form)) << c.what;
  }
}

TEST(RecipeDialogRules, AStoredRecipeFillsTheFormWithDefaultsForWhatItLeavesOut) {
  ExportRecipe stored;
  stored.name = "sheet";
  stored.kind = "spritesheet";
  stored.scale = 2;
  RecipeForm expected;
  expected.name = "sheet";
  expected.kind = "spritesheet";
  expected.scale = 2;
  // The stored recipe sets three fields, so the rest must equal the defaults of a fresh form.
  EXPECT_EQ(recipeToForm(stored), expected);
  const Result<ExportRecipe> back = formRecipe(recipeToForm(stored));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->scale, 2);
}

TEST(RecipeDialogRules, TheSummaryPlansTheRecipeAndSaysWhereItGoes) {
  Document doc = sheetOfTenFrames();
  RecipeForm form;
  form.kind = "sequence";
  // The fourth argument picks the last line: true gives destBeside, false gives destPick.
  RecipeSummary s = summarizeRecipe(doc, form, "hero", true, ruleText);
  ASSERT_TRUE(s.recipe);
  EXPECT_TRUE(s.canExport);
  ASSERT_EQ(s.lines.size(), 2u);
  EXPECT_EQ(s.lines[0].rfind("dialog.exportRecipe.result|", 0), 0u) << s.lines[0];
  EXPECT_NE(s.lines[0].find("|10"), std::string::npos) << s.lines[0];
  EXPECT_EQ(s.lines[1], "dialog.exportRecipe.destBeside");

  form.split = "tags";
  s = summarizeRecipe(doc, form, "hero", false, ruleText);
  // The document has no tags, so a split by tags gets a note ahead of the destination.
  EXPECT_EQ(s.lines[1], "dialog.exportRecipe.noTags");
  EXPECT_EQ(s.lines.back(), "dialog.exportRecipe.destPick");

  // Two units that fill one name: the per-layer split with a template without {layer}
  // still gets the layer token, so a clash needs two layers of one name.
  Document twins = sheetOfTenFrames();
  test::addLayer(twins, "l2", "Layer");
  // The second layer bears the same name as the first and has an image of its own on f1, so both
  // layers have something to write under one name.
  test::putCel(twins, "l2", "f1", test::rowPixels({"1...", "....", "....", "...."}));
  RecipeForm perLayer;
  perLayer.split = "layers";
  s = summarizeRecipe(twins, perLayer, "hero", true, ruleText);
  EXPECT_FALSE(s.canExport);
  EXPECT_NE(std::find_if(s.lines.begin(), s.lines.end(),
                         [](const std::string& l) { return l.rfind("dialog.exportRecipe.collision|", 0) == 0; }),
            s.lines.end());

  RecipeForm bad;
  // An unknown token makes the recipe itself invalid, so the summary carries none and there is
  // nothing to export.
  bad.templ = "{nope}";
  s = summarizeRecipe(doc, bad, "hero", true, ruleText);
  EXPECT_FALSE(s.recipe);
  EXPECT_FALSE(s.canExport);

  s = summarizeRecipe(test::emptyDocument(2, 2), RecipeForm{}, "hero", true, ruleText);
  EXPECT_EQ(s.lines[0], "dialog.spriteSheet.empty");
  EXPECT_FALSE(s.canExport);
}

TEST(RecipeDialogRules, KeepingPutsTheRecipeFirstInPlaceOfItsNamesakeAndDeletingTheLastLeavesNone) {
  auto named = [](const std::string& name, const std::string& kind) {
    ExportRecipe r;
    r.name = name;
    r.kind = kind;
    return r;
  };
  const std::vector<ExportRecipe> list{named("a", "png"), named("b", "gif")};
  // The old b is taken out and the new one goes to the front, so a moves to second place.
  const std::vector<ExportRecipe> kept = keptFirst(list, named("b", "sequence"));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].kind, "sequence");
  EXPECT_EQ(kept[1].name, "a");
  EXPECT_EQ(keptFirst(std::nullopt, named("c", "png")).size(), 1u);
  EXPECT_EQ(withoutRecipe(list, "a")->size(), 1u);
  // An emptied list comes back as no list at all, not as an empty one.
  EXPECT_FALSE(withoutRecipe(std::vector<ExportRecipe>{named("a", "png")}, "a"));
}

TEST(GifCyclePrompt, TheBakeIsOfferedWithAWarningFrom256FramesAndNotAtAllWhenCapped) {
  auto bakeOf = [](std::size_t frames, long long ms, bool capped) {
    ColorCycleBake bake;
    bake.frames.resize(frames);
    bake.totalMs = ms;
    bake.capped = capped;
    return bake;
  };
  const GifCyclePrompt many = gifCyclePrompt(bakeOf(256, 2560, false), ruleText);
  EXPECT_TRUE(many.offerBake);
  // 2560 ms is shown in seconds with one decimal: 2.56 becomes 2.6.
  EXPECT_EQ(many.body, "dialog.gifCycle.body|256|2.6");
  EXPECT_EQ(many.notes, std::vector<std::string>{"dialog.gifCycle.warnMany"});
  EXPECT_TRUE(gifCyclePrompt(bakeOf(255, 2550, false), ruleText).notes.empty());
  const GifCyclePrompt capped = gifCyclePrompt(bakeOf(0, 0, true), ruleText);
  EXPECT_FALSE(capped.offerBake);
  // The bake has no frames here, so 4096 is the rule's own limit and not a count from the bake.
  EXPECT_EQ(capped.body, "dialog.gifCycle.capped|4096");
}

TEST(SliceExportPrompt, CountsTheMarkedSlicesOnTheCanvasAndACollisionRulesTheExportOut) {
  struct Case {
    const char* name;
    std::vector<Slice> slices;
    std::string body;
    std::optional<std::string> skipped;
    bool offerExport;
  };
  // On the 8 x 8 canvas a slice at x -9 and 2 wide ends before column 0, and one at y 9 starts
  // below the last row. An unmarked slice is neither counted nor named as skipped, and a count of
  // 0 does not by itself rule the export out. In the last case both / and : become _, so a/b and
  // a:b claim the same a_b.png.
  const Case cases[] = {
      {"one on the canvas, one off it, one unmarked",
       {{"s1", "head", 0, 0, 2, 2, true}, {"s2", "ghost", 40, 40, 2, 2, true}, {"s3", "meta", 0, 0, 1, 1, false}},
       "dialog.sliceExport.body|1", "dialog.sliceExport.skipped|ghost", true},
      {"several off the canvas", {{"s1", "a", -9, 0, 2, 2, true}, {"s2", "b", 0, 9, 2, 2, true}},
       "dialog.sliceExport.body|0", "dialog.sliceExport.skipped|a, b", true},
      {"names that make one file", {{"s1", "a/b", 0, 0, 2, 2, true}, {"s2", "a:b", 1, 1, 2, 2, true}},
       "notice.sliceExportCollision|a/b / a:b \u2192 a_b.png", std::nullopt, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Document doc = test::emptyDocument(8, 8);
    doc.slices = k.slices;
    const SliceExportPrompt p = sliceExportPrompt(doc, ruleText);
    EXPECT_EQ(p.body, k.body);
    EXPECT_EQ(p.skipped, k.skipped);
    EXPECT_EQ(p.offerExport, k.offerExport);
  }
  std::vector<std::string> labels;
  for (const SliceScaleChoice& c : sliceScaleChoices()) labels.push_back(c.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"1x", "2x", "4x", "8x"}));
}

}  // namespace
}  // namespace dad
