/*
 * Converts between RGBA pixels and PNG files held in memory. Encoding goes through libpng's row
 * writer, whose callbacks append the compressed bytes to a caller's vector and report errors by
 * jumping back to writeRows; a shared sink carries both the vector and the error text. Decoding
 * uses libpng's simplified image API in two steps, first the header and then the pixels, so that
 * the size is checked before memory is taken. Failures come back as text in the result's error
 * field.
 */
#include "editor/formats/png_codec.h"

#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

namespace dad {
namespace {

// What the libpng callbacks share with the caller; plain data, because libpng leaves
// through longjmp.
struct WriteSink {
  std::vector<std::uint8_t>* out = nullptr;
  char message[128] = {};
};

// libpng requires that an error handler does not return, so this one jumps to the setjmp point in
// writeRows. The copy stops one byte short of the zero-filled array, which keeps the text
// terminated.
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
  // Raised outside the handler, because png_error leaves by longjmp and jumping out of a catch
  // block would skip the end of the exception's handling.
  if (!grown) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// Runs the libpng writer; returns false with sink.message set on failure.
bool writeRows(WriteSink& sink, const std::uint8_t* rgba, int width, int height) {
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
  // Any libpng error below lands here. png and info are set before this point and not changed
  // until they are destroyed, so their values still hold after the jump; objects with destructors
  // must not be created between here and the end.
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
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgba + static_cast<std::size_t>(y) * stride);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

DecodedPng decodeFailure(std::string error) {
  DecodedPng result;
  result.error = std::move(error);
  return result;
}

}  // namespace

PngBytes encodePng(std::span<const std::uint8_t> rgba, int width, int height) {
  PngBytes result;
  if (width <= 0 || height <= 0) {
    result.error = "a PNG image needs a width and a height of at least 1";
    return result;
  }
  // Widened before multiplying. A 3 x 2 image must bring exactly 24 bytes, which is what keeps the
  // row pointers in writeRows inside the span.
  const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (rgba.size() != expected) {
    result.error = "the RGBA data does not match the image size";
    return result;
  }
  WriteSink sink;
  sink.out = &result.bytes;
  if (!writeRows(sink, rgba.data(), width, height)) {
    // Chunks written before the failure are already in the vector, so they are dropped.
    result.bytes.clear();
    result.error = std::string("PNG encoding failed: ") + sink.message;
    return result;
  }
  result.ok = true;
  return result;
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
  // The zero tests come first because they guard the division, which detects a product that
  // wrapped: with a 32-bit size_t, 65536 x 65536 x 4 wraps to 0, and 0 / 4 / 65536 is not 65536.
  // maxBytes limits the decoded size, not the file size.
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
  // A row stride of 0 means tightly packed rows, width * 4 bytes each.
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
