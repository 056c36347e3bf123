// JPEG through libjpeg-turbo: RGB, grey and Adobe CMYK files to RGBA. Errors leave the
// library by longjmp, so the decoding runs in a frame that owns nothing to destroy.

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
  RgbaImage image{static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height), {}};
  image.rgba.resize(std::size_t{d.info.output_width} * d.info.output_height * 4);
  std::vector<JSAMPLE> row(std::size_t{d.info.output_width} * 4);
  const int rc = readPixels(d, image.rgba.data(), row.data());
  if (rc == 2) return fail("the JPEG data ends early");
  if (rc != 0) return fail(std::string("not a readable JPEG: ") + d.errors.message);
  return image;
}

}  // namespace dad
