/*
 * Turns a set of mirrors into a group of 2 x 2 matrices, lists the images of a pixel under that
 * group, derives the guide lines to show, and copies one half of a canvas onto the other.
 * symmetryGroup builds or fetches the group, which symmetryImages then applies pixel by pixel;
 * mirrorHalfPixels needs only the centre. Positions are doubled throughout: pixel x has its centre
 * at 2x + 1, so centres are odd, edges are even, and a mirror may lie on either without fractions.
 */
#include "editor/core/raster/symmetry.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <unordered_map>

namespace dad {

namespace {

bool hasAxis(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The bit test also holds for negative values, where v % 2 gives -1.
bool isOdd(long long v) { return (v & 1) != 0; }

constexpr MirrorMatrix kIdentity = {1, 0, 0, 1};

// Entries are -1, 0 or 1, so each matrix has one code in 0..80.
int matrixCode(const MirrorMatrix& m) {
  // Reads the entries as base-3 digits; the identity gives 54 + 9 + 3 + 2 = 68. An entry outside
  // -1..1 would break the one-to-one coding that closeGroup's bitset relies on.
  return (m[0] + 1) * 27 + (m[1] + 1) * 9 + (m[2] + 1) * 3 + (m[3] + 1);
}

// The product g * m applies m first, then g. Entries are computed as int, so each needs the
// explicit cast back.
MirrorMatrix multiply(const MirrorMatrix& g, const MirrorMatrix& m) {
  auto entry = [](int v) { return static_cast<std::int8_t>(v); };
  return {entry(g[0] * m[0] + g[1] * m[2]), entry(g[0] * m[1] + g[1] * m[3]),
          entry(g[2] * m[0] + g[3] * m[2]), entry(g[2] * m[1] + g[3] * m[3])};
}

MirrorMatrix groupMatrix(const SymmetryGroup& group, int k) {
  return {group.mats[4 * k], group.mats[4 * k + 1], group.mats[4 * k + 2],
          group.mats[4 * k + 3]};
}

// Closure under multiplication, generators on the left, walking the growing list.
SymmetryGroup closeGroup(int ax2, int by2, const std::vector<MirrorMatrix>& generators) {
  SymmetryGroup group{ax2, by2, {}, 0};
  std::bitset<81> seen;
  auto append = [&](const MirrorMatrix& m) {
    // Refuses repeats, which is what ends the closure, and caps the count so the copy below stays
    // within the group's slots.
    if (seen.test(matrixCode(m)) || group.count >= kMaxSymmetryTransforms) return;
    seen.set(matrixCode(m));
    std::copy(m.begin(), m.end(), group.mats.begin() + 4 * group.count);
    ++group.count;
  };
  append(kIdentity);
  // count grows while the loop runs, so new products get multiplied in turn. From {-1,0,0,1} and
  // {1,0,0,-1} the list becomes the identity, both mirrors and {-1,0,0,-1}; later products are all
  // repeats and the walk ends.
  for (int k = 0; k < group.count; ++k) {
    const MirrorMatrix listed = groupMatrix(group, k);
    for (const MirrorMatrix& g : generators) append(multiply(g, listed));
  }
  return group;
}

// The mirrors that stay in force: diagonals only about a centre of matching parity.
std::vector<std::string> keptMirrors(const Symmetry& symmetry) {
  std::vector<std::string> kept = orderedMirrors(symmetry.mirrors);
  // A diagonal mirror swaps the x and y offsets, so with unlike parity its images fall between
  // pixels: for ax2 = 7 and by2 = 8, tx = 7 + (2y + 1 - 8) = 2y, which is even.
  if (hasDiagonalMirror(kept) && !centreParityMatches(symmetry)) {
    std::erase_if(kept, [](const std::string& m) { return m == "d" || m == "a"; });
  }
  return kept;
}

// Groups by centre and mirrors; emptied whole when full. Per thread, so batch work on
// other threads never shares it.
constexpr std::size_t kGroupCacheSize = 32;
thread_local std::unordered_map<std::string, SymmetryGroup> groupCache;

// Built from the kept mirrors in their fixed order, so settings that differ only in order, repeats
// or dropped diagonals share one cache entry.
std::string groupKey(const Symmetry& symmetry, const std::vector<std::string>& kept) {
  std::string key = std::to_string(symmetry.ax2) + "," + std::to_string(symmetry.by2) + ",";
  for (const std::string& m : kept) key += m;
  return key;
}

}  // namespace

Symmetry newSymmetry(int ax2, int by2) { return Symmetry{ax2, by2, {}}; }

bool hasMirrors(const std::optional<Symmetry>& symmetry) {
  return symmetry && !symmetry->mirrors.empty();
}

std::vector<std::string> orderedMirrors(const std::vector<std::string>& mirrors) {
  std::vector<std::string> ordered;
  // Walking mirrorAxes instead of the input fixes the order and drops duplicates and unknown
  // names.
  for (std::string_view axis : mirrorAxes) {
    if (hasAxis(mirrors, axis)) ordered.emplace_back(axis);
  }
  return ordered;
}

bool centreParityMatches(const Symmetry& symmetry) {
  return isOdd(symmetry.ax2) == isOdd(symmetry.by2);
}

bool hasDiagonalMirror(const std::vector<std::string>& mirrors) {
  return hasAxis(mirrors, "d") || hasAxis(mirrors, "a");
}

// Moves the centre by half a pixel in y, leaving x alone, so that diagonal mirrors can take
// effect.
Symmetry alignDiagonalCentre(const Symmetry& symmetry, int height) {
  if (!hasDiagonalMirror(symmetry.mirrors) || centreParityMatches(symmetry)) return symmetry;
  Symmetry aligned = symmetry;
  // The step is normally downward. At or below the bottom edge it goes up instead, as it must at
  // INT_MAX, where adding 1 would overflow: for height 16, by2 = 32 becomes 31.
  const bool atBottom = symmetry.by2 >= 2LL * height || symmetry.by2 == INT_MAX;
  aligned.by2 = atBottom ? symmetry.by2 - 1 : symmetry.by2 + 1;
  return aligned;
}

std::optional<SymmetryGroup> symmetryGroup(const std::optional<Symmetry>& symmetry) {
  if (!hasMirrors(symmetry)) return std::nullopt;
  const std::vector<std::string> kept = keptMirrors(*symmetry);
  // Can happen with mirrors set: they may all be diagonals that the centre's parity rules out, or
  // unknown names.
  if (kept.empty()) return std::nullopt;
  const std::string key = groupKey(*symmetry, kept);
  if (auto hit = groupCache.find(key); hit != groupCache.end()) return hit->second;
  std::vector<MirrorMatrix> generators;
  // mirrorAxes and mirrorMatrices are parallel, so entry i of one must describe entry i of the
  // other.
  for (std::size_t i = 0; i < mirrorAxes.size(); ++i) {
    if (hasAxis(kept, mirrorAxes[i])) generators.push_back(mirrorMatrices[i]);
  }
  SymmetryGroup group = closeGroup(symmetry->ax2, symmetry->by2, generators);
  // Clearing before the insert keeps the map within its limit. Callers hold copies, so a clear
  // never invalidates a group they were given.
  if (groupCache.size() >= kGroupCacheSize) groupCache.clear();
  groupCache.emplace(key, group);
  return group;
}

// Writes x, y pairs to `out` and returns the number of pairs, so `out` needs two slots per
// transform. symmetryGroup lists the identity first, so the pixel itself leads when it lies on the
// canvas.
int symmetryImages(const SymmetryGroup& group, int x, int y, int width, int height,
                   SymmetryImageBuffer& out, WrapAxes mode) {
  if (width < 1 || height < 1) return 0;
  // Offset of the pixel's centre from the mirror centre, in doubled units. With ax2 = 16, x = 3
  // gives ox = 7 - 16 = -9; a mirror in x then gives tx = 16 + 9 = 25, which is pixel 12.
  const long long ox = 2LL * x + 1 - group.ax2;
  const long long oy = 2LL * y + 1 - group.by2;
  const int count = std::clamp(group.count, 0, kMaxSymmetryTransforms);
  int written = 0;
  for (int k = 0; k < count; ++k) {
    const MirrorMatrix m = groupMatrix(group, k);
    const long long tx = group.ax2 + m[0] * ox + m[1] * oy;
    const long long ty = group.by2 + m[2] * ox + m[3] * oy;
    if (!isOdd(tx) || !isOdd(ty)) continue;  // between pixels
    const int px = axisCoordWrapped((tx - 1) / 2, width, mode.x);
    const int py = axisCoordWrapped((ty - 1) / 2, height, mode.y);
    // A negative coordinate means the image has no pixel on the canvas.
    if (px < 0 || py < 0) continue;
    bool seen = false;
    // Several transforms can land on one pixel: with ax2 = 7, x = 3 has offset 0 and mirrors onto
    // itself. The list is short enough for a plain scan.
    for (int j = 0; j < written && !seen; ++j) {
      seen = out[2 * j] == px && out[2 * j + 1] == py;
    }
    if (seen) continue;
    out[2 * written] = px;
    out[2 * written + 1] = py;
    ++written;
  }
  return written;
}

std::vector<SymmetryGuideLine> symmetryGuideLines(const std::optional<Symmetry>& symmetry,
                                                  int width, int height) {
  std::vector<SymmetryGuideLine> lines;
  std::optional<SymmetryGroup> group = symmetryGroup(symmetry);
  if (!group) return lines;
  const double cx = group->ax2 / 2.0;
  const double cy = group->by2 / 2.0;
  const double w = width;
  const double h = height;
  const double c = w + h;
  // Must follow the order of mirrorAxes, which indexes it below. Diagonals run w + h each way from
  // the centre, which carries them past the canvas when the centre is on it.
  const SymmetryGuideLine spans[4] = {
      {cx, 0, cx, h, false},
      {0, cy, w, cy, false},
      {cx - c, cy - c, cx + c, cy + c, false},
      {cx - c, cy + c, cx + c, cy - c, false},
  };
  for (std::size_t axis = 0; axis < mirrorAxes.size(); ++axis) {
    bool present = false;
    // Looks in the group, not in the chosen mirrors, so mirrors that arise as products also get a
    // line. An axis mirror and a diagonal one together generate all four, and the two not chosen
    // are marked derived.
    for (int k = 0; k < group->count && !present; ++k) {
      present = groupMatrix(*group, k) == mirrorMatrices[axis];
    }
    if (!present) continue;
    SymmetryGuideLine line = spans[axis];
    line.derived = !hasAxis(symmetry->mirrors, mirrorAxes[axis]);
    lines.push_back(line);
  }
  return lines;
}

namespace {

// The source column (row) copied onto target r, or -1 when r keeps its pixels.
long long mirrorSource(int r, long long centre, bool lowToHigh, int n) {
  // Works on doubled centres: with centre 16 and lowToHigh, r = 10 has i = 21, so src2 = 11 and
  // the source is 5. Targets on the source side or on the axis keep their pixels, as do those
  // whose source falls outside 0..n-1.
  const long long i = 2LL * r + 1;
  if (lowToHigh ? i <= centre : i >= centre) return -1;
  const long long src2 = 2 * centre - i;
  if (!isOdd(src2)) return -1;
  const long long src = (src2 - 1) / 2;
  return src >= 0 && src < n ? src : -1;
}

}  // namespace

// The direction alone picks the axis and the source half; the mirrors set in `symmetry` are not
// consulted. A buffer that fails the size check or an unknown direction returns the pixels
// unchanged.
Pixels mirrorHalfPixels(ImageView pixels, const Symmetry& symmetry, std::string_view direction) {
  const int width = pixels.width, height = pixels.height;
  Pixels out = pixelsOf(pixels);
  if (!isCanvasBuffer(pixels.size(), width, height)) return out;
  const bool columns = direction == "l2r" || direction == "r2l";
  const bool rows = direction == "t2b" || direction == "b2t";
  if (!columns && !rows) return out;
  const bool lowToHigh = direction == "l2r" || direction == "t2b";
  const std::size_t w = static_cast<std::size_t>(width);
  if (columns) {
    for (int x = 0; x < width; ++x) {
      const long long src = mirrorSource(x, symmetry.ax2, lowToHigh, width);
      if (src < 0) continue;
      for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        out[y * w + x] = pixels[y * w + static_cast<std::size_t>(src)];
      }
    }
    return out;
  }
  for (int y = 0; y < height; ++y) {
    const long long src = mirrorSource(y, symmetry.by2, lowToHigh, height);
    if (src < 0) continue;
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(src * width), width,
                out.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  return out;
}

}  // namespace dad
