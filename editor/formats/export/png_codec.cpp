#include "editor/formats/export/png_codec.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include <png.h>

namespace dad {
namespace {

// What the libpng callbacks share with the caller; plain data, because libpng leaves
// through longjmp.
struct WriteSink {
  std::vector<std::uint8_t>* out = nullptr;
  char message[128] = {};
};

void noteError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<WriteSink*>(png_get_error_ptr(png));
  std::strncpy(sink->message, message ? message : "", sizeof sink->message - 1);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<WriteSink*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// Where the rows come from: a whole image, or a writer that fills two reused rows in
// turn (the filter choice compares each row with the one before). The rows are made only
// once libpng has taken the image size.
struct RowSource {
  std::size_t stride = 0;  // bytes of one row
  const std::uint8_t* rgba = nullptr;
  const PngRowWriter* writer = nullptr;
  std::vector<std::uint8_t> buffers;  // two rows, for the writer
  std::vector<std::uint8_t> packed;   // one row of indices narrower than a byte
  std::vector<std::uint8_t> wide;     // one enlarged row of indices
  std::string writerError;            // what the writer threw; set outside libpng's calls
};

const std::uint8_t* rowOf(RowSource& source, int y) {
  if (!source.writer) return source.rgba + static_cast<std::size_t>(y) * source.stride;
  if (source.buffers.empty()) source.buffers.resize(source.stride * 2);
  const auto row = std::span(source.buffers).subspan(static_cast<std::size_t>(y % 2) * source.stride, source.stride);
  (*source.writer)(y, row);
  return row.data();
}

// The next row, or null with the writer's error kept when the writer throws.
const std::uint8_t* nextRow(RowSource& source, int y) {
  try {
    return rowOf(source, y);
  } catch (const std::bad_alloc&) {
    source.writerError = "PNG encoding failed: out of memory";
  } catch (const std::exception& e) {
    source.writerError = e.what();
  } catch (...) {
    source.writerError = "the image rows could not be made";
  }
  return nullptr;
}

// A filtered byte's distance from zero, read as signed.
inline std::uint32_t magnitude(std::uint8_t v) { return std::min<std::uint8_t>(v, static_cast<std::uint8_t>(0 - v)); }

// libpng's own choice between "none" and "up" for a row after the first: the one whose
// bytes sum to less in magnitude, "none" on a tie. Made here in one pass the compiler
// vectorises, so that libpng is handed one filter and skips its byte-by-byte trials.
// libpng takes rows of at most 4,000,000 bytes (its width limit), so 32-bit sums cannot
// overflow.
bool upFilterWins(const std::uint8_t* row, const std::uint8_t* previous, std::size_t bytes) {
  std::uint32_t none = 0;
  std::uint32_t up = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    none += magnitude(row[i]);
    up += magnitude(static_cast<std::uint8_t>(row[i] - previous[i]));
  }
  return up < none;
}

// An image of at most 256 colours as palette indices, one byte a pixel, with its colours
// (RGBA bytes in memory order) in the order they first appear.
struct IndexedImage {
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> indices;
};

// The colours seen so far, found again through a small open-addressed table; nothing
// once a 257th colour shows up.
class ColourIndex {
 public:
  explicit ColourIndex(std::vector<std::uint32_t>& colours) : colours_(colours) { slots_.fill(kEmpty); }

  // The colour's index, or -1 when it would be the 257th.
  int indexOf(std::uint32_t colour) {
    std::size_t slot = (colour * 0x9E3779B1u) >> (32 - kSlotBits);
    while (slots_[slot] != kEmpty) {
      if (colours_[slots_[slot]] == colour) return slots_[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    if (colours_.size() == 256) return -1;
    slots_[slot] = static_cast<std::uint16_t>(colours_.size());
    colours_.push_back(colour);
    return slots_[slot];
  }

 private:
  static constexpr int kSlotBits = 10;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::uint16_t kEmpty = 0xffff;
  std::vector<std::uint32_t>& colours_;
  std::array<std::uint16_t, kSlots> slots_;
};

// Maps one RGBA row to indices; false when the image has more than 256 colours. Runs of
// one colour, common in pixel art, skip the table.
bool indexRow(const std::uint8_t* rgba, std::size_t width, ColourIndex& table, std::uint8_t* out) {
  std::uint32_t last = 0;
  int lastIndex = -1;
  for (std::size_t x = 0; x < width; ++x) {
    std::uint32_t colour;
    std::memcpy(&colour, rgba + x * 4, 4);
    if (lastIndex < 0 || colour != last) {
      lastIndex = table.indexOf(colour);
      if (lastIndex < 0) return false;
      last = colour;
    }
    out[x] = static_cast<std::uint8_t>(lastIndex);
  }
  return true;
}

enum class Indexing { Done, TooManyColours, Failed };

// Reads every row once and keeps only its indices. A row equal to the one above (as in
// enlarged images) copies that row's indices.
Indexing indexImage(RowSource& source, int width, int height, IndexedImage& image) {
  const std::size_t w = static_cast<std::size_t>(width);
  try {
    image.indices.resize(w * static_cast<std::size_t>(height));
    image.colours.reserve(256);
  } catch (const std::bad_alloc&) {
    return Indexing::TooManyColours;  // the RGBA file streams its rows instead
  }
  ColourIndex table(image.colours);
  const std::uint8_t* previous = nullptr;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = nextRow(source, y);
    if (!row) return Indexing::Failed;
    std::uint8_t* out = image.indices.data() + static_cast<std::size_t>(y) * w;
    if (previous && std::memcmp(row, previous, source.stride) == 0)
      std::memcpy(out, out - w, w);
    else if (!indexRow(row, w, table, out))
      return Indexing::TooManyColours;
    previous = row;
  }
  return Indexing::Done;
}

std::uint8_t alphaOf(std::uint32_t colour) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &colour, 4);
  return bytes[3];
}

// Moves the colours that are not fully opaque to the front, keeping the order within
// each group, so that the transparency chunk lists only them.
void transparentFirst(IndexedImage& image) {
  std::vector<std::uint8_t> order(image.colours.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint8_t>(i);
  std::stable_partition(order.begin(), order.end(), [&](std::uint8_t i) { return alphaOf(image.colours[i]) != 255; });
  std::array<std::uint8_t, 256> moved{};
  bool same = true;
  std::vector<std::uint32_t> colours(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    moved[order[i]] = static_cast<std::uint8_t>(i);
    colours[i] = image.colours[order[i]];
    same = same && order[i] == i;
  }
  if (same) return;
  image.colours = std::move(colours);
  for (std::uint8_t& index : image.indices) index = moved[index];
}

// The fewest bits a pixel that can hold every index.
int bitDepthFor(std::size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

void writePalette(png_structp png, png_infop info, const IndexedImage& image) {
  std::array<png_color, 256> entries{};
  std::array<png_byte, 256> alphas{};
  int translucent = 0;
  for (std::size_t i = 0; i < image.colours.size(); ++i) {
    std::uint8_t c[4];
    std::memcpy(c, &image.colours[i], 4);
    entries[i] = {c[0], c[1], c[2]};
    alphas[i] = c[3];
    if (c[3] != 255) translucent = static_cast<int>(i) + 1;
  }
  png_set_PLTE(png, info, entries.data(), static_cast<int>(image.colours.size()));
  if (translucent > 0) png_set_tRNS(png, info, alphas.data(), translucent, nullptr);
}

// How the file's pixels are laid out: RGBA rows from the source, or palette indices.
struct Layout {
  int width = 0;  // of the file
  int height = 0;
  const IndexedImage* indexed = nullptr;  // null for RGBA
  int factor = 1;  // indices of an image enlarged this many times each way
};

// Indices of fewer bits than eight, packed into bytes leftmost pixel first.
template <int Depth>
void packRow(const std::uint8_t* indices, std::size_t width, std::uint8_t* out) {
  constexpr std::size_t kPerByte = 8 / Depth;
  const std::size_t whole = width / kPerByte * kPerByte;
  std::size_t x = 0;
  for (; x < whole; x += kPerByte) {
    unsigned byte = 0;
    for (std::size_t k = 0; k < kPerByte; ++k) byte = byte << Depth | indices[x + k];
    *out++ = static_cast<std::uint8_t>(byte);
  }
  if (x == width) return;
  unsigned byte = 0;
  for (std::size_t k = 0; k < kPerByte; ++k) byte = byte << Depth | (x + k < width ? indices[x + k] : 0u);
  *out = static_cast<std::uint8_t>(byte);
}

void packRow(const std::uint8_t* indices, std::size_t width, int depth, std::uint8_t* out) {
  if (depth == 1) packRow<1>(indices, width, out);
  if (depth == 2) packRow<2>(indices, width, out);
  if (depth == 4) packRow<4>(indices, width, out);
}

// Each index repeated factor times; `out` has room for 8 bytes past the row, so that
// factors up to 8 take one store a pixel.
void widenIndices(const std::uint8_t* in, std::size_t count, std::size_t factor, std::uint8_t* out) {
  if (factor > 8) {
    for (std::size_t x = 0; x < count; ++x, out += factor) std::memset(out, in[x], factor);
    return;
  }
  for (std::size_t x = 0; x < count; ++x, out += factor) {
    const std::uint64_t word = in[x] * 0x0101010101010101ull;
    std::memcpy(out, &word, 8);
  }
}

// Row y as the file holds it; packed rows go through source.packed and enlarged ones
// through source.wide, both sized beforehand.
const std::uint8_t* layoutRow(const Layout& layout, RowSource& source, int y) {
  if (!layout.indexed) return nextRow(source, y);
  const std::size_t width = static_cast<std::size_t>(layout.width);
  const int depth = bitDepthFor(layout.indexed->colours.size());
  const std::uint8_t* indices = source.wide.data();
  if (layout.factor == 1) {
    indices = layout.indexed->indices.data() + static_cast<std::size_t>(y) * width;
  } else {
    // The rows of one source row are alike: the buffers still hold it.
    if (y % layout.factor != 0) return depth == 8 ? source.wide.data() : source.packed.data();
    const std::size_t factor = static_cast<std::size_t>(layout.factor);
    const std::uint8_t* in = layout.indexed->indices.data() + static_cast<std::size_t>(y) / factor * (width / factor);
    widenIndices(in, width / factor, factor, source.wide.data());
  }
  if (depth == 8) return indices;
  packRow(indices, width, depth, source.packed.data());
  return source.packed.data();
}

void writeHeader(png_structp png, png_infop info, const Layout& layout) {
  const auto w = static_cast<png_uint_32>(layout.width);
  const auto h = static_cast<png_uint_32>(layout.height);
  if (!layout.indexed) {
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    return;
  }
  const int depth = bitDepthFor(layout.indexed->colours.size());
  png_set_IHDR(png, info, w, h, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  writePalette(png, info, *layout.indexed);
}

// Runs the libpng writer; returns false with sink.message or source.writerError set on
// failure.
bool writeRows(WriteSink& sink, RowSource& source, const Layout& layout) {
  // Before libpng starts, so that running out of memory here leaves nothing behind.
  if (layout.indexed) source.packed.resize(static_cast<std::size_t>(layout.width));
  const bool enlarged = layout.indexed && layout.factor > 1;
  if (enlarged) source.wide.resize(static_cast<std::size_t>(layout.width) + 8);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, noteError, ignoreWarning);
  if (!png) {
    std::strncpy(sink.message, "cannot start the PNG writer", sizeof sink.message - 1);
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::strncpy(sink.message, "cannot start the PNG writer", sizeof sink.message - 1);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, appendBytes, flushNothing);
  writeHeader(png, info, layout);
  // Pixel art is flat colour: trying only "none" and "up" per row keeps RGBA files as
  // small as libpng's five-way choice (smaller, on sprite sheets) at about half the time.
  // Palette indices are no quantities to take differences of; unfiltered, sprite sheets
  // come out about a seventh smaller than with either choice.
  // An enlarged image repeats each row: "up" makes the copies zeros, which deflate's
  // fastest level takes at a fraction of its default's time (a screenshot of a real
  // frame comes out two to five times larger, a few kilobytes for 1000x1000).
  png_set_filter(png, 0, layout.indexed && !enlarged ? PNG_FILTER_NONE : PNG_FILTER_NONE | PNG_FILTER_UP);
  if (enlarged) png_set_compression_level(png, 1);
  // The indices come from the palette itself: libpng's byte-by-byte check of each row
  // against its size is not needed.
  if (layout.indexed) png_set_check_for_invalid_index(png, -1);
  png_write_info(png, info);
  // The first RGBA row goes with both filters, so that libpng keeps the previous row for "up".
  const std::uint8_t* previous = nullptr;
  for (int y = 0; y < layout.height; ++y) {
    const std::uint8_t* row = layoutRow(layout, source, y);
    if (!row) {
      png_destroy_write_struct(&png, &info);
      return false;
    }
    if (enlarged)
      png_set_filter(png, 0, y % layout.factor != 0 ? PNG_FILTER_UP : PNG_FILTER_NONE);
    else if (previous && !layout.indexed)
      png_set_filter(png, 0, upFilterWins(row, previous, source.stride) ? PNG_FILTER_UP : PNG_FILTER_NONE);
    png_write_row(png, row);
    previous = row;
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The size check both encoders share; empty when the size can be written.
std::string sizeProblem(int width, int height) {
  if (width <= 0 || height <= 0) return "a PNG image needs a width and a height of at least 1";
  return "";
}

Result<std::vector<std::uint8_t>> encodeLayout(RowSource& source, const Layout& layout) {
  std::vector<std::uint8_t> bytes;
  WriteSink sink;
  sink.out = &bytes;
  if (!writeRows(sink, source, layout))
    return fail(source.writerError.empty() ? std::string("PNG encoding failed: ") + sink.message
                                           : source.writerError);
  return bytes;
}

// A palette file when the image has at most 256 colours, else an RGBA one; the rows are
// then read a second time. Either decodes to the same pixels.
Result<std::vector<std::uint8_t>> encodeFrom(RowSource& source, int width, int height) {
  // libpng's own limit, checked first so that a width it refuses is never indexed.
  if (width > PNG_USER_WIDTH_MAX || height > PNG_USER_HEIGHT_MAX)
    return encodeLayout(source, Layout{width, height, nullptr});
  IndexedImage image;
  switch (indexImage(source, width, height, image)) {
    case Indexing::Failed:
      return fail(source.writerError);
    case Indexing::Done:
      transparentFirst(image);
      return encodeLayout(source, Layout{width, height, &image});
    case Indexing::TooManyColours:
      break;
  }
  image = {};
  return encodeLayout(source, Layout{width, height, nullptr});
}

// Source row y / factor, each pixel repeated factor times.
void widenRow(const std::uint8_t* rgba, std::size_t width, std::size_t factor, std::span<std::uint8_t> row) {
  std::uint8_t* out = row.data();
  for (std::size_t x = 0; x < width; ++x, rgba += 4)
    for (std::size_t k = 0; k < factor; ++k, out += 4) std::memcpy(out, rgba, 4);
}

// An image of at most 256 colours is indexed at its own size and widened row by row;
// one of more goes out as RGBA rows widened one at a time.
Result<std::vector<std::uint8_t>> encodeEnlarged(std::span<const std::uint8_t> rgba, int width, int height,
                                                 int factor) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  const Layout size{width * factor, height * factor, nullptr, factor};
  RowSource small;
  small.stride = stride;
  small.rgba = rgba.data();
  IndexedImage image;
  if (indexImage(small, width, height, image) == Indexing::Done) {
    transparentFirst(image);
    Layout layout = size;
    layout.indexed = &image;
    RowSource rows;
    return encodeLayout(rows, layout);
  }
  image = {};
  const PngRowWriter widen = [&](int y, std::span<std::uint8_t> row) {
    widenRow(rgba.data() + static_cast<std::size_t>(y / factor) * stride, static_cast<std::size_t>(width),
             static_cast<std::size_t>(factor), row);
  };
  RowSource rows;
  rows.stride = stride * static_cast<std::size_t>(factor);
  rows.writer = &widen;
  return encodeLayout(rows, size);
}

DecodedPng decodeFailure(std::string error) {
  DecodedPng result;
  result.error = std::move(error);
  return result;
}

}  // namespace

Result<std::vector<std::uint8_t>> encodePng(std::span<const std::uint8_t> rgba, int width, int height) {
  if (std::string problem = sizeProblem(width, height); !problem.empty()) return fail(problem);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  if (rgba.size() != stride * static_cast<std::size_t>(height))
    return fail("the RGBA data does not match the image size");
  RowSource source;
  source.stride = stride;
  source.rgba = rgba.data();
  return encodeFrom(source, width, height);
}

Result<std::vector<std::uint8_t>> encodePngRows(int width, int height, const PngRowWriter& writeRow) {
  if (std::string problem = sizeProblem(width, height); !problem.empty()) return fail(problem);
  RowSource source;
  source.stride = static_cast<std::size_t>(width) * 4;
  source.writer = &writeRow;
  return encodeFrom(source, width, height);
}

Result<std::vector<std::uint8_t>> encodePngEnlarged(std::span<const std::uint8_t> rgba, int width, int height,
                                                    int factor) {
  if (std::string problem = sizeProblem(width, height); !problem.empty()) return fail(problem);
  if (factor < 1) return fail("an image is enlarged at least once");
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  if (rgba.size() != stride * static_cast<std::size_t>(height))
    return fail("the RGBA data does not match the image size");
  const std::int64_t wide = std::int64_t{width} * factor;
  const std::int64_t high = std::int64_t{height} * factor;
  if (wide > PNG_USER_WIDTH_MAX || high > PNG_USER_HEIGHT_MAX) return fail("the enlarged image is too large for a PNG file");
  if (factor == 1) return encodePng(rgba, width, height);
  return encodeEnlarged(rgba, width, height, factor);
}

DecodedPng decodePng(std::span<const std::uint8_t> bytes, std::size_t maxBytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return decodeFailure(std::string("not a readable PNG: ") + image.message);
  }
  image.format = PNG_FORMAT_RGBA;
  // 16-bit files without colour-space chunks hold the same sRGB values as 8-bit ones;
  // libpng would otherwise take them as linear light.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  const std::size_t size = static_cast<std::size_t>(image.width) * image.height * 4;
  if (image.width == 0 || image.height == 0 || size / 4 / image.width != image.height ||
      size > maxBytes) {
    png_image_free(&image);
    return decodeFailure("the PNG image is too large");
  }
  DecodedPng result;
  try {
    result.rgba.resize(size);
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return decodeFailure("the PNG image is too large");
  }
  if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return decodeFailure("not a readable PNG: " + message);
  }
  png_image_free(&image);
  result.ok = true;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  return result;
}

}  // namespace dad
