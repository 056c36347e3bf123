/*
 * Pins down what normalizeRecipe accepts, refuses and stores for an export recipe given as JSON.
 * Inputs are JSON texts that check parses and passes on; refusals are compared by their full
 * message, accepted recipes by whole-struct equality or by single fields. A table covers one
 * failure per input, and a separate test feeds two failures at once to fix the order of the
 * checks. The remaining tests cover defaults that are dropped, fields that are kept, psd fields
 * and numbers too large for an int.
 */
#include "editor/formats/export/export_recipe.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace dad;

namespace {

using J = nlohmann::ordered_json;

// The text must be valid JSON, because parse throws on a syntax error before normalizeRecipe sees
// anything. ordered_json keeps object keys in the order they were written, which the parts test
// relies on: plain nlohmann::json would sort alpha before zeta.
Result<ExportRecipe> check(const char* text) { return normalizeRecipe(J::parse(text)); }

// One input and the whole message expected for it. An array such as [] is expected to fail on the
// name, while null, a string and a number fail on the object check. An absent key and an explicit
// null also differ: leaving tag out is fine, but tag:null is refused.
struct Refused {
  const char* input;
  // Compared in full, so rewording a message in the normalizer means changing it here too.
  const char* error;
};

// Each line fails at exactly one check; earlier checks pass.
const Refused kRefused[] = {
    {R"(null)", "recipe must be an object"},
    {R"("png")", "recipe must be an object"},
    {R"(3)", "recipe must be an object"},
    {R"({"kind":"png"})", "recipe.name must be a non-empty string"},
    {R"({"name":"   ","kind":"png"})", "recipe.name must be a non-empty string"},
    {R"({"name":5,"kind":"png"})", "recipe.name must be a non-empty string"},
    {R"([])", "recipe.name must be a non-empty string"},
    {R"({"name":"a"})", "recipe.kind must be one of png | gif | sequence | spritesheet | psd"},
    {R"({"name":"a","kind":"PNG"})",
     "recipe.kind must be one of png | gif | sequence | spritesheet | psd"},
    {R"({"name":"a","kind":"png","tag":""})", "recipe.tag must be a non-empty string"},
    {R"({"name":"a","kind":"png","tag":null})", "recipe.tag must be a non-empty string"},
    {R"({"name":"a","kind":"png","tag":7})", "recipe.tag must be a non-empty string"},
    {R"({"name":"a","kind":"png","split":"frames"})",
     "recipe.split must be one of none | tags | layers"},
    {R"({"name":"a","kind":"png","split":false})",
     "recipe.split must be one of none | tags | layers"},
    {R"({"name":"a","kind":"png","tag":"walk","split":"tags"})",
     "recipe.tag cannot be combined with split:'tags'"},
    {R"({"name":"a","kind":"png","scale":"2"})", "recipe.scale must be one of 1, 2, 4, 8"},
    {R"({"name":"a","kind":"png","scale":3})", "recipe.scale must be one of 1, 2, 4, 8"},
    {R"({"name":"a","kind":"png","scale":2.5})", "recipe.scale must be one of 1, 2, 4, 8"},
    {R"({"name":"a","kind":"png","scale":null})", "recipe.scale must be one of 1, 2, 4, 8"},
    {R"({"name":"a","kind":"png","template":"  "})", "template must not be empty"},
    {R"({"name":"a","kind":"png","template":"{title}/{tag}"})",
     "template must not contain '/' (use dir for subfolders)"},
    {R"({"name":"a","kind":"png","dir":"/exports"})",
     "dir must be relative to the document folder"},
    {R"({"name":"a","kind":"png","dir":3})", "dir must be a string"},
    {R"({"name":"a","kind":"png","sheet":null})", "recipe.sheet must be an object"},
    {R"({"name":"a","kind":"png","sheet":"rows"})", "recipe.sheet must be an object"},
    {R"({"name":"a","kind":"png","sheet":{"layout":"grid"}})",
     "sheet.layout must be rows | hstrip | vstrip"},
    {R"({"name":"a","kind":"png","sheet":{"wrap":"auto"}})", "sheet.wrap must be an object"},
    {R"({"name":"a","kind":"png","sheet":{"wrap":null}})", "sheet.wrap must be an object"},
    {R"({"name":"a","kind":"png","sheet":{"wrap":{"kind":"columns"}}})",
     "sheet.wrap must be {kind:'auto'} | {kind:'columns', columns} | {kind:'maxWidth', maxWidth}"},
    {R"({"name":"a","kind":"png","sheet":{"wrap":{"kind":"columns","columns":0}}})",
     "sheet.wrap must be {kind:'auto'} | {kind:'columns', columns} | {kind:'maxWidth', maxWidth}"},
    {R"({"name":"a","kind":"png","sheet":{"wrap":{"kind":"maxWidth","maxWidth":1.5}}})",
     "sheet.wrap must be {kind:'auto'} | {kind:'columns', columns} | {kind:'maxWidth', maxWidth}"},
    {R"({"name":"a","kind":"png","sheet":{"wrap":{"kind":"maxWidth","columns":4}}})",
     "sheet.wrap must be {kind:'auto'} | {kind:'columns', columns} | {kind:'maxWidth', maxWidth}"},
    {R"({"name":"a","kind":"png","sheet":{"wrap":{"kind":"grid"}}})",
     "sheet.wrap must be {kind:'auto'} | {kind:'columns', columns} | {kind:'maxWidth', maxWidth}"},
    {R"({"name":"a","kind":"png","sheet":{"spacing":3}})", "sheet.spacing must be 0 | 1 | 2"},
    {R"({"name":"a","kind":"png","sheet":{"spacing":"1"}})", "sheet.spacing must be 0 | 1 | 2"},
    {R"({"name":"a","kind":"png","sheet":{"mergeDuplicates":1}})",
     "sheet.mergeDuplicates must be a boolean"},
    {R"({"name":"a","kind":"png","sheet":{"listType":"list"}})",
     "sheet.listType must be hash | array"},
    {R"({"name":"a","kind":"png","writeJson":"no"})", "recipe.writeJson must be a boolean"},
    {R"({"name":"a","kind":"psd","scale":2})",
     "psd writes the whole document as one file: drop tag / split / scale"},
    {R"({"name":"a","kind":"psd","tag":"walk"})",
     "psd writes the whole document as one file: drop tag / split / scale"},
    {R"({"name":"a","kind":"psd","split":"layers"})",
     "psd writes the whole document as one file: drop tag / split / scale"},
    {R"({"name":"a","kind":"psd","psdFrames":"all"})",
     "recipe.psdFrames must be one of animation | current | groups"},
    {R"({"name":"a","kind":"psd","parts":[]})",
     "recipe.parts must be an object {partName: 'explode' | 'bake'}"},
    {R"({"name":"a","kind":"psd","parts":null})",
     "recipe.parts must be an object {partName: 'explode' | 'bake'}"},
    {R"({"name":"a","kind":"psd","parts":{"hat":"bake","arm":"flatten"}})",
     "recipe.parts['arm'] must be 'explode' or 'bake'"},
    {R"({"name":"a","kind":"png","psdFrames":"animation"})",
     "psdFrames / parts apply to kind:\"psd\" only"},
    {R"({"name":"a","kind":"gif","parts":{}})", "psdFrames / parts apply to kind:\"psd\" only"},
};

TEST(ExportRecipeNormalize, RefusesWithTheFirstFailingCheck) {
  for (const Refused& c : kRefused) {
    // Adds the input to any failure in this turn of the loop. The message alone would not tell
    // which row failed, as several rows expect the same one.
    SCOPED_TRACE(c.input);
    const Result<ExportRecipe> r = check(c.input);
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), c.error);
  }
}

// Each input here breaks two rules, so the message that comes back shows which check ran first.
// Moving a check in normalizeRecipe can break this test while the table above still passes. The
// template case also fixes the list of known tokens in the message.
TEST(ExportRecipeNormalize, EarlierChecksWinOverLaterOnes) {
  // Bad kind and bad scale: the kind is reported.
  EXPECT_EQ(check(R"({"name":"a","kind":"x","scale":3})").error(),
            "recipe.kind must be one of png | gif | sequence | spritesheet | psd");
  // Bad template and bad dir: the template is reported.
  EXPECT_EQ(check(R"({"name":"a","kind":"png","template":"{x}","dir":"/a"})").error(),
            "unknown template token(s): {x} (known: {title} {tag} {layer} {frame} {frame0})");
  // A psd with a scale and a bad sheet: the sheet is checked first.
  EXPECT_EQ(check(R"({"name":"a","kind":"psd","scale":2,"sheet":{"spacing":5}})").error(),
            "sheet.spacing must be 0 | 1 | 2");
}

// A value that equals its default is stored as if the key were absent: scale 1, split none, an
// empty dir and writeJson true leave no trace. The spaces around the name are trimmed, and the
// unknown key extra is ignored, not refused.
TEST(ExportRecipeNormalize, DropsDefaultsAndUnknownKeys) {
  const Result<ExportRecipe> r = check(
      R"({"name":"  walk  ","kind":"gif","scale":1,"split":"none","dir":"","writeJson":true,
          "extra":{"x":1}})");
  ASSERT_TRUE(r.has_value()) << r.error();
  // Starts from an untouched recipe and sets just name and kind, so a default that was stored
  // after all shows up as a difference.
  ExportRecipe want;
  want.name = "walk";
  want.kind = "gif";
  EXPECT_EQ(*r, want);
  EXPECT_TRUE(r.has_value());
}

// The counterpart of the test above. scale 4.0 is a JSON float and comes out as 4, and the tag
// keeps its outer spaces although a name would lose them. The sheet keeps layout rows and spacing
// 0 as written.
TEST(ExportRecipeNormalize, KeepsEveryStoredField) {
  const Result<ExportRecipe> r = check(
      R"({"name":"run","kind":"spritesheet","tag":" walk ","split":"layers","scale":4.0,
          "template":"{title}-{layer}","dir":"out/sheets","writeJson":false,
          "sheet":{"listType":"array","layout":"rows","spacing":0,"mergeDuplicates":true,
                   "wrap":{"kind":"columns","columns":3,"maxWidth":99,"x":1}}})");
  // Ends the test on a refusal and prints its message, because the comparison below dereferences
  // r.
  ASSERT_TRUE(r.has_value()) << r.error();
  ExportRecipe want;
  want.name = "run";
  want.kind = "spritesheet";
  want.tag = " walk ";  // tags are names as given
  want.split = "layers";
  want.scale = 4;
  want.templ = "{title}-{layer}";
  want.dir = "out/sheets";
  want.writeJson = false;
  SheetOptions sheet;
  sheet.layout = "rows";
  // The wrap kind decides which number is kept: for columns that is 3, while maxWidth 99 and the
  // unknown x are dropped.
  sheet.wrap = SheetWrap{"columns", 3, std::nullopt};
  sheet.spacing = 0;
  sheet.mergeDuplicates = true;
  sheet.listType = "array";
  want.sheet = sheet;
  EXPECT_EQ(*r, want);
}

// What counts is whether a sheet field is present. An empty sheet object is stored as no sheet at
// all, but layout rows and spacing 0 are stored since the input named them, and wrap stays unset
// because it did not.
TEST(ExportRecipeNormalize, SheetIsStoredOnlyWithAField) {
  const Result<ExportRecipe> empty = check(R"({"name":"a","kind":"png","sheet":{}})");
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->sheet.has_value());

  const Result<ExportRecipe> defaults = check(R"({"name":"a","kind":"png","sheet":{"layout":"rows","spacing":0}})");
  ASSERT_TRUE(defaults.has_value());
  ASSERT_TRUE(defaults->sheet.has_value());
  EXPECT_EQ(defaults->sheet->layout, "rows");
  EXPECT_EQ(defaults->sheet->spacing, 0);
  EXPECT_FALSE(defaults->sheet->wrap.has_value());

  const Result<ExportRecipe> wrap =
      check(R"({"name":"a","kind":"png","sheet":{"wrap":{"kind":"maxWidth","maxWidth":256,"columns":2}}})");
  ASSERT_TRUE(wrap.has_value());
  // The mirror of the columns case: maxWidth 256 stays and columns 2 goes. The extra parentheses
  // keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(wrap->sheet->wrap, (SheetWrap{"maxWidth", std::nullopt, 256}));
  EXPECT_EQ(defaultSheetWrap(), (SheetWrap{"auto", std::nullopt, std::nullopt}));
}

// Writing scale 1 or split none on a psd is allowed, as both mean the default, whereas scale 2 is
// refused in the table above.
TEST(ExportRecipeNormalize, PsdFieldsAndTheirDefaults) {
  const Result<ExportRecipe> scaleOne = check(R"({"name":"a","kind":"psd","scale":1,"split":"none"})");
  ASSERT_TRUE(scaleOne.has_value()) << scaleOne.error();
  EXPECT_FALSE(scaleOne->scale.has_value());

  // An empty parts object and psdFrames animation are dropped as defaults for a psd. On a gif or
  // png the same values are refused in the table, so there the mere presence of the key counts.
  const Result<ExportRecipe> noParts = check(R"({"name":"a","kind":"psd","parts":{},"psdFrames":"animation"})");
  ASSERT_TRUE(noParts.has_value());
  EXPECT_FALSE(noParts->parts.has_value());
  EXPECT_FALSE(noParts->psdFrames.has_value());

  // zeta is written before alpha, so a container sorted by key would return them the other way
  // round and fail the comparison below.
  const Result<ExportRecipe> full =
      check(R"({"name":"a","kind":"psd","psdFrames":"groups","parts":{"zeta":"bake","alpha":"explode"}})");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->psdFrames, "groups");
  using Modes = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(full->parts, (Modes{{"zeta", "bake"}, {"alpha", "explode"}}));  // input order
}

// 1e300 is a valid JSON number but far outside the range of int, and converting such a double to
// int is undefined in C++. The range has to be tested while the value is still a double, and the
// answer is the ordinary message for a bad value.
TEST(ExportRecipeNormalize, LargeNumbersDoNotThrow) {
  EXPECT_EQ(check(R"({"name":"a","kind":"png","scale":1e300})").error(),
            "recipe.scale must be one of 1, 2, 4, 8");
  EXPECT_EQ(check(R"({"name":"a","kind":"png","sheet":{"wrap":{"kind":"columns","columns":1e300}}})").error(),
            "sheet.wrap must be {kind:'auto'} | {kind:'columns', columns} | {kind:'maxWidth', maxWidth}");
  // 8 is the largest scale allowed. Spacing 2.0 passes because a float with a whole value counts
  // as that integer, where scale 2.5 and maxWidth 1.5 are refused in the table.
  EXPECT_TRUE(check(R"({"name":"a","kind":"png","scale":8,"sheet":{"spacing":2.0}})").has_value());
}

}  // namespace
