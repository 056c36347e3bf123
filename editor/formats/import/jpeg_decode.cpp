// JPEG through libjpeg-turbo: RGB, grey and Adobe CMYK files to RGBA, turned upright
// as their EXIF orientation says (as browsers show them). Errors leave the library by
// longjmp, so the decoding runs in a frame that owns nothing to destroy.

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

// jpeglib.h leans on stdio's declarations.
#include <jpeglib.h>
#include <jerror.h>

#include "editor/formats/import/image_decode.h"

namespace dad {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr info) {
  auto* e = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, e->message);
  std::longjmp(e->jump, 1);
}

// Corrupt-data warnings are common in files that browsers show; only a file that
// ends early is refused, rather than shown half grey.
void onMessage(j_common_ptr info, int level) {
  if (level >= 0 || info->err->msg_code != JWRN_JPEG_EOF) return;
  auto* e = reinterpret_cast<ErrorManager*>(info->err);
  std::snprintf(e->message, sizeof e->message, "the JPEG data ends early");
  std::longjmp(e->jump, 1);
}

struct Decode {
  jpeg_decompress_struct info;
  ErrorManager errors;
};

void toRgba(const JSAMPLE* row, std::uint8_t* out, JDIMENSION width, int components, bool cmyk) {
  for (JDIMENSION x = 0; x < width; ++x, out += 4, row += components) {
    if (cmyk) {
      // Adobe writes inverted CMYK: each stored value is already 255 minus the ink.
      const unsigned k = row[3];
      out[0] = static_cast<std::uint8_t>(row[0] * k / 255);
      out[1] = static_cast<std::uint8_t>(row[1] * k / 255);
      out[2] = static_cast<std::uint8_t>(row[2] * k / 255);
    } else if (components == 1) {
      out[0] = out[1] = out[2] = row[0];
    } else {
      std::memcpy(out, row, 3);
    }
    out[3] = 255;
  }
}

// Reads the header; 0 on success. No C++ object with a destructor lives in this frame.
int readHeader(Decode& d, ImageBytes bytes) {
  if (setjmp(d.errors.jump)) return 1;
  jpeg_create_decompress(&d.info);
  jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&d.info, TRUE);
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : d.info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_calc_output_dimensions(&d.info);
  return 0;
}

int readPixels(Decode& d, std::uint8_t* out, JSAMPLE* row) {
  if (setjmp(d.errors.jump)) return 1;
  jpeg_start_decompress(&d.info);
  const bool cmyk = d.info.out_color_space == JCS_CMYK;
  const std::size_t stride = std::size_t{d.info.output_width} * 4;
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW rows[1] = {row};
    const JDIMENSION y = d.info.output_scanline;
    if (jpeg_read_scanlines(&d.info, rows, 1) != 1) return 2;
    toRgba(row, out + y * stride, d.info.output_width, d.info.output_components, cmyk);
  }
  jpeg_finish_decompress(&d.info);
  return 0;
}

// The orientation tag (1 to 8) of an EXIF block: "Exif", two zero bytes, then a TIFF
// header and its first directory; 1 when there is none.
int exifOrientation(const jpeg_saved_marker_ptr markers) {
  for (jpeg_saved_marker_ptr m = markers; m; m = m->next) {
    const std::uint8_t* p = m->data;
    const std::size_t n = m->data_length;
    if (m->marker != JPEG_APP0 + 1 || n < 14 || std::memcmp(p, "Exif\0\0", 6) != 0) continue;
    const std::uint8_t* tiff = p + 6;
    const std::size_t size = n - 6;
    const bool little = tiff[0] == 'I';
    const auto u16 = [&](std::size_t at) -> std::uint32_t {
      if (at + 2 > size) return 0;
      return little ? tiff[at] | (tiff[at + 1] << 8) : (tiff[at] << 8) | tiff[at + 1];
    };
    const auto u32 = [&](std::size_t at) -> std::uint32_t {
      return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
    };
    const std::size_t directory = u32(4);
    const std::uint32_t entries = u16(directory);
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::size_t entry = directory + 2 + std::size_t{i} * 12;
      if (entry + 12 > size) break;
      if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
        const std::uint32_t v = u16(entry + 8);
        return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
      }
    }
  }
  return 1;
}

// Where the pixel at (x, y) of a width x height picture goes, for each orientation.
struct Turn {
  bool swapsSides;
  void (*place)(int x, int y, int w, int h, int& tx, int& ty);
};

constexpr Turn kTurns[9] = {
    {false, [](int x, int y, int, int, int& tx, int& ty) { tx = x, ty = y; }},
    {false, [](int x, int y, int, int, int& tx, int& ty) { tx = x, ty = y; }},
    {false, [](int x, int y, int w, int, int& tx, int& ty) { tx = w - 1 - x, ty = y; }},
    {false, [](int x, int y, int w, int h, int& tx, int& ty) { tx = w - 1 - x, ty = h - 1 - y; }},
    {false, [](int x, int y, int, int h, int& tx, int& ty) { tx = x, ty = h - 1 - y; }},
    {true, [](int x, int y, int, int, int& tx, int& ty) { tx = y, ty = x; }},
    {true, [](int x, int y, int, int h, int& tx, int& ty) { tx = h - 1 - y, ty = x; }},
    {true, [](int x, int y, int w, int h, int& tx, int& ty) { tx = h - 1 - y, ty = w - 1 - x; }},
    {true, [](int x, int y, int w, int, int& tx, int& ty) { tx = y, ty = w - 1 - x; }},
};

RgbaImage upright(RgbaImage image, int orientation) {
  if (orientation <= 1) return image;
  const Turn& turn = kTurns[orientation];
  RgbaImage out{turn.swapsSides ? image.height : image.width, turn.swapsSides ? image.width : image.height,
                Pixels(image.rgba.size())};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      int tx = 0;
      int ty = 0;
      turn.place(x, y, image.width, image.height, tx, ty);
      const auto at = [](int px, int py, int w) {
        return (static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)) * 4;
      };
      std::memcpy(out.rgba.data() + at(tx, ty, out.width), image.rgba.data() + at(x, y, image.width), 4);
    }
  }
  return out;
}

struct Destroy {
  Decode& d;
  ~Destroy() { jpeg_destroy_decompress(&d.info); }
};

}  // namespace

Result<RgbaImage> decodeJpegImage(ImageBytes bytes, std::size_t maxBytes) {
  Decode d{};  // zeroed, so that destroying it is safe before it was created
  d.info.err = jpeg_std_error(&d.errors.base);
  d.errors.base.error_exit = onError;
  d.errors.base.emit_message = onMessage;
  d.errors.message[0] = '\0';
  Destroy destroy{d};
  if (readHeader(d, bytes) != 0) return fail(std::string("not a readable JPEG: ") + d.errors.message);
  if (auto problem = imageSizeError(d.info.output_width, d.info.output_height, maxBytes)) return fail(*problem);
  // Saved markers live only until the pixels are read.
  const int orientation = exifOrientation(d.info.marker_list);
  RgbaImage image{static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height), {}};
  image.rgba.resize(std::size_t{d.info.output_width} * d.info.output_height * 4);
  std::vector<JSAMPLE> row(std::size_t{d.info.output_width} * 4);
  const int rc = readPixels(d, image.rgba.data(), row.data());
  if (rc == 2) return fail("the JPEG data ends early");
  if (rc != 0) return fail(std::string("not a readable JPEG: ") + d.errors.message);
  return upright(std::move(image), orientation);
}

}  // namespace dad
