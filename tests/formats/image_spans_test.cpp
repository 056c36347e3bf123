#include "editor/formats/export/image_spans.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/formats/document/document_file.h"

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

TEST(ImageSpans, LongImageTextsAreCheckedToTheLastByte) {
  // Long texts are checked a block at a time and then byte by byte: a bad byte is
  // found at any place, on and around the block edges included.
  const std::string plain(130, 'A');
  const std::string text = R"({"images":[")" + plain + R"(","AQ=="]})";
  auto spans = takeImageSpans(text);
  ASSERT_TRUE(spans);
  EXPECT_EQ(spans->images, (std::vector<std::string_view>{plain, "AQ=="}));
  EXPECT_FALSE(takeImageSpans(R"({"images":[")" + plain));  // never closed
  for (char bad : {'\\', '\x1f', '\x7f', '\x80', '\n'}) {
    for (std::size_t at : {0u, 1u, 62u, 63u, 64u, 65u, 127u, 128u, 129u}) {
      std::string image = plain;
      image[at] = bad;
      EXPECT_FALSE(takeImageSpans(R"({"images":[")" + image + R"("]})")) << int(bad) << " at " << at;
    }
  }
}

}  // namespace
}  // namespace dad
