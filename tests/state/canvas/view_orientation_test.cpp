/*
 * Checks view orientations, made of quarter turns and two flips, through the 2x2 matrices they
 * produce. Different orientations can show the same view, so the exhaustive diagonal test compares
 * matrices and leaves exact orientations to a few fixed examples.
 */
#include "editor/state/canvas/view_orientation.h"

#include <vector>

#include <gtest/gtest.h>

namespace dad {
namespace {

// Lists 16 combinations for only eight distinct views, since both flips together equal a half
// turn.
std::vector<ViewOrientation> everyOrientation() {
  std::vector<ViewOrientation> all;
  for (int rot = 0; rot < 4; ++rot)
    for (bool h : {false, true})
      for (bool v : {false, true}) all.push_back({rot, h, v});
  return all;
}

// Row-major product: b acts first, then a.
OrientationMatrix times(const OrientationMatrix& a, const OrientationMatrix& b) {
  return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
          a[2] * b[1] + a[3] * b[3]};
}

TEST(OrientationMatrix, RotatesThenNegatesRows) {
  struct Case {
    ViewOrientation o;
    OrientationMatrix m;
  };
  // flipH negates the first row and flipV the second, after the turn: one turn gives {0, -1, 1,
  // 0}, and flipV makes it {0, -1, -1, 0}. A turn of -1 must act as 3, though C++'s % would leave
  // it at -1.
  const Case cases[] = {
      {{0, false, false}, {1, 0, 0, 1}},   {{1, false, false}, {0, -1, 1, 0}},
      {{2, false, false}, {-1, 0, 0, -1}}, {{3, false, false}, {0, 1, -1, 0}},
      {{0, true, false}, {-1, 0, 0, 1}},   {{1, false, true}, {0, -1, -1, 0}},
      {{3, true, true}, {0, -1, 1, 0}},    {{5, false, false}, {0, -1, 1, 0}},  // turns count modulo 4
      {{-1, false, false}, {0, 1, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.o.rot << c.o.flipH << c.o.flipV);
    EXPECT_EQ(orientationMatrix(c.o), c.m);
  }
}

TEST(FlipViewDiagonal, MirrorsWithTheSimplestOrientation) {
  EXPECT_EQ(flipViewDiagonal({0, false, false}, ViewDiagonal::Main), (ViewOrientation{1, true, false}));
  EXPECT_EQ(flipViewDiagonal({1, true, false}, ViewDiagonal::Main), (ViewOrientation{0, false, false}));
  EXPECT_EQ(flipViewDiagonal({0, false, false}, ViewDiagonal::Anti), (ViewOrientation{1, false, true}));
  // Both flips in, one flip out.
  EXPECT_EQ(flipViewDiagonal({1, true, true}, ViewDiagonal::Main), (ViewOrientation{0, true, false}));

  // Main swaps the two axes; anti swaps and negates both.
  const OrientationMatrix mains{0, 1, 1, 0}, anti{0, -1, -1, 0};
  for (const ViewOrientation& o : everyOrientation()) {
    SCOPED_TRACE(testing::Message() << o.rot << o.flipH << o.flipV);
    for (const auto& [diagonal, mirror] :
         {std::pair{ViewDiagonal::Main, mains}, std::pair{ViewDiagonal::Anti, anti}}) {
      const ViewOrientation flipped = flipViewDiagonal(o, diagonal);
      // The mirror stands on the left, so it acts on the view as already turned and flipped, not
      // on the document beneath.
      EXPECT_EQ(orientationMatrix(flipped), times(mirror, orientationMatrix(o)));
      // Eight views, four of them mirrored: one flip always suffices.
      EXPECT_FALSE(flipped.flipH && flipped.flipV);
      // A second flip on the same diagonal gives the view back.
      EXPECT_EQ(orientationMatrix(flipViewDiagonal(flipped, diagonal)), orientationMatrix(o));
    }
  }
}

}  // namespace
}  // namespace dad
