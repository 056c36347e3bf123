// Any bytes as an Aseprite file: the import answers with a document or a failure,
// never a crash or an allocation the file's own length does not back.
#include <cstddef>
#include <cstdint>
#include <span>

#include "editor/formats/aseprite/ase_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)dad::ase::importAse(std::span<const std::uint8_t>(data, size));
  return 0;
}
