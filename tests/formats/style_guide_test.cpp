/*
 * Checks how a style guide text, YAML-like front matter between --- fences followed by a free
 * body, becomes rules, warnings and file lists. parseStyleGuide splits the text and reads the
 * fenced lines; one it can't read leaves a warning and the reading goes on. Guides parsed this way
 * then go, nearest first, to mergeStyleGuides, which folds them into one.
 */
#include "editor/formats/style/style_guide.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dad {
namespace {

using Strings = std::vector<std::string>;

TEST(StyleGuide, FrontMatterAndBody) {
  struct Case {
    const char* text;
    bool hasRules;
    bool hasBody;
    Strings warnings;
  };
  // Fences may carry trailing blanks or follow a byte order mark, and lines may end in LF, CRLF or
  // a lone CR. A body of only white space does not count. Without a closing fence the text counts
  // as body and the rules stay unset, not empty.
  const Case cases[] = {
      {"", false, false, {}},
      {"# Style\nuse outlines", false, true, {}},
      {"---\n---\n", true, false, {}},
      {"\xEF\xBB\xBF---\r\na: 1\r\n---\r\n\r\nbody", true, true, {}},
      {"---\r---\r  \r", true, false, {}},
      {"---\na: 1\nno fence", false, true, {"unclosed frontmatter fence"}},
      {"--- \nx\n---\t\n", true, false, {"not a key: line: x"}},
  };
  for (const Case& c : cases) {
    const StyleGuide g = parseStyleGuide(c.text);
    EXPECT_EQ(g.rules.has_value(), c.hasRules) << c.text;
    EXPECT_EQ(g.hasBody, c.hasBody) << c.text;
    EXPECT_EQ(g.warnings, c.warnings) << c.text;
  }
  EXPECT_EQ(*parseStyleGuide("---\n---").rules, Json::object());
}

TEST(StyleGuide, Scalars) {
  struct Case {
    const char* text;
    Json value;
  };
  // Quotes force a string, so '12' stays text, while a lone or mismatched quote is kept as
  // written. JSON numbers compare by value, so 3. equals the integer 3 here.
  const Case cases[] = {
      {"12", 12},          {"-1.5", -1.5},      {".5", 0.5},      {"3.", 3},
      {"1e3", 1000},       {"2E-1", 0.2},       {"'12'", "12"},   {"\"12\"", "12"},
      {"12px", "12px"},    {"1e", "1e"},        {"true", true},   {"false", false},
      {"null", nullptr},   {"~", nullptr},      {"", nullptr},    {"'a\\n'", "a\\n"},
      {"'", "'"},          {"'a\"", "'a\""},    {"+", "+"},       {"True", "True"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseYamlScalar(c.text), c.value) << c.text;
}

TEST(StyleGuide, NestedMapsListsAndComments) {
  const StyleGuide g = parseStyleGuide(
      "---\n"
      "# a comment line\n"
      "palette: locked  # trailing comment\n"
      "tag: a#b\n"
      "quoted: \"x # y\"\n"
      "outline:\n"
      "  width: 1\n"
      "  color: '#000000'\n"
      "  parts:\n"
      "    - head\n"
      "    - key: value\n"
      "    -\n"
      "empty:\n"
      "inline: [1, 'a, b', \"c\"]\n"
      "none: []\n"
      "'quoted key': yes\n"
      "tag: later\n"
      "---\n");
  // The second tag replaces the first without a warning, and the list item "key: value" stays a
  // string instead of opening a map.
  const Json expected = Json::parse(R"({
    "palette": "locked", "tag": "later", "quoted": "x # y",
    "outline": {"width": 1, "color": "#000000", "parts": ["head", "key: value", null]},
    "empty": null, "inline": [1, "a, b", "c"], "none": [], "quoted key": "yes"})");
  ASSERT_TRUE(g.rules);
  EXPECT_EQ(*g.rules, expected);
  // Sorted keys would put "empty" first, so this pins the order of the file.
  EXPECT_EQ(g.rules->begin().key(), "palette");
  EXPECT_TRUE(g.warnings.empty());
}

TEST(StyleGuide, UnreadableLinesBecomeWarnings) {
  const StyleGuide g = parseStyleGuide(
      "---\n"
      "a: 1\n"
      "    b: 2\n"
      "just text\n"
      "c: [1, 2\n"
      "d: {x: 1}\n"
      "e:\n"
      "  - 1\n"
      "    - 2\n"
      "---\n");
  EXPECT_EQ(g.warnings, (Strings{"unexpected indent: b: 2", "not a key: line: just text",
                                 "unclosed inline list: [1, 2", "inline maps are not supported: {x: 1}",
                                 "unexpected indent: - 2"}));
  // An unclosed list or an inline map keeps its raw text as a string value; the badly indented
  // lines are dropped.
  EXPECT_EQ(*g.rules, Json::parse(R"({"a": 1, "c": "[1, 2", "d": "{x: 1}", "e": [1]})"));
}

TEST(StyleGuide, CanonAndTemplatesLeaveTheRules) {
  // A lone string becomes a one-item list. The number 3 gives no template, yet its key still
  // leaves the rules.
  const StyleGuide one = parseStyleGuide("---\ncanon: hero.quv\ntemplates: 3\nsize: 32\n---\n");
  EXPECT_EQ(one.canon, Strings{"hero.quv"});
  EXPECT_TRUE(one.templates.empty());
  EXPECT_EQ(*one.rules, Json::parse(R"({"size": 32})"));
  const StyleGuide list = parseStyleGuide("---\ncanon:\n  - a.quv\n  - 5\n  - b.png\ntemplates: [t.quv]\n---");
  EXPECT_EQ(list.canon, (Strings{"a.quv", "b.png"}));
  EXPECT_EQ(list.templates, Strings{"t.quv"});
}

TEST(StyleGuide, NearerFilesWinKeyByKey) {
  const StyleGuide nearer = parseStyleGuide(
      "---\noutline:\n  width: 2\ncanon: [shared.quv, near.quv]\npalette: [1, 2]\n---\n");
  const StyleGuide farther = parseStyleGuide(
      "---\noutline:\n  width: 1\n  color: black\ncanon: [far.quv, shared.quv]\ntemplates: t.quv\n"
      "palette:\n  locked: true\n---\n");
  const StyleGuide plain = parseStyleGuide("no rules here");
  // Order is precedence: width 2 beats 1, while color is filled in from the farther guide. Where
  // the kinds differ, as with palette, the nearer value wins whole.
  const std::vector<StyleGuide> guides{nearer, plain, farther};
  const MergedStyleGuide m = mergeStyleGuides(guides);
  ASSERT_TRUE(m.rules);
  EXPECT_EQ(*m.rules, Json::parse(R"({"outline": {"width": 2, "color": "black"}, "palette": [1, 2]})"));
  EXPECT_EQ(m.canon, (Strings{"shared.quv", "near.quv", "far.quv"}));
  EXPECT_EQ(m.templates, Strings{"t.quv"});

  const std::vector<StyleGuide> none{plain};
  EXPECT_FALSE(mergeStyleGuides(none).rules);
}

}  // namespace
}  // namespace dad
