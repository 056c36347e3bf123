#pragma once
// Reads a document file's text piece by piece, so that a large file is never held whole:
// the top-level `images` list, nearly all of a file, is decoded image by image as the
// text passes, and only the rest of the text is kept and parsed. At most the rest, one
// image's text and the decoded images are held at once.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/formats/document/document_file.h"

namespace dad {

// The images of the file's `images` list in their order, as decoded from their text;
// nothing for one that is not base64 text (the reader fails only when a cel uses it).
using DecodedImages = std::vector<std::optional<Pixels>>;

struct DocumentFileRead {
  DocumentRead read;
  // The file's object with an empty `images` list: its other fields, for those who keep
  // their own records in the file. Null when the text was not a JSON object.
  FileJson fields;
};

class DocumentTextReader {
 public:
  // Pieces in the file's order; any split, down to single bytes.
  void feed(std::string_view piece);
  // Reads what was fed; the reader is spent.
  DocumentFileRead finish();

 private:
  enum class At {
    Text,          // copying to the rest
    ListValue,     // inside the images list, before an element
    ListAfter,     // inside the images list, after an element
    ImageText,     // inside a plain image string
    OddElement,    // inside an element that is not a plain string, kept as JSON text
  };
  void text(char c);
  void listValue(char c);
  void listAfter(char c);
  void oddElement(char c);
  std::size_t imageText(std::string_view piece, std::size_t i);
  void endImage(std::optional<Pixels> pixels);

  At at_ = At::Text;
  bool broken_ = false;  // not JSON, whatever follows
  bool tooDeep_ = false;
  int depth_ = 0;
  // Strings outside the images list, and inside odd elements.
  bool inString_ = false;
  bool escaped_ = false;
  // The top object's keys: whether the next string at depth 1 is one, the key read so
  // far (only "images" matters) and whether the images list was met already.
  bool topObject_ = false;
  bool expectKey_ = false;
  bool readingKey_ = false;
  std::string key_;
  bool keyEscaped_ = false;
  bool afterImagesKey_ = false;
  bool imagesSeen_ = false;
  bool listNeedsValue_ = false;  // after a comma: an element must follow
  int oddDepth_ = 0;

  std::string rest_;
  std::string image_;  // the current element's text
  DecodedImages images_;
  // Odd elements' JSON texts by position, decoded once the rest is known to be JSON.
  std::vector<std::pair<std::size_t, std::string>> oddImages_;
};

// The text in one piece.
DocumentFileRead readDocumentFileText(std::string_view text);

}  // namespace dad
