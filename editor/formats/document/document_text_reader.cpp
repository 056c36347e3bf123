/*
 * Splits a document file's text, as it arrives, into the JSON to be parsed and the images to be
 * decoded on the spot. Each character goes to the handler that `at_` selects; outside the images
 * list it is copied to `rest_`, while the list itself leaves just `[]` there. Elements gather in
 * `image_` and end in `images_`, with those that are not plain strings also noted by position in
 * `oddImages_`. Pieces must be fed in file order before one call of `finish`, which parses the
 * rest, settles the odd elements and builds the document from both.
 */
#include "editor/formats/document/document_text_reader.h"

#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/values/base64.h"
#include "editor/formats/document/document_readers.h"
#include "editor/formats/document/json_nesting.h"

namespace dad {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// 1 for a byte that ends a plain string or spoils it (the quote, a backslash, a control
// character, anything outside ASCII). Arithmetic rather than a branch, so the block loop
// below vectorises: image strings are nearly all of a file.
inline std::uint8_t stopsPlainText(std::uint8_t c) {
  // The subtraction wraps in eight bits, so one comparison catches both ends: 0x1f becomes 0xff
  // and 0x7f becomes 0x5f, which stop, while 0x7e becomes 0x5e and passes.
  return static_cast<std::uint8_t>((c == '"') | (c == '\\') | (static_cast<std::uint8_t>(c - 0x20) >= 0x5f));
}

constexpr std::size_t kPlainBlock = 64;

bool blockStopsPlainText(const std::uint8_t* p) {
  std::uint8_t stop = 0;
  for (std::size_t k = 0; k < kPlainBlock; ++k) stop |= stopsPlainText(p[k]);
  return stop != 0;
}

// The index of the first stopping byte from `from` on, or the piece's size. With a quote 70 bytes
// ahead, one block of 64 is skipped and the byte loop walks the last 6.
std::size_t plainRun(std::string_view piece, std::size_t from) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(piece.data());
  std::size_t end = from;
  while (end + kPlainBlock <= piece.size() && !blockStopsPlainText(p + end)) end += kPlainBlock;
  while (end < piece.size() && !stopsPlainText(p[end])) ++end;
  return end;
}

DocumentReadError notJson() { return DocumentReadError{"the file is not JSON"}; }

}  // namespace

void DocumentTextReader::feed(std::string_view piece) {
  std::size_t i = 0;
  while (i < piece.size() && !broken_ && !tooDeep_) {
    // `imageText` may return the same index, but it has then left `ImageText`, so the loop still
    // moves on.
    if (at_ == At::ImageText) {
      i = imageText(piece, i);
      continue;
    }
    const char c = piece[i++];
    switch (at_) {
      case At::Text: text(c); break;
      case At::ListValue: listValue(c); break;
      case At::ListAfter: listAfter(c); break;
      case At::OddElement: oddElement(c); break;
      case At::ImageText: break;
    }
  }
}

// Strings are followed for the top object's keys; everything is kept but the images
// list's elements.
void DocumentTextReader::text(char c) {
  if (inString_) {
    rest_ += c;
    if (escaped_) {
      escaped_ = false;
    } else if (c == '\\') {
      escaped_ = true;
      keyEscaped_ = keyEscaped_ || readingKey_;
    } else if (c == '"') {
      inString_ = false;
      if (readingKey_) afterImagesKey_ = !keyEscaped_ && key_ == "images";
      readingKey_ = false;
    } else if (readingKey_ && key_.size() <= 6) {
      // Seven characters are enough: a longer key then differs from the six of "images", and a
      // huge key costs no memory.
      key_ += c;
    }
    return;
  }
  // Passed over before `afterImagesKey_` is looked at, so the flag lasts until the first character
  // of the key's value.
  if (isSpace(c) || c == ':') {
    rest_ += c;
    return;
  }
  const bool imagesKey = afterImagesKey_ && depth_ == 1;
  afterImagesKey_ = false;
  if (imagesKey) {
    // A repeated key wins, as the parser has it.
    images_.clear();
    oddImages_.clear();
    imagesSeen_ = c == '[';
  }
  if (imagesKey && c == '[') {
    // The key stays in the rest with an empty list, which keeps that text valid JSON. `depth_`
    // counts the open list until its `]`.
    rest_ += "[]";
    ++depth_;
    at_ = At::ListValue;
    listNeedsValue_ = false;
    return;
  }
  rest_ += c;
  switch (c) {
    case '"':
      inString_ = true;
      readingKey_ = expectKey_;
      expectKey_ = false;
      key_.clear();
      keyEscaped_ = false;
      break;
    case '{':
    case '[':
      tooDeep_ = ++depth_ > kMaxJsonNesting;
      if (depth_ == 1) topObject_ = c == '{';
      // A string is a key only after the top object's `{` or a comma at depth 1; the flag is
      // cleared once a string starts, so the value after the colon is not taken for one.
      expectKey_ = depth_ == 1 && topObject_;
      break;
    case '}':
    case ']':
      broken_ = --depth_ < 0;
      expectKey_ = false;
      break;
    case ',':
      expectKey_ = depth_ == 1 && topObject_;
      break;
    default:
      expectKey_ = false;
      break;
  }
}

void DocumentTextReader::listValue(char c) {
  if (isSpace(c)) return;
  if (c == ']') {
    // `[]` is fine, but a `]` straight after a comma is not JSON.
    broken_ = listNeedsValue_;
    --depth_;
    at_ = At::Text;
    return;
  }
  if (c == '"') {
    image_.clear();
    at_ = At::ImageText;
    return;
  }
  if (c == ',' || c == '}' || c == ':') {
    broken_ = true;
    return;
  }
  image_.clear();
  inString_ = false;
  escaped_ = false;
  oddDepth_ = 0;
  at_ = At::OddElement;
  oddElement(c);
}

void DocumentTextReader::listAfter(char c) {
  if (isSpace(c)) return;
  if (c == ',') {
    listNeedsValue_ = true;
    at_ = At::ListValue;
  } else if (c == ']') {
    --depth_;
    at_ = At::Text;
  } else {
    broken_ = true;
  }
}

// An element kept as its JSON text: a string with escapes or other bytes, or any other
// value, which the parser judges later.
void DocumentTextReader::oddElement(char c) {
  if (inString_) {
    image_ += c;
    if (escaped_) {
      escaped_ = false;
    } else if (c == '\\') {
      escaped_ = true;
    } else if (c == '"') {
      inString_ = false;
      if (oddDepth_ == 0) endImage(std::nullopt);
    }
    return;
  }
  // Numbers and literals have no closing mark, so the character after them ends them and is handed
  // on: in `[12,` the comma ends `12` and is then read as the separator.
  if (oddDepth_ == 0 && !image_.empty() && (isSpace(c) || c == ',' || c == ']')) {
    endImage(std::nullopt);
    listAfter(c);
    return;
  }
  image_ += c;
  if (c == '"') {
    inString_ = true;
  } else if (c == '{' || c == '[') {
    tooDeep_ = depth_ + ++oddDepth_ > kMaxJsonNesting;
  } else if (c == '}' || c == ']') {
    broken_ = --oddDepth_ < 0;
    if (oddDepth_ == 0) endImage(std::nullopt);
  }
}

std::size_t DocumentTextReader::imageText(std::string_view piece, std::size_t i) {
  const std::size_t end = plainRun(piece, i);
  image_.append(piece.substr(i, end - i));
  if (end == piece.size()) return end;
  if (piece[end] == '"') {
    endImage(base64DecodeForgiving(image_));
    return end + 1;
  }
  // Escapes or bytes a plain string does not hold: the parser decides what it says.
  image_.insert(0, 1, '"');
  inString_ = true;
  escaped_ = false;
  oddDepth_ = 0;
  at_ = At::OddElement;
  return end;
}

void DocumentTextReader::endImage(std::optional<Pixels> pixels) {
  // The index is taken before the push, so it is the element's own slot; `at_` must still hold the
  // old state here.
  if (at_ == At::OddElement) oddImages_.emplace_back(images_.size(), std::move(image_));
  images_.push_back(std::move(pixels));
  image_.clear();
  listNeedsValue_ = false;
  at_ = At::ListAfter;
}

DocumentFileRead DocumentTextReader::finish() {
  DocumentFileRead out{notJson(), FileJson()};
  if (tooDeep_) {
    out.read = DocumentReadError{"the file's lists and objects nest more than " +
                                 std::to_string(kMaxJsonNesting) + " levels deep"};
    return out;
  }
  if (broken_ || at_ != At::Text || depth_ != 0 || inString_) return out;
  FileJson file = FileJson::parse(rest_.begin(), rest_.end(), nullptr, false);
  std::string().swap(rest_);
  if (file.is_discarded()) return out;
  // An element that is not JSON fails the whole file; one that is JSON but no string keeps its
  // empty slot.
  for (auto& [index, json] : oddImages_) {
    const FileJson element = FileJson::parse(json.begin(), json.end(), nullptr, false);
    if (element.is_discarded()) return out;
    if (element.is_string()) images_[index] = base64DecodeForgiving(element.get_ref<const std::string&>());
  }
  // Without an images list met in the text, null is passed and the file's own field counts.
  out.read = readDocumentWithImages(file, imagesSeen_ ? &images_ : nullptr);
  DecodedImages().swap(images_);
  out.fields = std::move(file);
  return out;
}

DocumentFileRead readDocumentFileText(std::string_view text) {
  DocumentTextReader reader;
  reader.feed(text);
  return reader.finish();
}

}  // namespace dad
