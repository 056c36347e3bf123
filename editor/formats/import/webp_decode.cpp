// WebP through libwebp: still images directly, animations by their first frame on the
// animation's canvas.

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "editor/formats/import/image_decode.h"

namespace dad {
namespace {

// The demuxer is opened only to learn the canvas size, so that the size limit is applied before
// the animation decoder allocates its canvas buffers.
Result<RgbaImage> firstFrame(ImageBytes bytes, std::size_t maxBytes) {
  // This only points at the caller's bytes, which must stay in place until the decoder is deleted.
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return fail("not a readable WebP");
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  WebPDemuxer* demux = WebPDemux(&data);
  if (!demux) return fail("not a readable WebP");
  const auto width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
  const auto height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
  // Released before the size check, so the early return has nothing left to free.
  WebPDemuxDelete(demux);
  if (auto problem = imageSizeError(width, height, maxBytes)) return fail(*problem);
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return fail("not a readable WebP");
  std::uint8_t* pixels = nullptr;
  int timestamp = 0;
  const bool ok = WebPAnimDecoderGetNext(decoder, &pixels, &timestamp) != 0;
  RgbaImage image{static_cast<int>(width), static_cast<int>(height), {}};
  // `pixels` points into memory the decoder owns, so the frame is copied out before the decoder is
  // deleted.
  if (ok) image.rgba.assign(pixels, pixels + std::size_t{width} * height * 4);
  WebPAnimDecoderDelete(decoder);
  if (!ok) return fail("the WebP data ends early");
  return image;
}

}  // namespace

// The header is read first because it decides the path: animated files need the animation decoder,
// still ones decode straight into the result. On both paths the size is checked before the pixel
// buffer is allocated.
Result<RgbaImage> decodeWebpImage(ImageBytes bytes, std::size_t maxBytes) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status == VP8_STATUS_NOT_ENOUGH_DATA) return fail("the WebP data ends early");
  if (status != VP8_STATUS_OK) return fail("not a readable WebP");
  if (features.has_animation) return firstFrame(bytes, maxBytes);
  if (auto problem = imageSizeError(static_cast<std::uint64_t>(features.width),
                                    static_cast<std::uint64_t>(features.height), maxBytes)) {
    return fail(*problem);
  }
  RgbaImage image{features.width, features.height, {}};
  // Rows are packed without padding: a width of 3 gives 12 bytes per row. The decoder gets this
  // stride and the full buffer size, so it can't write past the end.
  const std::size_t stride = static_cast<std::size_t>(features.width) * 4;
  image.rgba.resize(stride * static_cast<std::size_t>(features.height));
  if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.rgba.data(), image.rgba.size(),
                          static_cast<int>(stride))) {
    return fail("not a readable WebP");
  }
  return image;
}

}  // namespace dad
