// Any bytes as a document file: the reader must answer without crashing, hanging or
// asking for unbounded memory, what it reads must write out again, and the same bytes
// fed in pieces (their size taken from the first byte) must read the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/formats/document/document_file.h"
#include "editor/formats/document/document_text_reader.h"

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The text with the ids the reader makes up (random UUIDs) blanked, so that two reads
// of a file without ids compare.
std::string withoutMadeIds(const std::string& text) {
  constexpr std::string_view shape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool uuid = i + shape.size() <= text.size();
    for (std::size_t k = 0; uuid && k < shape.size(); ++k)
      uuid = shape[k] == '-' ? text[i + k] == '-' : isHex(text[i + k]);
    out += uuid ? "#" : text.substr(i, 1);
    i += uuid ? shape.size() : 1;
  }
  return out;
}

std::string written(const dad::DocumentRead& read) {
  if (const dad::Document* doc = dad::readDocumentResult(read)) return withoutMadeIds(dad::documentFileText(*doc));
  if (const std::string* error = dad::readDocumentError(read)) return "error: " + *error;
  return "not a document";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string whole = written(dad::readDocumentText(text));
  dad::DocumentTextReader reader;
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 61;
  for (std::size_t at = 0; at < size; at += piece) reader.feed(text.substr(at, piece));
  if (written(reader.finish().read) != whole) __builtin_trap();
  return 0;
}
