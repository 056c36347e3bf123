/*
 * Hashes a small image in bands of four rows and compares the result with the hashes of an
 * all-zero image. Each table case is hashed at the same 3x10 size, so only pixel content can
 * differ.
 */
#include "editor/state/canvas/row_hashes.h"

#include <gtest/gtest.h>

using namespace dad;

// The rows that differ between two looks at a 3x10 image (bands of rows 0-3, 4-7 and
// 8-9), as the cache finds them.
TEST(RowHashes, ChangedRowsSpanTheBandsThatDiffer) {
  static_assert(kRowsPerHash == 4);
  const Pixels base(30, 0);
  auto with = [&](std::initializer_list<std::pair<int, std::uint8_t>> writes) {
    Pixels p = base;
    for (auto [at, v] : writes) p[static_cast<std::size_t>(at)] = v;
    return p;
  };
  struct Case {
    const char* what;
    Pixels after;
    std::optional<RowSpan> rows;
  };
  // An index divided by the width 3 gives the row: 15 is row 5, so the whole band 4-7 is reported.
  // A span ends on a band edge, hence 8-11 for an image whose last row is 9.
  const Case cases[] = {
      {"unchanged", base, std::nullopt},
      {"first row", with({{1, 4}}), RowSpan{0, 3}},
      {"last row", with({{29, 4}}), RowSpan{8, 11}},
      {"middle band", with({{15, 4}}), RowSpan{4, 7}},
      {"bands apart", with({{3, 1}, {27, 2}}), RowSpan{0, 11}},
      {"past the canvas", [&] { Pixels p = base; p.push_back(5); return p; }(), std::nullopt},
      {"short buffer reads as zeros", Pixels(5, 0), std::nullopt},
      {"short buffer that ends a band early", [] { Pixels p(14, 0); p[13] = 7; return p; }(), RowSpan{4, 7}},
  };
  const RowHashes before = rowHashesOf(base, 3, 10);
  ASSERT_EQ(before.size(), 3u);
  for (const Case& c : cases) EXPECT_EQ(changedRows(before, rowHashesOf(c.after, 3, 10)), c.rows) << c.what;
  // Thirteen rows make four bands against three, so all count as changed though every pixel reads
  // as zero.
  EXPECT_EQ(changedRows(before, rowHashesOf(base, 3, 13)), (RowSpan{0, 15}));  // another height
  EXPECT_TRUE(rowHashesOf(base, 0, 4).empty());
}
