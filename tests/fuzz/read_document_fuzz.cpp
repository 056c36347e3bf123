// Any bytes as a document file: the reader must answer without crashing, hanging or
// asking for unbounded memory, and what it reads must write out again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor/formats/document/document_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  dad::DocumentRead read = dad::readDocumentText(text);
  if (const dad::Document* doc = dad::readDocumentResult(read)) (void)dad::documentFileText(*doc);
  return 0;
}
