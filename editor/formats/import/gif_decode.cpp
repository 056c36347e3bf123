// GIF through giflib: the first image of the file, placed on its logical screen
// (transparent around it), with the transparent colour of its graphic control block.
// The records after that image are never read.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "editor/formats/import/image_decode.h"

namespace dad {
namespace {

// Read position over the file held in memory. giflib gets its address as UserData, so it must stay
// in place while the GIF is open. `at` never passes bytes.size(), which keeps the subtraction in
// readFrom from wrapping.
struct Source {
  ImageBytes bytes;
  std::size_t at = 0;
};

// giflib's input callback. At the end of the data it hands over what is left and returns that
// smaller count: with 10 bytes, `at` 8 and 6 wanted, it copies 2, returns 2 and leaves `at` at 10.
int readFrom(GifFileType* gif, GifByteType* out, int wanted) {
  auto* src = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(wanted, 0)), src->bytes.size() - src->at);
  std::memcpy(out, src->bytes.data() + src->at, n);
  src->at += n;
  return static_cast<int>(n);
}

// Closes the GIF on every way out of decodeGifImage, failures included. The handle is null when
// opening failed; an error while closing is dropped, as the result is already settled by then.
struct Close {
  GifFileType* gif;
  ~Close() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// GifErrorString gives null for a code it does not know, and a std::string must not be built from
// null.
std::string gifError(const char* what, int code) {
  const char* text = GifErrorString(code);
  return std::string(what) + (text ? std::string(": ") + text : std::string());
}

// Rows of an interlaced image arrive in four passes.
std::vector<int> rowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // Entry k of the result is the image row that the k-th decoded line belongs to. For height 10
  // the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9: each row once.
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

Result<RgbaImage> firstImage(GifFileType* gif, std::size_t maxBytes) {
  // The screen sets the size of the result, so it is checked before the pixels are allocated. A
  // negative side becomes 0 and is refused as empty.
  if (auto problem = imageSizeError(static_cast<std::uint64_t>(std::max(gif->SWidth, 0)),
                                    static_cast<std::uint64_t>(std::max(gif->SHeight, 0)), maxBytes)) {
    return fail(*problem);
  }
  // Kept outside the loop because the control block is a record of its own, read before the image
  // it applies to.
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return fail(gifError("not a readable GIF", gif->Error));
    if (type == TERMINATE_RECORD_TYPE) return fail("the GIF holds no image");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return fail(gifError("not a readable GIF", gif->Error));
      // block[0] is the length of the data that follows it; a graphic control block needs 4 bytes.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      // The remaining sub-blocks must be read, until giflib gives null, before the next record
      // type can be asked for.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return fail(gifError("not a readable GIF", gif->Error));
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return fail(gifError("not a readable GIF", gif->Error));
    const GifImageDesc& desc = gif->Image;
    // The image's own colour map goes before the screen's. With neither, no pixel is written and
    // the image stays transparent.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (desc.Width <= 0 || desc.Height <= 0) return fail("the GIF image is empty");
    RgbaImage image{gif->SWidth, gif->SHeight, {}};
    image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    for (int row : rowOrder(desc.Height, desc.Interlace)) {
      if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return fail("the GIF data ends early");
      const int y = desc.Top + row;
      // Rows that are not interlaced only go down, so the first one past the screen ends the work.
      // Interlaced rows jump back up: with Top 0, a 6-row screen and a 10-row image, row 8 comes
      // second and is skipped, but row 4 after it is visible.
      if (y >= image.height && !desc.Interlace) break;  // the rest lies below the screen
      if (y < 0 || y >= image.height) continue;
      for (int x = 0; x < desc.Width; ++x) {
        const int sx = desc.Left + x;
        const int index = line[static_cast<std::size_t>(x)];
        // A skipped pixel keeps the zeros of the fresh buffer, so it stays fully transparent.
        if (sx >= image.width || index == transparent || !map || index >= map->ColorCount) continue;
        std::uint8_t* out = image.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                                 static_cast<std::size_t>(sx)) * 4;
        const GifColorType& c = map->Colors[index];
        out[0] = c.Red;
        out[1] = c.Green;
        out[2] = c.Blue;
        out[3] = 255;
      }
    }
    return image;
  }
}

}  // namespace

Result<RgbaImage> decodeGifImage(ImageBytes bytes, std::size_t maxBytes) {
  Source source{bytes, 0};
  int error = 0;
  // Declared after `source`, so it is destroyed first and the reader's state is still there while
  // giflib closes.
  Close close{DGifOpen(&source, readFrom, &error)};
  if (!close.gif) return fail(gifError("not a readable GIF", error));
  return firstImage(close.gif, maxBytes);
}

}  // namespace dad
