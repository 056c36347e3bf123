/*
 * Tests the step that turns one rendered export into the bytes of its file. The output's kind
 * decides which field is used: pixels or a row callback for a PNG, ready bytes, or text. Failures
 * come back as an error text in the result and do not escape as exceptions.
 */
#include "editor/formats/export/export_encoder.h"

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

#include "editor/formats/export/png_codec.h"

namespace dad {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ExportEncoder, EncodesEachOutputKind) {
  RenderedOutput png{"png", "a.png", 1, 1, {1, 2, 3, 4}, {}, {}, {}};
  const EncodeResult encoded = encodeExportEntry(png);
  ASSERT_TRUE(encoded.has_value());
  DecodedPng decoded = decodePng(encoded.value());
  EXPECT_EQ(decoded.rgba, (Bytes{1, 2, 3, 4}));

  RenderedOutput bytes{"bytes", "a.gif", 0, 0, {}, {7, 0, 9}, {}, {}};
  EXPECT_EQ(encodeExportEntry(bytes).value(), (Bytes{7, 0, 9}));
  // The moving call must come last: the copy above leaves the output intact, while this one may
  // empty it.
  EXPECT_EQ(encodeExportEntry(std::move(bytes)).value(), (Bytes{7, 0, 9}));

  RenderedOutput text{"text", "a.json", 0, 0, {}, {}, "\u00e9", {}};
  EXPECT_EQ(encodeExportEntry(text).value(), (Bytes{0xC3, 0xA9}));

  RenderedOutput empty{"png", "a.png", 0, 0, {}, {}, {}, {}};
  // An image without any pixels is refused with a message.
  const EncodeResult refused = encodeExportEntry(empty);
  ASSERT_FALSE(refused.has_value());
  EXPECT_FALSE(refused.error().empty());
}

TEST(ExportEncoder, PngRowsEncodeAsTheWholeImageWould) {
  const Bytes rgba{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  // A row is 2 pixels of 4 bytes, so row 2 starts at byte 16.
  RenderedOutput rows{"png", "a.png", 2, 3, {}, {}, {}, [&](int y, std::span<std::uint8_t> row) {
                        std::copy_n(rgba.begin() + y * 8, 8, row.begin());
                      }};
  RenderedOutput whole{"png", "a.png", 2, 3, rgba, {}, {}, {}};
  EXPECT_EQ(encodeExportEntry(rows).value(), encodeExportEntry(whole).value());

  // The failure comes at the second row, and its message must arrive unchanged.
  rows.rows = [](int y, std::span<std::uint8_t>) {
    if (y == 1) throw std::runtime_error("not enough memory for the sprite sheet");
  };
  const EncodeResult failed = encodeExportEntry(rows);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "not enough memory for the sprite sheet");
}

}  // namespace
}  // namespace dad
