// Any bytes as each palette form the formats library reads (.hex, .gpl, the online
// catalogue's JSON reply, and the address typed to name a catalogue palette): every
// reader answers with colours or a message, and what it accepts is well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/formats/palette/palette_files.h"

namespace {

bool isColourText(const std::string& c) {
  if (c.size() != 7 && c.size() != 9) return false;
  if (c[0] != '#') return false;
  for (std::size_t i = 1; i < c.size(); ++i)
    if (!((c[i] >= '0' && c[i] <= '9') || (c[i] >= 'a' && c[i] <= 'f'))) return false;
  return true;
}

void check(const dad::PaletteFileResult& r) {
  if (!r.ok) {
    if (r.error.empty() || !r.colors.empty()) std::abort();
    return;
  }
  if (r.colors.empty() || r.names.size() != r.colors.size() || !r.error.empty()) std::abort();
  for (const std::string& c : r.colors)
    if (!isColourText(c)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  check(dad::parsePaletteFile("fuzz.hex", text));
  check(dad::parsePaletteFile("fuzz.GPL", text));
  check(dad::parseLospecPalette(text));
  if (auto slug = dad::parseLospecSlug(text)) {
    if (slug->empty() || slug->front() == '-') std::abort();
  }
  return 0;
}
