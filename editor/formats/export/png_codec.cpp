#include "editor/formats/export/png_codec.h"

#include <algorithm>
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

// Runs the libpng writer; returns false with sink.message or source.writerError set on
// failure.
bool writeRows(WriteSink& sink, RowSource& source, int width, int height) {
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Pixel art is flat colour: trying only "none" and "up" per row keeps the files as small
  // as libpng's five-way choice (smaller, on sprite sheets) at about half the time.
  png_set_filter(png, 0, PNG_FILTER_NONE | PNG_FILTER_UP);
  png_write_info(png, info);
  // The first row goes with both filters, so that libpng keeps the previous row for "up".
  const std::uint8_t* previous = nullptr;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = nextRow(source, y);
    if (!row) {
      png_destroy_write_struct(&png, &info);
      return false;
    }
    if (previous)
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

Result<std::vector<std::uint8_t>> encodeFrom(RowSource& source, int width, int height) {
  std::vector<std::uint8_t> bytes;
  WriteSink sink;
  sink.out = &bytes;
  if (!writeRows(sink, source, width, height))
    return fail(source.writerError.empty() ? std::string("PNG encoding failed: ") + sink.message
                                           : source.writerError);
  return bytes;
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
