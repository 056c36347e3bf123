/*
 * Checks the JSON writer by comparing its output with exact expected strings. Some tests parse a
 * text and write it out again; others build values in code to reach what JSON text cannot spell,
 * such as NaN, binary data and discarded values. jsonText takes options for layout and form,
 * jsonTextPretty indents by two spaces, appendJsonText adds to an existing string, and jsonQuote
 * escapes a single string.
 */
#include "editor/core/values/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace json_text_test {

using namespace dad;

namespace {

// JSON has no spelling for infinity or NaN, so these enter a Json value from code and are written
// as null.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
  const char* in;
  const char* out;
};

TEST(JsonText, CompactMatchesStringify) {
  // Numbers change notation at fixed limits: 1e20 is written out in full but 1e21 becomes 1e+21,
  // and 0.000001 stays plain while 1e-7 keeps its exponent. 1.0 loses its fraction and -0.0 its
  // sign.
  const Case cases[] = {
      {R"({"z":1,"a":[1.0,2.5,-0.0,1e-7,1e21,1e20,0.000001],"m":{}})",
       R"({"z":1,"a":[1,2.5,0,1e-7,1e+21,100000000000000000000,0.000001],"m":{}})"},
      {R"([[],{},[[]],[{}]])", R"([[],{},[[]],[{}]])"},
      {R"("x")", R"("x")"},
      {"null", "null"},
      {"-0", "0"},
      {"0.1", "0.1"},
      {" [ true , false , null ] ", "[true,false,null]"},
      {R"({"k\"ey\n":"v\u0001"})", R"({"k\"ey\n":"v\u0001"})"},
      {"[1e-6,123456789012345680000,5e-324]", "[0.000001,123456789012345680000,5e-324]"},
      {R"(["é","名前","😀","\u00e9"])", R"(["é","名前","😀","é"])"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonText(Json::parse(c.in)), c.out) << c.in;
}

TEST(JsonText, PrettyMatchesStringifyWithTwoSpaces) {
  const Case cases[] = {
      {R"({"name":"x","size":[1,2],"empty":{},"list":[],"deep":{"a":[{"b":null}]},"s":"é\n"})",
       "{\n"
       "  \"name\": \"x\",\n"
       "  \"size\": [\n"
       "    1,\n"
       "    2\n"
       "  ],\n"
       "  \"empty\": {},\n"
       "  \"list\": [],\n"
       "  \"deep\": {\n"
       "    \"a\": [\n"
       "      {\n"
       "        \"b\": null\n"
       "      }\n"
       "    ]\n"
       "  },\n"
       "  \"s\": \"é\\n\"\n"
       "}"},
      {"5", "5"},
      {"\"a b\"", "\"a b\""},
      {"[]", "[]"},
      {"{}", "{}"},
      {"[[]]", "[\n  []\n]"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonTextPretty(Json::parse(c.in)), c.out) << c.in;
}

TEST(JsonText, IndentWidthFollowsStringifyLimits) {
  const Json v = Json::parse("[1,[2]]");
  EXPECT_EQ(jsonText(v, {1, false}), "[\n 1,\n [\n  2\n ]\n]");
  const std::string ten(10, ' ');
  // The width is capped at ten spaces, so 20 gives the same text as 10. A negative width, like
  // zero, means compact output.
  EXPECT_EQ(jsonText(Json::array({1}), {20, false}), "[\n" + ten + "1\n]");
  EXPECT_EQ(jsonText(v, {-3, false}), "[1,[2]]");
}

TEST(JsonText, KeyOrderDeclaredOrSorted) {
  const Json v = Json::parse(R"({"b":1,"a":{"z":0,"y":0},"é":2,"B":3,"":4})");
  EXPECT_EQ(jsonText(v), R"({"b":1,"a":{"z":0,"y":0},"é":2,"B":3,"":4})");
  JsonTextOptions sorted;
  sorted.sortKeys = true;
  // The empty key sorts first, capitals come before lowercase, and é follows the ASCII letters.
  // Nested objects are sorted as well.
  EXPECT_EQ(jsonText(v, sorted), R"({"":4,"B":3,"a":{"y":0,"z":0},"b":1,"é":2})");
  // Undefined members stay left out, and objects inside arrays are sorted too.
  Json nested = Json::parse(R"([{"y":[{"d":1,"c":2}],"x":null}])");
  // Planted by hand, since JSON text cannot spell it. In sorted order w would come before x, so
  // skipping it must not leave a stray comma ahead of the first written member.
  nested[0]["w"] = Json(Json::value_t::discarded);
  sorted.indent = 2;
  EXPECT_EQ(jsonText(nested, sorted),
            "[\n  {\n    \"x\": null,\n    \"y\": [\n      {\n        \"c\": 2,\n"
            "        \"d\": 1\n      }\n    ]\n  }\n]");
}

TEST(JsonText, NumbersOfEveryKind) {
  Json v = Json::array();
  v.push_back(1.0);
  v.push_back(-0.0);
  v.push_back(kNaN);
  v.push_back(kInf);
  v.push_back(-kInf);
  v.push_back(std::numeric_limits<std::int64_t>::min());
  // Integers must keep their digits: passing this one through a double would round it up to
  // 18446744073709551616.
  v.push_back(std::numeric_limits<std::uint64_t>::max());
  v.push_back(-1.5e-7);
  v.push_back(0.1 + 0.2);
  EXPECT_EQ(jsonText(v),
            "[1,0,null,null,null,-9223372036854775808,18446744073709551615,-1.5e-7,"
            "0.30000000000000004]");
  Json obj;
  obj["a"] = kNaN;
  EXPECT_EQ(jsonText(obj), R"({"a":null})");  // the key stays, as stringify keeps it
}

TEST(JsonQuote, EscapesLikeStringify) {
  // The literal with \xFF is split before b because a hex escape would take in the b as another
  // digit. \xED\xA0\xBD encodes D83D and \xED\xB8\x80 encodes DE00, the surrogate pair for
  // U+1F600, hence the joined emoji; a low half before a high half stays two escapes.
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"\"\\/", R"("\"\\/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"\x01\x1f\x0b", R"("\u0001\u001f\u000b")"},
      {"\x7f", "\"\x7f\""},                    // DEL is not escaped
      {"\u2028\u2029", "\"\u2028\u2029\""},    // nor are the line separators
      {"é名😀\uFFFD", "\"é名😀\uFFFD\""},
      // bytes that are not UTF-8 become U+FFFD, one per byte
      {"a\xFF" "b", "\"a\uFFFDb\""},
      {"\xC3", "\"\uFFFD\""},
      {"\xE2\x82", "\"\uFFFD\uFFFD\""},
      {"\xC0\x80", "\"\uFFFD\uFFFD\""},
      // encoded surrogates: lone ones escape as stringify does, a pair joins
      {"\xED\xA0\x80x", R"("\ud800x")"},
      {"\xED\xB0\x80", R"("\udc00")"},
      {"\xED\xB0\x80\xED\xA0\x80", R"("\udc00\ud800")"},
      {"\xED\xA0\xBD\xED\xB8\x80", "\"😀\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonQuote(c.in), c.out) << c.in;
  // The explicit length of 3 keeps the embedded NUL. As a const char* the text would end after a,
  // so this case cannot sit in the table.
  EXPECT_EQ(jsonQuote(std::string_view("a\0b", 3)), R"("a\u0000b")");
}

TEST(JsonText, KeysAreEscapedToo) {
  Json v;
  v["line\nbreak"] = "tab\t";
  v["\x01"] = 1;
  EXPECT_EQ(jsonText(v), R"({"line\nbreak":"tab\t","\u0001":1})");
  EXPECT_EQ(jsonTextPretty(v), "{\n  \"line\\nbreak\": \"tab\\t\",\n  \"\\u0001\": 1\n}");
}

TEST(JsonText, OutputParsesBackToTheSameValue) {
  const char* text =
      R"({"id":"layer-1","n":[0,-1,2.5,1e300,-1e-300,4294967296],"t":"\u0000é\"\\😀",)"
      R"("o":{"nested":[[],[{}],{"k":[true,false,null]}]}})";
  const Json v = Json::parse(text);
  EXPECT_EQ(Json::parse(jsonText(v)), v);
  EXPECT_EQ(Json::parse(jsonTextPretty(v)), v);
}

TEST(JsonText, BinaryThrowsUnlessAskedForTypedArrayForm) {
  const Json v = {{"name", "x"}, {"bytes", Json::binary({1, 2, 255})}};
  EXPECT_THROW(jsonText(v), std::invalid_argument);
  EXPECT_THROW(jsonTextPretty(Json::binary({})), std::invalid_argument);

  std::string out = "kept";
  // The name member precedes bytes, so a writer could already have appended text by the time it
  // meets the binary value.
  EXPECT_THROW(appendJsonText(out, v), std::invalid_argument);
  EXPECT_EQ(out, "kept");  // a failed write leaves the buffer as it was

  EXPECT_EQ(jsonText(v, {0, true}), R"({"name":"x","bytes":{"0":1,"1":2,"2":255}})");
  EXPECT_EQ(jsonText(v, {2, true}),
            "{\n  \"name\": \"x\",\n  \"bytes\": {\n    \"0\": 1,\n    \"1\": 2,\n    \"2\": 255\n  }\n}");
  EXPECT_EQ(jsonText(Json::binary({}), {2, true}), "{}");
}

TEST(JsonText, DiscardedValuesActAsUndefined) {
  Json v = Json::object();
  v["a"] = Json(Json::value_t::discarded);
  v["b"] = 1;
  // Dropping an array element would shift the ones after it, so an undefined element becomes null,
  // while an undefined member goes together with its key. At top level there is nothing to write,
  // which is an error.
  v["c"] = Json::array({Json(Json::value_t::discarded)});
  EXPECT_EQ(jsonText(v), R"({"b":1,"c":[null]})");
  Json onlyUndefined = Json::object();
  onlyUndefined["a"] = Json(Json::value_t::discarded);
  EXPECT_EQ(jsonTextPretty(onlyUndefined), "{}");
  EXPECT_THROW(jsonText(Json(Json::value_t::discarded)), std::invalid_argument);
}

TEST(JsonText, AppendsAfterExistingText) {
  std::string out = "data=";
  appendJsonText(out, Json::array({1, "a"}));
  appendJsonText(out, Json::object(), {2, false});
  EXPECT_EQ(out, "data=[1,\"a\"]{}");
}

TEST(JsonText, DeepNestingDoesNotExhaustTheStack) {
  const int depth = 200000;
  std::string arrays = std::string(depth, '[') + std::string(depth, ']');
  EXPECT_EQ(jsonText(Json::parse(arrays)), arrays);

  std::string objects;
  for (int i = 0; i < depth; ++i) objects += R"({"a":)";
  objects += "1";
  objects += std::string(depth, '}');
  EXPECT_EQ(jsonText(Json::parse(objects)), objects);

  // Indented output grows with the square of the depth, so a moderate depth here.
  const int d = 300;
  // Level i opens at 2*i spaces and its content sits at 2*(i+1). With d = 300 that adds up to
  // 180000 spaces; the same 2*d*d growth would reach 80 billion at the depth used above.
  std::string expected;
  for (int i = 0; i < d; ++i) expected += "[\n" + std::string(2 * (i + 1), ' ');
  expected += "0";
  for (int i = d - 1; i >= 0; --i) expected += "\n" + std::string(2 * i, ' ') + "]";
  EXPECT_EQ(jsonTextPretty(Json::parse(std::string(d, '[') + "0" + std::string(d, ']'))), expected);
}

}  // namespace

}  // namespace json_text_test
