// Any bytes as a PSD file: the import and the header read answer with a document,
// information or a failure, never a crash or an allocation past the lowered limit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "editor/formats/psd/psd_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  dad::PsdImportOptions options;
  options.quantize = 255;
  options.maxBytes = std::size_t{1} << 26;
  (void)dad::importPsd(bytes, options);
  (void)dad::psdInfo(bytes);
  return 0;
}
