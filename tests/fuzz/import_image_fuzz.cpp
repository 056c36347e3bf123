// Any bytes as a picture file: the import answers with a document or a failure, never
// a crash. The size limit is lowered so that a header alone cannot make the fuzzer
// allocate what a real import would allow.
#include <cstddef>
#include <cstdint>
#include <span>

#include "editor/formats/import/image_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dad::ImageImportOptions options;
  options.quantize = 255;
  options.maxBytes = std::size_t{1} << 24;
  (void)dad::importImageFile(std::span<const std::uint8_t>(data, size), options);
  return 0;
}
