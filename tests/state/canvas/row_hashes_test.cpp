#include "editor/state/canvas/row_hashes.h"

#include <gtest/gtest.h>

using namespace dad;

// The rows that differ between two looks at a 3x4 image, as the cache finds them.
TEST(RowHashes, ChangedRowsSpanTheRowsThatDiffer) {
  const Pixels base(12, 0);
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
  const Case cases[] = {
      {"unchanged", base, std::nullopt},
      {"first row", with({{1, 4}}), RowSpan{0, 0}},
      {"last row", with({{11, 4}}), RowSpan{3, 3}},
      {"rows apart", with({{3, 1}, {9, 2}}), RowSpan{1, 3}},
      {"past the canvas", [&] { Pixels p = base; p.push_back(5); return p; }(), std::nullopt},
      {"short buffer reads as zeros", Pixels(5, 0), std::nullopt},
      {"short buffer that ends a row early", Pixels{0, 0, 0, 0, 7}, RowSpan{1, 1}},
  };
  const RowHashes before = rowHashesOf(base, 3, 4);
  ASSERT_EQ(before.size(), 4u);
  for (const Case& c : cases) EXPECT_EQ(changedRows(before, rowHashesOf(c.after, 3, 4)), c.rows) << c.what;
  EXPECT_EQ(changedRows(before, rowHashesOf(base, 3, 5)), (RowSpan{0, 4}));  // another height
  EXPECT_TRUE(rowHashesOf(base, 0, 4).empty());
}
