#pragma once
// PNG, JPEG, GIF and WebP files decoded to 8-bit RGBA, as an image import takes them:
// the first frame of an animation, JPEGs turned upright, embedded colour profiles not
// applied. A header whose image would take more than `maxBytes` of RGBA is refused
// before anything is allocated.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "editor/core/values/result.h"
#include "editor/formats/import/rgba_image_ops.h"

namespace dad {

using ImageBytes = std::span<const std::uint8_t>;

inline constexpr std::size_t kMaxImportImageBytes = std::size_t{1} << 28;

enum class ImageFormat { Png, Jpeg, Gif, Webp };

// By the file's signature; none for anything else.
std::optional<ImageFormat> sniffImageFormat(ImageBytes bytes);

Result<RgbaImage> decodeImage(ImageBytes bytes, std::size_t maxBytes = kMaxImportImageBytes);

Result<RgbaImage> decodePngImage(ImageBytes bytes, std::size_t maxBytes);
Result<RgbaImage> decodeJpegImage(ImageBytes bytes, std::size_t maxBytes);
Result<RgbaImage> decodeGifImage(ImageBytes bytes, std::size_t maxBytes);
Result<RgbaImage> decodeWebpImage(ImageBytes bytes, std::size_t maxBytes);

// The refusal of a width x height image, or none when it may be decoded.
std::optional<std::string> imageSizeError(std::uint64_t width, std::uint64_t height, std::size_t maxBytes);

}  // namespace dad
