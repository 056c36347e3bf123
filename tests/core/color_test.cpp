/*
 * Checks colour handling from packed integers and hex texts, through blending and distance, to the
 * Oklab and Okhsl conversions and the palette helpers that use them. A packed colour has red in
 * its highest byte and alpha in its lowest, and parsing turns any text with alpha 00 into the
 * single value 0. Bytes and texts are compared exactly, while most floating-point results get a
 * tolerance. The shift and ramp tests measure their output through hexToOkhsl, so a fault there
 * shows up in them too.
 */
#include "editor/core/colour/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace dad {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- packed values and texts ----------------------------------------------------

TEST(PackRgba, KeepsLowBytesOfEachChannel) {
  EXPECT_EQ(packRgba(0x12, 0x34, 0x56, 0x78), 0x12345678u);
  // Channels are masked, not clamped: 0x101 keeps 0x01, and -1 and 0x1FF both become 0xFF.
  EXPECT_EQ(packRgba(0x101, -1, 0x1FF, 0), 0x01FFFF00u);
  EXPECT_EQ(packRgba(1, 2, 3), 0x010203FFu);
  EXPECT_EQ(unpackRgba(0xFF807F01u), (Rgba{255, 128, 127, 1}));
}

TEST(ParseColor, ReadsLenientTexts) {
  struct Case {
    const char* text;
    Color want;
  };
  // No text is rejected with an error; each one reads as a colour or as 0. The last literal is
  // split in two because a hex escape takes all the hex digits after it and would swallow the
  // zeros.
  const Case cases[] = {
      {"", 0},
      {"transparent", 0},
      {"#abc", 0},                  // no short form
      {"#abcde", 0},                // five digits
      {"#ff0000", 0xFF0000FFu},
      {"ff0000", 0xFF0000FFu},      // "#" optional
      {"#FFaa00", 0xFFAA00FFu},     // either case
      {"#ff000000", 0},             // alpha 00 is the one transparent value
      {"#12345600", 0},
      {"#ff000080", 0xFF000080u},
      {"#00ff00ffee", 0x00FF00FFu},  // digits beyond the eighth ignored
      {"#0000ff8", 0x0000FFFFu},    // seven digits: no alpha group
      {"ff#0000", 0xFF0000FFu},     // the first "#" anywhere is removed
      {"##ff0000", 0x00F000FFu},     // only the first one
      {"#1g2h3i", 0x010203FFu},     // leading hex digits of each group
      {"#zz00ff", 0x0000FFFFu},     // a group without digits reads as 0
      {"# ff000", 0x00F000FFu},     // no white-space skipping
      {"-1ffff", 0x00FFFFFFu},      // no sign
      {"#\xC3\xA9\xC3\xA9\xC3\xA9", 0},       // "ééé": three units, too short
      {"#\xC3\xA9\xC3\xA9" "0000", 0x000000FFu},  // "éé0000": six units
  };
  for (const auto& c : cases) EXPECT_EQ(parseColor(c.text), c.want) << c.text;
}

TEST(FormatColor, WritesLowerCaseInThreeForms) {
  EXPECT_EQ(formatColor(0), "transparent");
  EXPECT_EQ(formatColor(0xABCDEF00u), "transparent");  // alpha 0 whatever the rest holds
  EXPECT_EQ(formatColor(0xABCDEFFFu), "#abcdef");
  EXPECT_EQ(formatColor(0x0102037Fu), "#0102037f");
  // The round trip holds only for a non-zero alpha: 0xABCDEF00 is written as "transparent" and
  // would come back as 0.
  for (Color c : {0xFF000080u, 0x00FF00FFu, 0x0A0B0C01u}) {
    EXPECT_EQ(parseColor(formatColor(c)), c);
  }
}

// ---- blending and distance --------------------------------------------------------

TEST(BlendOver, SourceOverWithHalvesRoundedUp) {
  // Source alpha 128 leaves 127/255 of the blue, giving 128 and 127. The opaque destination keeps
  // the result opaque.
  EXPECT_EQ(blendOver(packRgba(255, 0, 0, 128), packRgba(0, 0, 255)), packRgba(128, 0, 127));
  EXPECT_EQ(blendOver(packRgba(255, 0, 0, 128), 0), packRgba(255, 0, 0, 128));
  // Both translucent: A = round(128 + 128*127/255) = 192.
  EXPECT_EQ(blendOver(packRgba(128, 0, 0, 128), packRgba(0, 0, 255, 128)),
            packRgba(85, 0, 85, 192));
  // A rounds down to 128 while the channel sum exceeds 255 * 128: clamped.
  EXPECT_EQ(blendOver(packRgba(255, 255, 255, 1), packRgba(255, 255, 255, 128)),
            packRgba(255, 255, 255, 128));
}

TEST(BlendOver, OpaqueAndInvisibleSourcesShortCut) {
  // An invisible source leaves the destination bit for bit, even a non-canonical one.
  EXPECT_EQ(blendOver(packRgba(9, 9, 9, 0), 0), 0u);
  EXPECT_EQ(blendOver(packRgba(9, 9, 9, 0), 0x12345600u), 0x12345600u);
  // An opaque source replaces everything, including the destination's alpha of 7.
  EXPECT_EQ(blendOver(packRgba(1, 2, 3), packRgba(200, 100, 50, 7)), packRgba(1, 2, 3));
}

TEST(ColorDistanceSq, SumsAllFourChannels) {
  EXPECT_EQ(colorDistanceSq(packRgba(1, 2, 3, 4), packRgba(2, 4, 6, 8)), 1 + 4 + 9 + 16);
  // Alpha weighs as much as a colour channel, so opaque and transparent black are 255 * 255 apart.
  EXPECT_EQ(colorDistanceSq(packRgba(0, 0, 0, 255), 0), 65025);
  EXPECT_EQ(colorDistanceSq(0, packRgba(255, 255, 255)), 4 * 65025);
}

// ---- colour spaces -------------------------------------------------------------

TEST(SrgbCurves, PiecewiseAtTheirThresholds) {
  // The threshold value itself still belongs to the straight segment.
  EXPECT_DOUBLE_EQ(linearToSrgb(0.0031308), 12.92 * 0.0031308);
  EXPECT_DOUBLE_EQ(linearToSrgb(0.5), 1.055 * std::pow(0.5, 1 / 2.4) - 0.055);
  EXPECT_DOUBLE_EQ(srgbToLinear(0.04045), 0.04045 / 12.92);
  EXPECT_NEAR(srgbToLinear(0.5), 0.214041, 1e-6);
  EXPECT_NEAR(linearToSrgb(1), 1, 1e-12);
  for (double x : {0.0, 0.01, 0.2, 0.7, 1.0}) EXPECT_NEAR(linearToSrgb(srgbToLinear(x)), x, 1e-12);
}

TEST(Oklab, MatchesPublishedPrimaries) {
  struct Case {
    // The Oklab b is called bb because b is already the blue input.
    double r, g, b, L, a, bb;
  };
  // The inputs are linear RGB, but 0 and 1 are the same in sRGB, so the primaries need no
  // conversion first.
  const Case cases[] = {{1, 0, 0, 0.627955, 0.224863, 0.125846},
                        {0, 1, 0, 0.866440, -0.233888, 0.179498},
                        {0, 0, 1, 0.452014, -0.032457, -0.311528},
                        {1, 1, 1, 1, 0, 0}};
  for (const auto& c : cases) {
    Oklab lab = linearRgbToOklab(c.r, c.g, c.b);
    EXPECT_NEAR(lab.L, c.L, 1e-5);
    EXPECT_NEAR(lab.a, c.a, 1e-5);
    EXPECT_NEAR(lab.b, c.bb, 1e-5);
    LinearRgb back = oklabToLinearRgb(lab.L, lab.a, lab.b);
    EXPECT_NEAR(back.r, c.r, 1e-6);
    EXPECT_NEAR(back.g, c.g, 1e-6);
    EXPECT_NEAR(back.b, c.b, 1e-6);
  }
}

TEST(Okhsl, PrimariesSitOnTheGamutEdge) {
  struct Case {
    int r, g, b;
    double h, l;
  };
  // Hue is a fraction of a turn: red's 0.081205 is about 29 degrees.
  const Case cases[] = {{255, 0, 0, 0.081205, 0.568085},
                        {0, 255, 0, 0.395820, 0.844529},
                        {0, 0, 255, 0.733478, 0.366565},
                        {255, 255, 0, 0.304915, 0.962704}};
  for (const auto& c : cases) {
    Okhsl o = rgbToOkhsl(c.r, c.g, c.b);
    EXPECT_NEAR(o.h, c.h, 1e-5);
    // Corners of the RGB cube lie on the gamut surface, so their saturation must come out as 1.
    EXPECT_NEAR(o.s, 1, 1e-4);
    EXPECT_NEAR(o.l, c.l, 1e-5);
  }
}

TEST(Okhsl, FullSaturationReachesTheGamutEdgeAtEveryHue) {
  for (int deg = 0; deg < 360; deg += 3) {
    for (double l : {0.2, 0.5, 0.8}) {
      Rgb c = okhslToRgb(deg / 360.0, 1, l);
      int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
      // A colour on the gamut surface has at least one channel at 0 or 255; two byte steps of
      // slack are allowed around that.
      EXPECT_TRUE(lo <= 2 || hi >= 253) << deg << " " << l;
    }
  }
}

TEST(Okhsl, BytesSurviveTheRoundTrip) {
  // Steps of 5 reach both 0 and 255, giving 52 values per channel and 140,608 colours, the greys
  // among them. The assertion stops at the first colour that fails.
  for (int r = 0; r < 256; r += 5) {
    for (int g = 0; g < 256; g += 5) {
      for (int b = 0; b < 256; b += 5) {
        Okhsl o = rgbToOkhsl(r, g, b);
        ASSERT_EQ(okhslToRgb(o.h, o.s, o.l), (Rgb{r, g, b})) << r << " " << g << " " << b;
      }
    }
  }
}

TEST(Okhsl, GuardsGreysAndLightnessEnds) {
  Okhsl grey = rgbToOkhsl(128, 128, 128);
  // Compared exactly: a grey has no real hue, and an angle taken from rounding noise in a and b
  // could be anything.
  EXPECT_EQ(grey.h, 0);
  EXPECT_EQ(grey.s, 0);
  EXPECT_NEAR(grey.l, 0.535706, 1e-6);
  Okhsl white = oklabToOkhsl(1, 0.1, 0.1);  // chroma ignored at the ends
  EXPECT_EQ(white.s, 0);
  EXPECT_NEAR(white.l, 1, 1e-12);

  // At full lightness the requested saturation of 0.7 must have no effect.
  Oklab top = okhslToOklab(0.3, 0.7, 1);
  EXPECT_EQ(top.L, 1);
  EXPECT_EQ(top.a, 0);
  Oklab bottom = okhslToOklab(0.3, 0.7, 0);
  EXPECT_EQ(bottom.L, 0);
  Oklab flat = okhslToOklab(0.3, 0, 0.5);
  EXPECT_EQ(flat.a, 0);
  EXPECT_EQ(flat.b, 0);
  EXPECT_NEAR(oklabToOkhsl(flat.L, 0, 0).l, 0.5, 1e-12);  // toe and its inverse agree
}

TEST(ClampByte, RoundsHalfUpAndClamps) {
  struct Case {
    double x;
    int want;
  };
  // Both infinities give 0, so positive infinity does not end at 255 as the finite 300 does.
  // Halves go up, which takes -0.5 to 0 and 2.5 to 3.
  const Case cases[] = {{kNaN, 0},  {kInf, 0},    {-kInf, 0},   {-0.5, 0}, {-7, 0},
                        {2.5, 3},   {1.4999, 1},  {254.5, 255}, {300, 255}, {128.49, 128}};
  for (const auto& c : cases) EXPECT_EQ(clampByte(c.x), c.want) << c.x;
}

TEST(OkhslToRgb, WrapsHueAndClampsOnlyWhatItShould) {
  // Quarter turns are exact in binary, so the wrapped hues are identical and the comparison can be
  // exact.
  EXPECT_EQ(okhslToRgb(1.25, 0.8, 0.5), okhslToRgb(0.25, 0.8, 0.5));
  // Cutting off the whole part would leave -0.25; wrapping has to add a turn to reach 0.75.
  EXPECT_EQ(okhslToRgb(-0.25, 0.8, 0.5), okhslToRgb(0.75, 0.8, 0.5));
  EXPECT_EQ(okhslToRgb(0.1, -3, 0.5), okhslToRgb(0.1, 0, 0.5));
  EXPECT_NE(okhslToRgb(0.1, 1.1, 0.5), okhslToRgb(0.1, 1, 0.5));  // s above 1 is not clamped
  EXPECT_EQ(okhslToRgb(0.1, 0.5, 7), (Rgb{255, 255, 255}));
  EXPECT_EQ(okhslToRgb(0.1, 0.5, -7), (Rgb{0, 0, 0}));
  Rgb grey = okhslToRgb(0.6, 0, 0.5);
  EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b);
}

TEST(OkhslToRgb, NonFiniteInputGivesBytes) {
  // 1e300 is finite, but its square already overflows a double, so it can turn into infinity
  // partway through. Only the byte range is promised here, not a particular colour.
  for (double v : {kNaN, kInf, -kInf, 1e300}) {
    for (Rgb c : {okhslToRgb(v, 0.5, 0.5), okhslToRgb(0.5, v, 0.5), okhslToRgb(0.5, 0.5, v)}) {
      EXPECT_TRUE(c.r >= 0 && c.r <= 255 && c.g >= 0 && c.g <= 255 && c.b >= 0 && c.b <= 255);
    }
  }
}

TEST(HexToOkhsl, ReadsTheFirstThreeGroups) {
  Okhsl red = rgbToOkhsl(255, 0, 0);
  // Each text yields the same three bytes, so the results must be identical. Whatever follows the
  // sixth digit is ignored, even when it is not hex.
  for (const char* text : {"#ff0000", "FF0000", "#ff000080", "#ff0000zz"}) {
    Okhsl o = hexToOkhsl(text);
    EXPECT_EQ(o.h, red.h) << text;
    EXPECT_EQ(o.s, red.s) << text;
    EXPECT_EQ(o.l, red.l) << text;
  }
  EXPECT_EQ(okhslToHex(red.h, red.s, red.l), "#ff0000");
  EXPECT_EQ(hexToOkhsl("").l, 0);  // missing groups read as 0
}

// ---- palette building ---------------------------------------------------------------

TEST(RampDirection, BackOnlyWhenTheLastIsDarker) {
  // Fewer than two colours leave nothing to compare, and the answer is "front".
  EXPECT_EQ(rampDirection({}), "front");
  EXPECT_EQ(rampDirection({"#000000"}), "front");
  EXPECT_EQ(rampDirection({"#808080", "#ff0000", "#808080"}), "front");  // equal ends
  EXPECT_EQ(rampDirection({"#ffffff", "#000000"}), "back");
  EXPECT_EQ(rampDirection({"#000000", "#ffffff", "#101010"}), "front");
  // Blue is darker than yellow, so the result is "back"; the black in the middle plays no part.
  EXPECT_EQ(rampDirection({"#ffff00", "#000000", "#0000ff"}), "back");  // only the ends count
}

TEST(ShiftHexColor, ShiftsInOkhslAndClamps) {
  EXPECT_EQ(shiftHexColor("#3a7bd5", 0, 0, 0), "#3a7bd5");
  // Hue shifts are in degrees, and whole turns in either direction must give back the same bytes.
  EXPECT_EQ(shiftHexColor("#3a7bd5", 360, 0, 0), "#3a7bd5");
  EXPECT_EQ(shiftHexColor("#3a7bd5", -720, 0, 0), "#3a7bd5");
  // A shift of 100 covers the whole lightness range, so from any starting colour it is clamped at
  // white, and -100 at black.
  EXPECT_EQ(shiftHexColor("#3a7bd5", 0, 0, 100), "#ffffff");
  EXPECT_EQ(shiftHexColor("#3a7bd5", 0, 0, -100), "#000000");
  std::string grey = shiftHexColor("#3a7bd5", 0, -100, 0);
  // Compares the red, green and blue digit pairs, which are equal in a grey.
  EXPECT_EQ(grey.substr(1, 2), grey.substr(3, 2));
  EXPECT_EQ(grey.substr(3, 2), grey.substr(5, 2));
  // A hue shift equals the colour made at the shifted hue.
  Okhsl o = hexToOkhsl("#3a7bd5");
  // 90 degrees is a quarter turn, hence the 0.25 added to the hue.
  EXPECT_EQ(shiftHexColor("#3a7bd5", 90, 0, 0), okhslToHex(o.h + 0.25, o.s, o.l));
  EXPECT_EQ(shiftHexColor("#3a7bd580", 0, 0, 0), "#3a7bd5");  // alpha never takes part
}

TEST(OklabRamp, KeepsEndpointsAsGiven) {
  // The ends are only normalised, to lower case and without alpha. With a count of 2 there are no
  // colours between them.
  EXPECT_EQ(oklabRamp("#FF0000AA", "#00FF00", 2), (std::vector<std::string>{"#ff0000", "#00ff00"}));
  // A count must be a whole number of at least 2 and not excessive; anything else gives an empty
  // ramp, so callers have to allow for that.
  for (double n : {1.0, 0.0, -3.0, 2.5, kNaN, kInf, 1e12}) {
    EXPECT_TRUE(oklabRamp("#000000", "#ffffff", n).empty()) << n;
  }
}

TEST(OklabRamp, InterpolatesLightnessAndTwistsOnlyTheMiddle) {
  auto ramp = oklabRamp("#000000", "#ffffff", 7);
  ASSERT_EQ(ramp.size(), 7u);
  EXPECT_EQ(ramp.front(), "#000000");
  EXPECT_EQ(ramp.back(), "#ffffff");
  for (std::size_t i = 1; i < ramp.size(); ++i) {
    // Each step must be strictly lighter than the one before, so two equal neighbours would fail
    // as well.
    EXPECT_GT(hexToOkhsl(ramp[i]).l, hexToOkhsl(ramp[i - 1]).l) << i;
  }

  auto plain = oklabRamp("#204080", "#e0c040", 5);
  auto twisted = oklabRamp("#204080", "#e0c040", 5, 40);
  // The twist is scaled by a sine that is 0 at both ends and 1 at the middle. At index 1 it is
  // about 0.71, which turns 360 degrees into roughly 255, so only the middle colour can be
  // expected to match the plain ramp.
  auto fullTurn = oklabRamp("#204080", "#e0c040", 5, 360);
  ASSERT_EQ(twisted.size(), 5u);
  EXPECT_EQ(twisted.front(), plain.front());
  EXPECT_EQ(twisted.back(), plain.back());
  EXPECT_NE(twisted[2], plain[2]);
  EXPECT_EQ(fullTurn[2], plain[2]);  // sin(pi/2) = 1: a whole turn at the middle
}

}  // namespace
}  // namespace dad
