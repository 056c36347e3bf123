#pragma once
// Reading a source buffer at a floating-point position for the warps: nearest reads,
// smooth reads from the eightfold Scale2x enlargement, and the seeded jitter wobble.
//
// Positions are canvas pixel units; pixel (x, y) covers [x, x+1) x [y, y+1). Every read
// returns a palette index copied from the source, or 0 outside it; positions that are
// NaN or infinite read 0.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/core/model/document.h"

namespace dad {

// width * height, or 0 when either is below 1.
std::size_t canvasArea(int width, int height);

// Each source pixel becomes a 2x2 block whose corners follow matching edge neighbours.
IndexedImage scale2x(ImageView pixels);
// scale2x three times: (width * 8) x (height * 8).
IndexedImage scale8x(ImageView pixels);

// The jitter's integer hash on 32-bit values (each argument keeps its low 32 bits,
// NaN and infinities count as 0), as a number in [0, 1).
double hashNoise(double x, double y, double seed);
// Smoothly interpolated hash values on a grid of cellW x cellH cells, stretched away
// from 0.5 and clamped to [0, 0.999999]. A cell size so small that the position
// overflows gives 0.5, which is no offset.
double valueNoise(double x, double y, double cellW, double cellH, double seed);
// How far the jitter moves the source position read for output pixel (px, py): each
// component less than half of the strength. Grain 0 moves whole rows along x and whole
// columns along y.
Point jitterOffset(const Jitter& jitter, int px, int py);
// The pixels that `noOutline` (interior) or `texture` (interior without large flat
// regions) lets wobble: 1 inside, 0 outside. Any other target gives all pixels 1.
Pixels jitterMask(ImageView pixels, const std::string& target);

// A sampler over one source buffer for the length of one warp call. It keeps its own
// copy of the source, so it never refers to the caller's buffer. The jitter mask and
// the 8x copy are built on first need only.
class WarpSampler {
 public:
  WarpSampler(ImageView pixels, std::optional<Jitter> jitter);

  // (x, y) is the source position, (px, py) the output pixel being filled; the output
  // pixel drives the jitter, so one output pixel always wobbles the same way.
  std::uint8_t nearest(double x, double y, int px, int py);
  std::uint8_t smooth(double x, double y, int px, int py);

 private:
  Point jittered(double x, double y, int px, int py);
  bool inJitterMask(double x, double y);

  enum class Target { All, NoOutline, Texture };

  Pixels source_;
  int width_ = 0;
  int height_ = 0;
  bool jitterOn_ = false;  // a jitter with strength above 0 was given
  double strength_ = 0;
  double grain_ = 2;
  double seed_ = 0;
  double seed2_ = 0;
  Target target_ = Target::All;
  Pixels mask_;  // for noOutline and texture, built on first use
  Pixels big_;   // the 8x copy, built on the first smooth read
};

WarpSampler createWarpSampler(ImageView pixels, const std::optional<Jitter>& jitter);

}  // namespace dad
