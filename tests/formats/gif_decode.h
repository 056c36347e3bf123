/*
 * Decodes a GIF held in memory into plain vectors, which stay valid after giflib's own structures
 * are freed. decode hands giflib a Reader as user data, and readBytes moves its position forward
 * on each request. The global table is copied before the frames, because a frame without its own
 * table takes a copy of it. A file giflib refuses fails the running test and yields an empty
 * DecodedGif.
 */
#pragma once
// GIF files read back with giflib, the reference decoder of the GIF tests.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dad::gif_test {

using Rgb = std::array<std::uint8_t, 3>;

struct DecodedFrame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  int delay = 0;  // hundredths
  // Stays -1 when the frame has no graphics control block, and so does disposal.
  int transparent = -1;
  int disposal = -1;
  int localColors = 0;  // 0: the global table
  std::vector<Rgb> colors;  // the table the frame uses
};

struct DecodedGif {
  int width = 0, height = 0, globalColors = 0;
  std::vector<Rgb> global;
  std::vector<DecodedFrame> frames;
};

struct Reader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

inline int readBytes(GifFileType* gif, GifByteType* out, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  // Asks for no more than what is left. The short count tells giflib that the data has ended.
  const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), r->bytes->size() - r->at);
  std::memcpy(out, r->bytes->data() + r->at, take);
  r->at += take;
  return static_cast<int>(take);
}

inline std::vector<Rgb> tableOf(const ColorMapObject* map) {
  std::vector<Rgb> out;
  if (map)
    for (int i = 0; i < map->ColorCount; ++i) out.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  return out;
}

inline DecodedGif decode(const std::vector<std::uint8_t>& bytes) {
  Reader reader{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, readBytes, &error);
  DecodedGif out;
  if (!gif || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "not a readable GIF";
    if (gif) DGifCloseFile(gif, &error);
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  out.global = tableOf(gif->SColorMap);
  out.globalColors = static_cast<int>(out.global.size());
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    DecodedFrame f;
    f.width = image.ImageDesc.Width;
    f.height = image.ImageDesc.Height;
    f.pixels.assign(image.RasterBits, image.RasterBits + static_cast<std::size_t>(f.width) * f.height);
    GraphicsControlBlock gcb;
    if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
      f.delay = gcb.DelayTime;
      f.transparent = gcb.TransparentColor;
      f.disposal = gcb.DisposalMode;
    }
    if (image.ImageDesc.ColorMap) f.localColors = image.ImageDesc.ColorMap->ColorCount;
    f.colors = image.ImageDesc.ColorMap ? tableOf(image.ImageDesc.ColorMap) : out.global;
    out.frames.push_back(std::move(f));
  }
  // Closing frees the saved images and tables, so the copies above have to be made first.
  DGifCloseFile(gif, &error);
  return out;
}

}  // namespace dad::gif_test
