/*
 * Checks that a view over a buffer shorter than width times height is empty, and that a fitting
 * one writes through.
 */
#include "editor/core/raster/indexed_image.h"

#include <gtest/gtest.h>

namespace dad {
namespace {

TEST(IndexedImage, AViewOfABufferTooShortForItsSizeIsEmpty) {
  const Pixels cel(5, 1);  // a damaged record: 3 x 2 wants 6
  const ImageView view = viewOf(cel, 3, 2);
  EXPECT_EQ(view.size(), 0u);
  EXPECT_FALSE(view.contains(0, 0));

  Pixels whole(6, 1);
  MutableImageView writable = viewOf(whole, 3, 2);
  ASSERT_EQ(writable.size(), 6u);
  writable.at(2, 1) = 7;
  // Rows follow each other: 1 * 3 + 2 = 5.
  EXPECT_EQ(whole[5], 7);
}

}  // namespace
}  // namespace dad
