#pragma once
// Picture files made at test time with the encoders of the libraries the import reads
// them with.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <webp/encode.h>

#include "editor/core/colour/color.h"
#include "editor/core/model/document.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/formats/export/png_codec.h"

namespace dad::fixtures {

using Bytes = std::vector<std::uint8_t>;

inline Bytes pngOf(const Pixels& rgba, int width, int height) { return encodePng(rgba, width, height).bytes; }

// Baseline JPEG of the RGB channels, or of one grey channel (red) when `grey`.
// With an orientation, an EXIF block (big-endian TIFF) that holds it.
inline Bytes jpegOf(const Pixels& rgba, int width, int height, bool grey = false, int quality = 95,
                    int orientation = 0) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  if (orientation > 0) {
    const JOCTET exif[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1,
                           0, static_cast<JOCTET>(orientation), 0, 0, 0, 0, 0, 0};
    jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof exif);
  }
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    const std::size_t y = info.next_scanline;
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      for (std::size_t c = 0; c < (grey ? 1u : 3u); ++c) {
        row[x * (grey ? 1 : 3) + c] = rgba[(y * static_cast<std::size_t>(width) + x) * 4 + c];
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

inline Bytes webpOf(const Pixels& rgba, int width, int height) {
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out);
  Bytes bytes(out, out + size);
  WebPFree(out);
  return bytes;
}

// An animated GIF of `frames` frames of width x height; frame f shows index 1 + f % 3
// on its top half and transparency below.
inline Bytes gifOf(int width, int height, int frames) {
  Document doc = createDocument(width, height);
  doc.palette->colors = {0, packRgba(255, 0, 0), packRgba(0, 255, 0), packRgba(0, 0, 255)};
  const std::string layer = doc.layers[0]->id;
  doc.frames.clear();
  doc.cels.clear();
  for (int f = 0; f < frames; ++f) {
    auto frame = std::make_shared<Frame>();
    frame->id = newId("frame");
    doc.frames.push_back(frame);
    PixelsPtr pixels = newPixels(width, height);
    std::fill(pixels->begin(), pixels->begin() + static_cast<std::ptrdiff_t>(width * (height / 2)),
              static_cast<std::uint8_t>(1 + f % 3));
    doc.cels.set(celKey(layer, frame->id), newCel(layer, frame->id, pixels));
  }
  return encodeDocumentGif(doc);
}

}  // namespace dad::fixtures
