// Which decoder a file goes to, by its signature.

#include "editor/formats/import/image_decode.h"

#include <array>
#include <string_view>

#include "editor/formats/export/png_codec.h"

namespace dad {
namespace {

// The size is checked before a byte is read, so a short file just does not match. The cast matters
// where char is signed: "\xff" would be -1 there and never equal the byte 255.
bool startsWith(ImageBytes bytes, std::size_t at, std::string_view magic) {
  if (bytes.size() < at + magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    if (bytes[at + i] != static_cast<std::uint8_t>(magic[i])) return false;
  }
  return true;
}

struct Signature {
  ImageFormat format;
  bool (*matches)(ImageBytes);
  Result<RgbaImage> (*decode)(ImageBytes, std::size_t);
};

// Sniffing and decoding both walk this table, so they agree on what a file is. RIFF is a container
// for other kinds too, such as WAV, so the name at byte 8 has to match as well.
constexpr std::array<Signature, 4> kSignatures = {{
    {ImageFormat::Png, [](ImageBytes b) { return startsWith(b, 0, "\x89PNG\r\n\x1a\n"); }, decodePngImage},
    {ImageFormat::Jpeg, [](ImageBytes b) { return startsWith(b, 0, "\xff\xd8\xff"); }, decodeJpegImage},
    {ImageFormat::Gif,
     [](ImageBytes b) { return startsWith(b, 0, "GIF87a") || startsWith(b, 0, "GIF89a"); }, decodeGifImage},
    {ImageFormat::Webp, [](ImageBytes b) { return startsWith(b, 0, "RIFF") && startsWith(b, 8, "WEBP"); },
     decodeWebpImage},
}};

}  // namespace

// Looks only at the leading bytes: a format returned here does not mean that the file decodes.
std::optional<ImageFormat> sniffImageFormat(ImageBytes bytes) {
  for (const Signature& s : kSignatures) {
    if (s.matches(bytes)) return s.format;
  }
  return std::nullopt;
}

// The first matching row decides. When its decoder fails, that error is the answer and no other
// row is tried.
Result<RgbaImage> decodeImage(ImageBytes bytes, std::size_t maxBytes) {
  for (const Signature& s : kSignatures) {
    if (s.matches(bytes)) return s.decode(bytes, maxBytes);
  }
  return fail("not a PNG, JPEG, GIF or WebP image");
}

std::optional<std::string> imageSizeError(std::uint64_t width, std::uint64_t height, std::size_t maxBytes) {
  if (width == 0 || height == 0) return "the image is empty";
  // Sides are limited first so that their product fits in 64 bits. Dividing maxBytes by 4 compares
  // in pixels: the default of 2^28 bytes allows 67108864, so 8192 x 8192 just passes.
  if (width > 0x7fffffff || height > 0x7fffffff || width * height > maxBytes / 4) {
    return "the image is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
  }
  return std::nullopt;
}

Result<RgbaImage> decodePngImage(ImageBytes bytes, std::size_t maxBytes) {
  DecodedPng png = decodePng(bytes, maxBytes);
  if (!png.ok) return fail(png.error);
  return RgbaImage{png.width, png.height, std::move(png.rgba)};
}

}  // namespace dad
