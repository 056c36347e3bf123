#include "editor/formats/image_spans.h"

#include <gtest/gtest.h>

#include "editor/formats/document_file.h"

namespace dad {
namespace {

// Whatever shape the text has, reading it with the images taken out must give what the
// parser alone gives.
std::string readBothWays(const std::string& text, std::string& direct) {
  DocumentRead fast = readDocumentText(text);
  FileJson parsed = FileJson::parse(text, nullptr, false);
  DocumentRead slow = parsed.is_discarded() ? DocumentRead{DocumentReadError{"not JSON"}} : readDocument(parsed);
  auto render = [](const DocumentRead& r) {
    if (const Document* d = readDocumentResult(r)) return documentFileText(*d);
    return std::string(readDocumentError(r) ? "error" : "not a document");
  };
  direct = render(slow);
  return render(fast);
}

TEST(ImageSpans, ReadingWithSpansMatchesTheParser) {
  const std::string head = R"({"version":4,"width":2,"height":1,"palette":["transparent","#ff0000"],
    "layers":[{"id":"a","name":"x \"images\": [\"AQ==\"] {","visible":true}],)";
  const std::string cels = R"("cels":[{"layer":0,"frame":0,"image":1}])";
  const std::string cases[] = {
      head + R"("images":["AAA=","AQE="],)" + cels + "}",
      head + R"("images":[],)" + cels + "}",
      head + R"("images":["AAA=","AQ\nE="],)" + cels + "}",            // an escape: parser path
      head + R"("images":["AAA="],"images":["AQE=","AQE="],)" + cels + "}",  // repeated key
      head + R"("images":["AAA=",3],)" + cels + "}",
      head + R"("images":"AQE=",)" + cels + "}",
      head + R"("images":["AAA=","AQE="] ,)" + cels + R"(,"clips":[{"images":["x"]}]})",
      head + R"("images":["AAA=","AQE="],)" + cels,  // truncated
      head + R"("images":["AAA=","!!!!"],)" + cels + "}",
  };
  for (const std::string& text : cases) {
    std::string direct;
    EXPECT_EQ(readBothWays(text, direct), direct) << text;
  }
}

TEST(ImageSpans, TakesOnlyThePlainTopLevelList) {
  auto spans = takeImageSpans(R"({"a":{"images":["no"]},"images":[ "AQ==" , "Ag=="],"b":[1,"]"]})");
  ASSERT_TRUE(spans);
  EXPECT_EQ(spans->images, (std::vector<std::string_view>{"AQ==", "Ag=="}));
  EXPECT_EQ(spans->rest, R"({"a":{"images":["no"]},"images":[],"b":[1,"]"]})");
  EXPECT_FALSE(takeImageSpans(R"({"images":["A\u0051=="]})"));
  EXPECT_FALSE(takeImageSpans(R"({"w":1})"));
  EXPECT_FALSE(takeImageSpans("[]"));
}

}  // namespace
}  // namespace dad
