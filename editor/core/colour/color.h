#pragma once
// Colour values and colour maths: the packed colour, its two text forms, source-over
// blending, distance, the sRGB curves, OKLab and Okhsl, and the palette-building
// helpers (lightness direction, HSL shift, perceptual ramp). Pure functions only.

#include <string>
#include <string_view>
#include <vector>

#include "editor/core/colour/palette_types.h"

namespace dad {

struct Rgba {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct LinearRgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

struct Oklab {
  double L = 0;
  double a = 0;
  double b = 0;
};

// h, s and l in 0..1; h is a fraction of a full turn.
struct Okhsl {
  double h = 0;
  double s = 0;
  double l = 0;
};

// ---- packed values and texts ----------------------------------------------------

// Each argument keeps only its low 8 bits.
Color packRgba(int r, int g, int b, int a = 255);
Rgba unpackRgba(Color c);

// Lenient: "#" optional, fewer than six digits or alpha 00 give 0, bad digits read
// as far as they go. An empty text stands for an absent one.
Color parseColor(std::string_view text);
// "transparent", "#rrggbb" when opaque, else "#rrggbbaa"; lower case.
std::string formatColor(Color c);

// ---- blending and distance --------------------------------------------------------

// Straight-alpha source-over with halves rounded up.
Color blendOver(Color src, Color dst);
// Squared difference over all four channels, unweighted.
int colorDistanceSq(Color a, Color b);

// ---- colour spaces -------------------------------------------------------------

double linearToSrgb(double x);
double srgbToLinear(double x);
Oklab linearRgbToOklab(double r, double g, double b);
LinearRgb oklabToLinearRgb(double L, double a, double b);
Okhsl oklabToOkhsl(double L, double a, double b);
Oklab okhslToOklab(double h, double s, double l);

// Not finite: 0; else rounded half up and clamped to 0..255.
int clampByte(double x);
// h wraps into 0..1, s is only kept non-negative, l is clamped to 0..1.
Rgb okhslToRgb(double h, double s, double l);
Okhsl rgbToOkhsl(int r, int g, int b);
std::string okhslToHex(double h, double s, double l);
// Reads the first three two-digit groups after the first "#"; alpha is ignored.
Okhsl hexToOkhsl(std::string_view hex);

// ---- palette building ---------------------------------------------------------------

// "back" when the last colour is darker than the first, else "front".
std::string rampDirection(const std::vector<std::string>& hexes);
// dh in degrees, ds and dl in percent of the Okhsl range; alpha never takes part.
std::string shiftHexColor(std::string_view hex, double dh, double ds, double dl);
// n colours from `from` to `to` through OKLab, the chroma plane turned by up to
// twistDegrees in the middle. n must be a whole number of at least 2, else empty.
std::vector<std::string> oklabRamp(std::string_view from, std::string_view to, double n,
                                   double twistDegrees = 0);

}  // namespace dad
