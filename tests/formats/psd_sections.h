#pragma once
// Where a PSD file's parts lie, for tests that cut or patch a written file.

#include <cstddef>

#include "editor/formats/psd/psd_writer.h"

namespace dad::test {

// The byte where the merged image starts: after the header, colour-mode data, image
// resources and layer section.
inline std::size_t psdMergedStart(const PsdBytes& b) {
  const auto u32 = [&](std::size_t at) {
    return (std::size_t{b[at]} << 24) | (std::size_t{b[at + 1]} << 16) | (std::size_t{b[at + 2]} << 8) | b[at + 3];
  };
  std::size_t at = 26;
  for (int section = 0; section < 3; ++section) at += 4 + u32(at);
  return at;
}

}  // namespace dad::test
