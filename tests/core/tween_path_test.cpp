/*
 * Checks the steps that move something along a path. JSON is normalized to a TweenPath, samplePath
 * turns that into points with running lengths, and a progress value picks a position by distance
 * travelled. pathProgress and ease supply that value from a frame index, and pathOffsetAt returns
 * the whole-pixel offset from the start. Because each step consumes the previous one's result, the
 * later tests rely on the sampling being right.
 */
#include "editor/core/animation/tween_path.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editor/core/animation/easing.h"

namespace dad {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Smoothing is off, so the samples are the given points themselves and lengths can be worked out
// by hand.
TweenPath polyline(std::vector<Point> points, bool closed = false) {
  return TweenPath{std::move(points), false, closed};
}

// Gives a readable value for success too, so a path that is accepted by mistake shows up as "(ok)"
// in the failure text.
std::string errorOf(const dad::Result<TweenPath>& r) {
  return !r.has_value() ? r.error() : "(ok)";
}

TEST(Ease, CurvesAndNames) {
  struct Case {
    const char* name;
    double t, want;
  };
  // easeIn is t squared and easeOut its mirror image. easeInOut joins the two at one half: 2 *
  // 0.25 * 0.25 = 0.125 and 1 - 2 * 0.25 * 0.25 = 0.875. The unknown name "bounce" falls back to
  // linear.
  for (const Case& c :
       {Case{"linear", 0.3, 0.3}, Case{"easeIn", 0.5, 0.25}, Case{"easeOut", 0.5, 0.75},
        Case{"easeInOut", 0.25, 0.125}, Case{"easeInOut", 0.5, 0.5}, Case{"easeInOut", 0.75, 0.875},
        Case{"bounce", 0.3, 0.3}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.t));
    EXPECT_DOUBLE_EQ(ease(c.t, c.name), c.want);
  }
  // The ends are compared exactly, since a tween has to start and finish on its end positions
  // without rounding drift.
  for (auto name : easings) {
    EXPECT_EQ(ease(0, name), 0);
    EXPECT_EQ(ease(1, name), 1);
    EXPECT_TRUE(isEasing(name));
  }
  EXPECT_FALSE(isEasing("EaseIn"));
}

TEST(NormalizeTweenPath, ChecksInOrder) {
  Json many = Json::array();
  // One more than the limit, and every x is invalid as well, so both messages would fit and the
  // order of checks decides.
  for (int i = 0; i < 257; ++i) many.push_back({{"x", "bad"}, {"y", i}});  // count is checked first
  struct Case {
    Json arg;
    const char* want;
  };
  const char* few = "tween path needs at least 2 points";
  const char* nonFinite = "tween path has non-finite coordinates";
  // Input of the wrong shape counts as having no points. Coordinates must be real JSON numbers:
  // "3" and true are not converted, and a null point or an absent y is treated like infinity.
  for (const Case& c : {
           Case{Json::object(), few},
           Case{Json(nullptr), few},
           Case{Json(5), few},
           Case{{{"points", "abc"}}, few},
           Case{{{"points", {{"x", 1}}}}, few},  // an object, not a list
           Case{{{"points", Json::array({{{"x", 0}, {"y", 0}}})}}, few},
           Case{{{"points", many}}, "tween path has too many points (max 256)"},
           Case{{{"points", {{{"x", 0}, {"y", 0}}, {{"x", "3"}, {"y", 0}}}}}, nonFinite},
           Case{{{"points", {{{"x", 0}, {"y", 0}}, nullptr}}}, nonFinite},
           Case{{{"points", {{{"x", 0}, {"y", 0}}, {{"x", 1}}}}}, nonFinite},
           Case{{{"points", {{{"x", 0}, {"y", 0}}, {{"x", true}, {"y", 1}}}}}, nonFinite},
           Case{{{"points", {{{"x", 0}, {"y", 0}}, {{"x", kInf}, {"y", 1}}}}}, nonFinite},
       }) {
    // JSON has no infinity, so dump writes it as null in this trace.
    SCOPED_TRACE(c.arg.dump());
    EXPECT_EQ(errorOf(normalizeTweenPath(c.arg)), c.want);
  }
}

TEST(NormalizeTweenPath, CopiesPointsAndDefaults) {
  Json arg = {{"points", {{{"x", 1}, {"y", -2.5}, {"z", 9}}, {{"x", 3.25}, {"y", 4}}}}};
  auto r = normalizeTweenPath(arg);
  ASSERT_TRUE(r.has_value()) << errorOf(r);
  // The extra "z" is dropped, and with no flags given a path is smooth and open.
  EXPECT_EQ(r.value(), (TweenPath{{{1, -2.5}, {3.25, 4}}, true, false}));

  struct Flags {
    Json smooth, closed;
    bool wantSmooth, wantClosed;
  };
  // Only a JSON boolean sets a flag. 0 therefore leaves smooth at its default of true, and 1 or
  // "yes" leaves closed at false.
  for (const Flags& f : {Flags{false, true, false, true}, Flags{0, 1, true, false},
                         Flags{nullptr, "yes", true, false}}) {
    SCOPED_TRACE(f.smooth.dump() + " " + f.closed.dump());
    Json a = arg;
    a["smooth"] = f.smooth;
    a["closed"] = f.closed;
    auto p = normalizeTweenPath(a).value();
    EXPECT_EQ(p.smooth, f.wantSmooth);
    EXPECT_EQ(p.closed, f.wantClosed);
  }

  Json ordered = {{"points", {{{"x", 0}, {"y", 0}}, {{"x", 1}, {"y", 1}}}},
                          {"closed", true}};
  EXPECT_TRUE(normalizeTweenPath(ordered).value().closed);
}

TEST(ValidateTweenPath, TypedRecord) {
  EXPECT_EQ(validateTweenPath(polyline({{0, 0}, {1, 1}})), std::nullopt);
  EXPECT_EQ(validateTweenPath(polyline({{0, 0}})), "tween path needs at least 2 points");
  // The count is tested before the coordinates here too, as these 257 points also contain NaN.
  EXPECT_EQ(validateTweenPath(polyline(std::vector<Point>(257, Point{kNaN, 0}))),
            "tween path has too many points (max 256)");
  EXPECT_EQ(validateTweenPath(polyline({{0, 0}, {1, kNaN}})),
            "tween path has non-finite coordinates");
  // Exactly 256 points are allowed, and very large coordinates pass as long as they are finite.
  EXPECT_EQ(validateTweenPath(polyline(std::vector<Point>(256, Point{1e300, -1e300}))),
            std::nullopt);
}

TEST(CatmullRomPoint, UniformCurve) {
  // The curve runs from p1 to p2, while p0 and p3 only shape its direction. The ends must be hit
  // exactly, so that neighbouring segments meet.
  Point p0{0, 10}, p1{0, 0}, p2{1, 0}, p3{3, 0};
  EXPECT_EQ(catmullRomPoint(p0, p1, p2, p3, 0), p1);
  EXPECT_EQ(catmullRomPoint(p0, p1, p2, p3, 1), p2);
  // x: 0.5 * (0.5 + 1 * 0.25 + 0 * 0.125); y: 0.5 * (-10 * 0.5 + 20 * 0.25 - 10 * 0.125)
  Point mid = catmullRomPoint(p0, p1, p2, p3, 0.5);
  EXPECT_DOUBLE_EQ(mid.x, 0.375);
  EXPECT_DOUBLE_EQ(mid.y, -0.625);
}

TEST(SamplePath, SampleCountsAndEnds) {
  std::vector<Point> tri{{0, 0}, {4, 0}, {4, 3}};
  struct Case {
    bool smooth, closed;
    std::size_t count;
    Point last;
  };
  // A smooth path gets 32 samples per segment plus the first point: 65 for two open segments, 97
  // once closing adds a third. A straight path keeps its own points, and closing it repeats the
  // first one at the end.
  for (const Case& c : {Case{true, false, 2 * 32 + 1, {4, 3}}, Case{true, true, 3 * 32 + 1, {0, 0}},
                        Case{false, false, 3, {4, 3}}, Case{false, true, 4, {0, 0}}}) {
    SCOPED_TRACE(std::to_string(c.smooth) + std::to_string(c.closed));
    SampledPath s = samplePath(TweenPath{tri, c.smooth, c.closed});
    ASSERT_EQ(s.pts.size(), c.count);
    ASSERT_EQ(s.cum.size(), c.count);
    EXPECT_EQ(s.pts.front(), tri[0]);
    EXPECT_EQ(s.pts.back(), c.last);
    EXPECT_EQ(s.cum.front(), 0);
    EXPECT_EQ(s.total, s.cum.back());
    // The running lengths may never decrease, because a position is found by looking up a distance
    // in them.
    for (std::size_t k = 1; k < c.count; ++k) EXPECT_GE(s.cum[k], s.cum[k - 1]);
  }
  EXPECT_EQ(samplePath(polyline(tri, true)).total, 12);  // 4 + 3 + 5
  // Smooth with clamped ends runs straight between two points.
  SampledPath straight = samplePath(TweenPath{{{0, 0}, {8, 0}}, true, false});
  EXPECT_DOUBLE_EQ(straight.total, 8);
  // Sample 16 of 32 is the middle of the only segment and must not bulge off the line.
  EXPECT_EQ(straight.pts[16].y, 0);
}

TEST(SamplePath, DegeneratePathsDoNotFault) {
  // No samples at all: the position and the offset both fall back to the origin.
  SampledPath none = samplePath(TweenPath{});
  EXPECT_TRUE(none.pts.empty());
  EXPECT_EQ(none.total, 0);
  EXPECT_EQ(pointAtArcLength(none, 0.5), (Point{0, 0}));
  EXPECT_EQ(pathOffsetAt(none, 0.5), (PixelOffset{0, 0}));

  SampledPath one = samplePath(TweenPath{{{2, 3}}, true, true});
  EXPECT_EQ(pointAtArcLength(one, 0.7), (Point{2, 3}));

  // Non-finite points can get here because samplePath takes paths that were not validated. The
  // offset must still be a usable pair of integers.
  SampledPath bad = samplePath(polyline({{0, 0}, {kNaN, 5}, {kInf, 1}}));
  EXPECT_EQ(pathOffsetAt(bad, 0.5), (PixelOffset{0, 0}));
}

TEST(PointAtArcLength, FindsTheSegmentAndClamps) {
  // The length is 10 + 10 + 0 + 10 = 30. The repeated point makes a segment of length zero, which
  // must not lead to a division by zero.
  SampledPath s = samplePath(polyline({{0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}));
  struct Case {
    double t;
    Point want;
  };
  // Progress is a share of the length: 0.5 is 15, halfway up the second side. 2/3 is 20, right on
  // the repeated point. Values outside 0 to 1 stop at the ends, and NaN counts as the start.
  for (const Case& c :
       {Case{0, {0, 0}}, Case{0.25, {7.5, 0}}, Case{0.5, {10, 5}}, Case{1.0 / 3, {10, 0}},
        Case{2.0 / 3, {10, 10}}, Case{0.75, {7.5, 10}}, Case{1, {0, 10}}, Case{-2, {0, 0}},
        Case{5, {0, 10}}, Case{kNaN, {0, 0}}, Case{kInf, {0, 10}}}) {
    SCOPED_TRACE(c.t);
    Point p = pointAtArcLength(s, c.t);
    EXPECT_NEAR(p.x, c.want.x, 1e-12);
    EXPECT_NEAR(p.y, c.want.y, 1e-12);
  }
  // All points equal: the first sample.
  EXPECT_EQ(pointAtArcLength(samplePath(polyline({{3, 4}, {3, 4}})), 0.5), (Point{3, 4}));
}

TEST(PathOffsetAt, RoundsHalvesUpPerAxis) {
  SampledPath s = samplePath(polyline({{0, 0}, {5, -5}}));
  // Halves go up, not away from zero: 2.5 becomes 3, but -2.5 becomes -2.
  EXPECT_EQ(pathOffsetAt(s, 0.5), (PixelOffset{3, -2}));  // (2.5, -2.5)
  // Offsets are between rounded positions, not rounded differences.
  SampledPath shifted = samplePath(polyline({{0.5, 0}, {2.5, 0}}));
  // Rounding the difference of 0.5 would give 1 here instead.
  EXPECT_EQ(pathOffsetAt(shifted, 0.25), (PixelOffset{0, 0}));  // round(1) - round(0.5)
  EXPECT_EQ(pathOffsetAt(shifted, 0.5), (PixelOffset{1, 0}));   // round(1.5) - round(0.5)
}

TEST(PathProgress, OpenPathQuartersAndClosedPathStopsShort) {
  // Two points, linear, four derived frames: a quarter of the vector per frame.
  std::vector<PixelOffset> offsets;
  // Two points give the same straight line with or without smoothing. The path starts at (1, 1),
  // so the results also show that offsets are relative to the start.
  for (bool smooth : {true, false}) {
    SampledPath line = samplePath(TweenPath{{{1, 1}, {9, -3}}, smooth, false});
    offsets.clear();
    for (int i = 1; i <= 4; ++i)
      offsets.push_back(pathOffsetAt(line, pathProgress(i, 4, false, "linear")));
    EXPECT_EQ(offsets, (std::vector<PixelOffset>{{2, -1}, {4, -2}, {6, -3}, {8, -4}}));
  }
  SampledPath line = samplePath(TweenPath{{{0, 0}, {6, 2}}, true, false});

  // The perimeter is 16. On a closed path progress is i / (count + 1), so three frames stop at
  // lengths 4, 8 and 12, and none repeats the starting position.
  SampledPath square = samplePath(polyline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true));
  offsets.clear();
  for (int i = 1; i <= 3; ++i)
    offsets.push_back(pathOffsetAt(square, pathProgress(i, 3, true, "linear")));
  EXPECT_EQ(offsets, (std::vector<PixelOffset>{{4, 0}, {4, 4}, {0, 4}}));

  EXPECT_DOUBLE_EQ(pathProgress(1, 2, false, "easeIn"), 0.25);
  // Closed, so the share is 2 / 4 = 0.5 before easing. The open case above uses 1 / 2.
  EXPECT_DOUBLE_EQ(pathProgress(2, 3, true, "easeOut"), 0.75);
  // A frame count of zero makes the progress infinite, which ends up at the end of the path.
  EXPECT_EQ(pathOffsetAt(line, pathProgress(1, 0, false, "linear")),
            (PixelOffset{6, 2}));  // 1/0: clamped
  EXPECT_EQ(pathOffsetAt(line, pathProgress(0, 0, false, "easeOut")), (PixelOffset{0, 0}));  // NaN
}

}  // namespace
}  // namespace dad
