#pragma once
// The LZW image data of one GIF frame, as every GIF decoder reads it: the minimum code
// size byte, the codes in data sub-blocks of up to 255 bytes, and the block terminator.
//
// The parse is greedy except where the longest match runs past a change of colour: ending
// the code at that change is taken when it lets the next code reach clearly further.
// Pixel art is runs of flat colour, and codes that end where a run ends come back on the
// next row; on such frames this gives about a quarter fewer bytes than greedy LZW.

#include <cstdint>
#include <span>
#include <vector>

namespace dad {

// The dictionary as a table of children, kept between frames so that each frame clears
// only the entries it made.
struct LzwTables {
  std::vector<std::uint16_t> child;     // (code << bits | pixel) -> code, 0 for none
  std::vector<std::uint32_t> inserted;  // the child slots filled since the last clear
  std::vector<std::uint8_t> codes;      // the packed codes before they go into sub-blocks
};

// The smallest LZW minimum code size that holds every index (2 to 8).
int lzwMinimumCodeSize(std::span<const std::uint8_t> indices);

// Appends the image data of `indices` (at least one) to `out`.
void appendLzwImageData(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> indices, LzwTables& tables);

}  // namespace dad
