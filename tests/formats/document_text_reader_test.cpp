#include "editor/formats/document/document_text_reader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/formats/document/document_file.h"

namespace dad {
namespace {

std::string rendered(const DocumentRead& r) {
  if (const Document* d = readDocumentResult(r)) return documentFileText(*d);
  return std::string(readDocumentError(r) ? "error" : "not a document");
}

// What the parser alone makes of the whole text.
std::string parsed(const std::string& text) {
  FileJson file = FileJson::parse(text, nullptr, false);
  return rendered(file.is_discarded() ? DocumentRead{DocumentReadError{"not JSON"}} : readDocument(file));
}

// The text fed in pieces of `size` bytes.
DocumentFileRead readInPieces(const std::string& text, std::size_t size) {
  DocumentTextReader reader;
  for (std::size_t at = 0; at < text.size(); at += size) reader.feed(std::string_view(text).substr(at, size));
  return reader.finish();
}

const std::string kHead = R"({"version":4,"width":2,"height":1,"palette":["transparent","#ff0000"],
    "layers":[{"id":"a","name":"x \"images\": [\"AQ==\"] {","visible":true}],)";
const std::string kCels = R"("cels":[{"layer":0,"frame":0,"image":1}])";

// Whatever shape the text has and however it is cut, the reader gives what the parser
// alone gives.
TEST(DocumentTextReader, ReadsAsTheParserDoesInAnyPieces) {
  const std::string cases[] = {
      kHead + R"("images":["AAA=","AQE="],)" + kCels + "}",
      kHead + R"("images":[],)" + kCels + "}",
      kHead + R"("images":[ "AAA=" , "AQ\nE=" ],)" + kCels + "}",  // an escape
      kHead + R"("images":["AAA=","A\u0051E="],)" + kCels + "}",
      kHead + R"("images":["AAA="],"images":["AQE=","AQE="],)" + kCels + "}",  // repeated key
      kHead + R"("images":["AAA=","AQE="],"images":"AQE=",)" + kCels + "}",
      kHead + R"("images":["AAA=",3],)" + kCels + "}",
      kHead + R"("images":["AAA=",{"a":["AQE="]}],)" + kCels + "}",
      kHead + R"("images":"AQE=",)" + kCels + "}",
      kHead + R"("images":["AAA=","AQE="] ,)" + kCels + R"(,"clips":[{"images":["x"]}]})",
      kHead + R"("images":["AAA=","AQE="],)" + kCels,  // truncated
      kHead + R"("images":["AAA=","AQE=)",
      kHead + R"("images":["AAA=","AQE="],)" + kCels + "} x",
      kHead + R"("images":["AAA=",,"AQE="],)" + kCels + "}",
      kHead + R"("images":["AAA=","AQE=",],)" + kCels + "}",
      kHead + R"("images":["AAA=" "AQE="],)" + kCels + "}",
      kHead + R"("images":["AAA=","!!!!"],)" + kCels + "}",
      kHead + R"("images":["AAA=","AQE="],)" + kCels + "}",
      R"(["images",["AQE="]])",
      "",
  };
  for (const std::string& text : cases) {
    const std::string expected = parsed(text);
    for (std::size_t size : {text.size() + 1, std::size_t{1}, std::size_t{3}, std::size_t{7}})
      EXPECT_EQ(rendered(readInPieces(text, size).read), expected) << text << " in pieces of " << size;
  }
}

TEST(DocumentTextReader, KeepsTheOtherFieldsWithoutTheImages) {
  const DocumentFileRead read =
      readDocumentFileText(kHead + R"("images":["AAA=","AQE="],"floats":[{"x":1}],)" + kCels + "}");
  ASSERT_NE(readDocumentResult(read.read), nullptr);
  EXPECT_EQ(read.fields["images"], FileJson::array());
  EXPECT_EQ(read.fields["floats"][0]["x"], 1);
  EXPECT_TRUE(readDocumentFileText("{\"version\":4,").fields.is_null());
}

TEST(DocumentTextReader, LongImageTextsAreCheckedToTheLastByte) {
  // Long texts are checked a block at a time and then byte by byte: a bad byte is
  // found at any place, on and around the block edges included, and the image it
  // spoils fails the read as the parser's would.
  std::string plain(132, 'A');
  const std::string head = R"({"version":4,"width":11,"height":9,"palette":["transparent"],"layers":[{"id":"a"}],)"
                           R"("cels":[{"layer":0,"frame":0,"image":0}],"images":[")";
  EXPECT_NE(readDocumentResult(readDocumentFileText(head + plain + "\"]}").read), nullptr);
  for (char bad : {'\\', '\x1f', '\x7f', '\x80', '\n', '!'}) {
    for (std::size_t at : {0u, 1u, 62u, 63u, 64u, 65u, 127u, 128u, 129u}) {
      std::string image = plain;
      image[at] = bad;
      const std::string text = head + image + "\"]}";
      EXPECT_EQ(rendered(readDocumentFileText(text).read), parsed(text)) << int(bad) << " at " << at;
      EXPECT_EQ(rendered(readInPieces(text, 64).read), parsed(text)) << int(bad) << " at " << at;
    }
  }
}

}  // namespace
}  // namespace dad
