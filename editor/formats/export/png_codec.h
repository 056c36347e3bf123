#pragma once
// PNG files of RGBA images, not interlaced: a palette file (colour type 3, with the
// alphas in tRNS, 1 to 8 bits a pixel) when the image has at most 256 distinct RGBA
// values, else 8-bit red, green, blue and alpha (colour type 6). Pixels are written
// exactly as given (straight alpha), so decoding a written file gives back the same bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "editor/core/values/result.h"

namespace dad {


// `rgba` holds width x height x 4 bytes, row by row. A size without pixels (0 wide or
// high) or a buffer of another length is refused: a PNG image has at least one pixel.
Result<std::vector<std::uint8_t>> encodePng(std::span<const std::uint8_t> rgba, int width, int height);

// Fills `row` (width x 4 bytes) with image row `y`. An exception it throws ends the
// encoding, and its text becomes the error.
using PngRowWriter = std::function<void(int y, std::span<std::uint8_t> row)>;

// The same file as encodePng of the whole image, from rows made one at a time, top to
// bottom, so that the RGBA image never has to be held whole (only its indices, a byte a
// pixel). The rows are asked for a second time when the image turns out to have more
// than 256 colours, so the writer must give the same row each time.
Result<std::vector<std::uint8_t>> encodePngRows(int width, int height, const PngRowWriter& writeRow);

// The image enlarged `factor` times each way, each pixel a factor x factor square: the
// pixels encodePng of the enlarged image holds, made without the enlarged RGBA and
// deflated for speed over size (deflate's fastest level, each repeated row filtered
// against the one above). A factor below 1, or an enlarged size past PNG's, is refused.
Result<std::vector<std::uint8_t>> encodePngEnlarged(std::span<const std::uint8_t> rgba, int width, int height,
                                                    int factor);

struct DecodedPng {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width x height x 4, straight alpha
  std::string error;
};

// Largest decoded image accepted by default, in bytes of RGBA.
inline constexpr std::size_t kMaxDecodedPngBytes = std::size_t{1} << 28;

// Any PNG turned to 8-bit RGBA (palette, grey and 16-bit files included; a file's
// gamma chunk, when it names a gamma other than sRGB's, is converted to sRGB). Broken or truncated data, and images whose RGBA
// would exceed `maxBytes`, give a failure instead of pixels.
DecodedPng decodePng(std::span<const std::uint8_t> bytes,
                     std::size_t maxBytes = kMaxDecodedPngBytes);

}  // namespace dad
