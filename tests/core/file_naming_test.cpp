/*
 * Pins how export file names are built. Two validators return an error text or nullopt, templates
 * are filled from named values, and the results are cleaned of characters that file names cannot
 * hold. Sequence names combine title, tag and a padded number per frame, while GIF names leave the
 * number out. The message texts are compared whole, so rewording one breaks a test.
 */
#include "editor/core/values/file_naming.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace dad;

namespace {

using J = nlohmann::ordered_json;

// The input is JSON rather than a string so that null and numbers can be passed too. A nullopt
// error means the value is accepted.
struct Validation {
  J value;
  std::optional<std::string> error;
};

TEST(FileNamingTemplate, Validation) {
  const std::string known = " (known: {title} {tag} {layer} {frame} {frame0})";
  // Tokens are case-sensitive, so {Tag} is unknown, and unknown ones are listed in template order.
  // A token runs from its first open brace to the next closing one, which is why {{title} is
  // reported with both braces. Non-strings get the same message as blank text.
  const Validation cases[] = {
      {"{title}_{tag}_{layer}_{frame}_{frame0}", std::nullopt},
      {"plain name", std::nullopt},
      {"{title", std::nullopt},  // no closing brace: not a token
      {"", "template must not be empty"},
      {" \t", "template must not be empty"},
      {nullptr, "template must not be empty"},
      {3, "template must not be empty"},
      {"{title}/{tag}", "template must not contain '/' (use dir for subfolders)"},
      {"{title}\\{tag}", "template must not contain '/' (use dir for subfolders)"},
      {"{title}_{Tag}_{x}", "unknown template token(s): {Tag}, {x}" + known},
      {"a{}b", "unknown template token(s): {}" + known},
      {"{{title}", "unknown template token(s): {{title}" + known},
  };
  for (const Validation& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(validateTemplate(c.value), c.error);
  }
}

TEST(FileNamingDir, Validation) {
  const std::string plain = "dir must be plain relative segments (no '', '.', or '..')";
  const std::string relative = "dir must be relative to the document folder";
  // Dots matter only when they are the whole segment, so b..c and .hidden pass. An empty dir is
  // valid although an empty segment inside a path is not. /exports must be reported as absolute,
  // even though its first segment is empty as well.
  const Validation cases[] = {
      {"", std::nullopt},
      {"exports", std::nullopt},
      {"exports/png", std::nullopt},
      {"a/.hidden/b..c", std::nullopt},
      {nullptr, "dir must be a string"},
      {J::array(), "dir must be a string"},
      {"exports\\png", "dir must use '/' separators"},
      {"/exports", relative},
      {"C:exports", relative},
      {"z:/x", relative},
      {"exports/", plain},
      {"a//b", plain},
      {"./a", plain},
      {"a/../b", plain},
      {"..", plain},
  };
  for (const Validation& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(validateRecipeDir(c.value), c.error);
  }
}

TEST(FileNamingTemplate, DefaultsAndAppendedTokens) {
  EXPECT_EQ(defaultTemplate("sequence"), "{title}_{tag}_{layer}_{frame}");
  EXPECT_EQ(defaultTemplate("png"), "{title}_{tag}_{layer}");
  EXPECT_EQ(defaultTemplate("psd"), "{title}_{tag}_{layer}");
  // frame is already in the template and is skipped; the others are appended in list order, each
  // after an underscore.
  EXPECT_EQ(appendTemplateTokens("{title}-{frame}", {"tag", "frame", "layer"}),
            "{title}-{frame}_{tag}_{layer}");
  EXPECT_EQ(appendTemplateTokens("x", {}), "x");
}

TEST(FileNamingTemplate, Filling) {
  struct Case {
    const char* templ;
    TemplateValues values;
    const char* want;
  };
  // Missing, empty and unknown tokens fill as nothing. Then a run of _ and - shrinks to its first
  // character and the ends are trimmed: a_-_b--c becomes a_b-c, and hero__ becomes hero. If
  // nothing is left, the name is untitled.
  const Case cases[] = {
      {"{title}_{tag}_{layer}", {{"title", "hero"}}, "hero"},
      {"{title}_{tag}_{layer}", {{"title", "a:b"}}, "a_b"},
      {"{title}_{tag}_{layer}", {{"title", ""}, {"tag", ""}}, "untitled"},
      {"-{title}-", {{"title", "x"}}, "x"},
      {"{title}__v2", {{"title", "hero"}}, "hero_v2"},
      {"{title}_-_{tag}--{layer}", {{"title", "a"}, {"tag", "b"}, {"layer", "c"}}, "a_b-c"},
      {"{title}_{frame}", {{"title", "hero"}, {"frame", "007"}}, "hero_007"},
      {"{title}.{unknown}", {{"title", "a"}}, "a."},  // text outside tokens is kept
      {"My File {title}.v2", {{"title", "Ä b"}}, "My File Ä b.v2"},
      {"___", {}, "untitled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    EXPECT_EQ(fillTemplate(c.templ, c.values), c.want);
  }
}

TEST(FileNamingSanitize, ReplacesUnsafeAndControlCharacters) {
  EXPECT_EQ(sanitizeFileName("a\\b:c*d?e\"f<g>h|i/j"), "a_b_c_d_e_f_g_h_i_j");
  // The NUL is added by hand because a string built from a plain literal would stop at it. Two bad
  // characters in a row give two underscores; runs shrink only in templates.
  EXPECT_EQ(sanitizeFileName(std::string("x\ty\nz\x1f", 6) + std::string(1, '\0')), "x_y_z__");
  EXPECT_EQ(sanitizeFileName("Hero Walk.v2 ~ é\x7f"), "Hero Walk.v2 ~ é\x7f");
  EXPECT_EQ(sanitizeFileName(""), "");
}

Document docWithFrames(int n) {
  Document doc;
  doc.width = doc.height = 1;
  for (int i = 0; i < n; ++i) {
    auto f = std::make_shared<Frame>();
    f->id = "f" + std::to_string(i + 1);
    doc.frames.push_back(f);
  }
  return doc;
}

TEST(FileNamingSequence, NumbersArePaddedToTheFrameCount) {
  const Document nine = docWithFrames(9);
  // A nullopt frame list means the whole document in its own order. The number has at least three
  // digits and starts at 1.
  const auto names = sequenceFileNames(nine, {std::nullopt, "hero", "walk"});
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names.front(), (SequenceFileName{"f1", "hero_walk_001.png"}));
  EXPECT_EQ(names.back(), (SequenceFileName{"f9", "hero_walk_009.png"}));

  // 1000 needs four digits, so the first name widens to 0001 too and the files still sort in frame
  // order.
  const Document thousand = docWithFrames(1000);
  const auto many = sequenceFileNames(thousand, {std::nullopt, "hero", std::nullopt});
  EXPECT_EQ(many.front().filename, "hero_0001.png");
  EXPECT_EQ(many.back().filename, "hero_1000.png");
  EXPECT_EQ(paddedFrameNumber(0, frameNumberWidth(1000)), "0000");
  EXPECT_EQ(paddedFrameNumber(0, frameNumberWidth(9)), "000");
}

TEST(FileNamingSequence, ChosenFramesAndUnsafeNames) {
  const Document doc = docWithFrames(5);
  // The chosen order is kept, and the number is the place in that choice, not in the document: f4
  // comes first and gets 001.
  const auto names = sequenceFileNames(doc, {std::vector<std::string>{"f4", "f2"}, "a/b", "x:y"});
  const std::vector<SequenceFileName> want = {{"f4", "a_b_x_y_001.png"}, {"f2", "a_b_x_y_002.png"}};
  EXPECT_EQ(names, want);
  EXPECT_EQ(sequenceFileNames(doc, {std::vector<std::string>{"f1"}, "", ""}).front().filename,
            "untitled_001.png");
  EXPECT_TRUE(sequenceFileNames(docWithFrames(0), {std::nullopt, "a", std::nullopt}).empty());
}

TEST(FileNamingGif, Names) {
  EXPECT_EQ(gifFileName("hero"), "hero.gif");
  EXPECT_EQ(gifFileName("hero", "walk|run"), "hero_walk_run.gif");
  EXPECT_EQ(gifFileName("", std::nullopt), "untitled.gif");
}

}  // namespace
