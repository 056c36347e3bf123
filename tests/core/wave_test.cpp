/*
 * Pins down the wave warp from JSON argument to shifted pixels. normalizeWave and validateWave
 * check the fields, wavePhase turns an animation step into an angle, waveShift turns that angle
 * and a row or column position into a whole-pixel offset, and applyWave moves the rows or columns
 * by such offsets. The tests share no state, so their order does not matter. Phase pi/2 recurs
 * because, with wavelengths 4 and 8, it gives sines that are easy to work out by hand.
 */
#include "editor/core/warp/wave.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace dad {
namespace wave_test {

constexpr double kPi = std::numbers::pi;

// Gives success a text of its own, so an unexpected pass fails the comparison readably and error()
// is not called on a result that holds a value.
std::string errorOf(const dad::Result<Wave>& r) {
  return !r.has_value() ? r.error() : "(ok)";
}

// Rows of digits, one character per pixel.
Pixels grid(std::initializer_list<const char*> rows) {
  // Row breaks are lost here; the width and height handed to viewOf restore them.
  Pixels out;
  for (const char* row : rows)
    for (const char* c = row; *c; ++c) out.push_back(static_cast<std::uint8_t>(*c - '0'));
  return out;
}

TEST(NormalizeWave, ChecksInOrderWithTheValueShown) {
  const Json good = {{"axis", "x"}, {"amplitude", 2}, {"wavelength", 8}};
  // Copies the valid record and changes one key, so the expected error can only come from that
  // key.
  auto with = [&](const char* key, Json value) {
    Json w = good;
    w[key] = std::move(value);
    return w;
  };
  auto without = [&](const char* key) {
    Json w = good;
    w.erase(key);
    return w;
  };
  const char* amp = "wave amplitude out of range (1..64)";
  const char* len = "wave wavelength out of range (2..512)";
  const char* cyc = "wave cycles out of range (1..8)";
  struct Case {
    Json arg;
    std::string want;
  };
  // Axis "q" with amplitude 0 has two faults and reports the axis, which pins the order. A bare 3
  // has no fields and reads as a missing axis. Amplitude is neither rounded nor parsed from text:
  // 1.5 and "2" are refused, and so is 1e300, which no int could hold.
  for (const Case& c : {
           Case{with("axis", "z"), "unknown wave axis: z"},
           Case{without("axis"), "unknown wave axis: undefined"},
           Case{with("axis", 5), "unknown wave axis: 5"},
           Case{with("axis", Json::array({"x"})),
                "unknown wave axis: x"},  // String(["x"]), still not "x"
           Case{Json(3), "unknown wave axis: undefined"},
           Case{{{"axis", "q"}, {"amplitude", 0}}, "unknown wave axis: q"},
           Case{with("amplitude", 0), amp},
           Case{with("amplitude", 65), amp},
           Case{with("amplitude", 1.5), amp},
           Case{with("amplitude", "2"), amp},
           Case{with("amplitude", 1e300), amp},
           Case{without("amplitude"), amp},
           Case{with("wavelength", 1), len},
           Case{with("wavelength", 513), len},
           Case{with("wavelength", true), len},
           Case{with("cycles", 0), cyc},
           Case{with("cycles", 9), cyc},
           Case{with("cycles", 2.5), cyc},
           Case{with("anchor", "mid"), "unknown wave anchor: mid"},
           Case{with("anchor", 3), "unknown wave anchor: 3"},
           Case{with("anchor", "LOW"), "unknown wave anchor: LOW"},
       }) {
    SCOPED_TRACE(c.arg.dump());
    EXPECT_EQ(errorOf(normalizeWave(c.arg)), c.want);
  }
}

TEST(NormalizeWave, DefaultsAndKeptFields) {
  // 64.0 is stored as a double but is whole, so it passes as 64. Both 64 and 512 are the inclusive
  // upper limits. Cycles falls back to 1 and anchor to no value.
  auto r = normalizeWave(Json{{"axis", "y"}, {"amplitude", 64.0}, {"wavelength", 512}});
  ASSERT_TRUE(r.has_value()) << errorOf(r);
  EXPECT_EQ(r.value(), (Wave{"y", 64, 512, 1, std::nullopt}));

  r = normalizeWave(
      Json{{"axis", "x"}, {"amplitude", 1}, {"wavelength", 2}, {"cycles", 8}, {"anchor", "high"}});
  EXPECT_EQ(r.value(), (Wave{"x", 1, 2, 8, "high"}));

  // null reads as not given.
  r = normalizeWave(Json{{"axis", "x"},
                         {"amplitude", 3},
                         {"wavelength", 9},
                         {"cycles", nullptr},
                         {"anchor", nullptr}});
  EXPECT_EQ(r.value(), (Wave{"x", 3, 9, 1, std::nullopt}));

  Json o = {{"axis", "x"}, {"amplitude", 3}, {"wavelength", 9}, {"anchor", "low"}};
  EXPECT_EQ(normalizeWave(o).value().anchor, "low");
}

TEST(ValidateWave, TypedRecordInOrder) {
  EXPECT_EQ(validateWave(Wave{"x", 2, 8, 1, "low"}), std::nullopt);
  // From here each record repairs one more field, so the message moves on to the next check: axis,
  // amplitude, wavelength, cycles, anchor.
  EXPECT_EQ(validateWave(Wave{"", 0, 0, 0, "mid"}), "unknown wave axis: ");
  EXPECT_EQ(validateWave(Wave{"y", 0, 0, 0, "mid"}), "wave amplitude out of range (1..64)");
  EXPECT_EQ(validateWave(Wave{"y", 64, 513, 0, "mid"}), "wave wavelength out of range (2..512)");
  EXPECT_EQ(validateWave(Wave{"y", 64, 512, 9, "mid"}), "wave cycles out of range (1..8)");
  EXPECT_EQ(validateWave(Wave{"y", 64, 512, 8, "mid"}), "unknown wave anchor: mid");
}

// The offset is amplitude x weight x (sin(a - phase) - sin(a)), where a = 2 pi x position /
// wavelength and the weight is 1 without an anchor. At phase 0 the two sines cancel, so nothing
// moves.
TEST(WaveShift, SineDifferenceRoundedHalfUp) {
  Wave w{"x", 4, 8, 1, std::nullopt};
  // a = pi/2 at position 2: sin(0) - sin(pi/2) = -1.
  EXPECT_EQ(waveShift(w, 2, 10, kPi / 2), -4);
  for (int p = 0; p < 10; ++p) EXPECT_EQ(waveShift(w, p, 10, 0), 0);

  // weight 1/2 (anchor low, middle of 3) x 5 x -1 = -2.5, which rounds to -2.
  Wave half{"x", 5, 4, 1, "low"};
  // Half up means floor(-2.5 + 0.5) = -2; std::round would go away from zero and give -3.
  EXPECT_EQ(waveShift(half, 1, 3, kPi / 2), -2);
  // Position 1 of 3 is equally far from both ends, so this anchor gives the same weight of 1/2.
  Wave highHalf{"x", 5, 4, 1, "high"};
  EXPECT_EQ(waveShift(highHalf, 1, 3, kPi / 2), -2);
}

TEST(WaveShift, AnchorsPinOneEnd) {
  // Without an anchor, position 0 at phase 0.7 would move by about 9 x -sin(0.7) = -5.8, so these
  // zeros come from the weight. A length of 1 leaves no span to divide by and must still give 0.
  for (double phase : {0.7, 2.0, 4.5}) {
    SCOPED_TRACE(phase);
    EXPECT_EQ(waveShift(Wave{"x", 9, 5, 1, "low"}, 0, 6, phase), 0);
    EXPECT_EQ(waveShift(Wave{"x", 9, 5, 1, "high"}, 5, 6, phase), 0);
    EXPECT_EQ(waveShift(Wave{"x", 9, 5, 1, "low"}, 0, 1, phase), 0);
    EXPECT_EQ(waveShift(Wave{"x", 9, 5, 1, "high"}, 0, 1, phase), 0);
  }
  // The far end keeps its full weight: 9 x -sin(2.0) is about -8.2.
  EXPECT_NE(waveShift(Wave{"x", 9, 5, 1, "low"}, 5, 6, 2.0), 0);
}

TEST(WaveShift, UnvalidatedRecordsDoNotFault) {
  EXPECT_EQ(waveShift(Wave{"x", 4, 0, 1, std::nullopt}, 3, 5, 1), 0);  // wavelength 0: NaN
  EXPECT_EQ(waveShift(Wave{"x", 4, 8, 1, std::nullopt}, 3, 5, std::nan("")), 0);
  // The sine difference is -1, so the product lies at the edge of the int range; only its sign is
  // checked.
  int big = waveShift(Wave{"x", INT_MAX, 8, 1, std::nullopt}, 2, 5, kPi / 2);
  EXPECT_LT(big, 0);
}

TEST(ApplyWave, ShiftsRowsOrColumnsWithOptionalWrap) {
  // amplitude 1, wavelength 4, phase pi/2: shifts -1, -1, +1 for positions 0, 1, 2.
  Wave rows{"x", 1, 4, 1, std::nullopt};
  Pixels src = grid({"1230", "4560", "7890"});
  EXPECT_EQ(applyWave(viewOf(src, 4, 3), rows, kPi / 2, {}), grid({"2300", "5600", "0789"}));
  // The last row looks the same as without wrapping because the pixel that wraps in is its own
  // trailing 0.
  EXPECT_EQ(applyWave(viewOf(src, 4, 3), rows, kPi / 2, {true, false}),
            grid({"2301", "5604", "0789"}));
  EXPECT_EQ(applyWave(viewOf(src, 4, 3), rows, kPi / 2, {false, true}),
            grid({"2300", "5600", "0789"}));

  Wave cols{"y", 1, 4, 1, std::nullopt};
  Pixels tall = grid({"123", "456", "789", "000"});
  EXPECT_EQ(applyWave(viewOf(tall, 3, 4), cols, kPi / 2, {}), grid({"450", "783", "006", "009"}));
  // Columns move vertically, so wrapping y matters here: 1 and 2 leave at the top and return in
  // the bottom row.
  EXPECT_EQ(applyWave(viewOf(tall, 3, 4), cols, kPi / 2, {false, true}),
            grid({"450", "783", "006", "129"}));
}

TEST(ApplyWave, LowAnchorKeepsTheFirstRowAndColumn) {
  Pixels src(8 * 8);
  // Values run 1 to 7 in a width of 8, so neighbours differ both across and down, and none equals
  // the 0 that fills vacated pixels.
  for (std::size_t k = 0; k < src.size(); ++k) src[k] = static_cast<std::uint8_t>(k % 7 + 1);
  for (int i = 1; i <= 5; ++i) {
    double phase = wavePhase(Wave{"x", 3, 6, 2, "low"}, i, 5, "linear");
    Pixels rows = applyWave(viewOf(src, 8, 8), Wave{"x", 3, 6, 2, "low"}, phase, {});
    Pixels cols = applyWave(viewOf(src, 8, 8), Wave{"y", 3, 6, 2, "low"}, phase, {});
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(rows[static_cast<std::size_t>(k)], src[static_cast<std::size_t>(k)]);
      EXPECT_EQ(cols[static_cast<std::size_t>(k * 8)], src[static_cast<std::size_t>(k * 8)]);
    }
  }
}

TEST(ApplyWave, EmptyImageComesBackAsACopy) {
  Pixels src = grid({"123"});
  // The buffer holds three values, but a width of 0 makes the image empty, and the result follows
  // the size.
  EXPECT_EQ(applyWave(viewOf(src, 0, 3), Wave{"x", 1, 4, 1, std::nullopt}, 1, {}), Pixels{});
}

TEST(WavePhase, NeverReachesAWholeCycle) {
  Wave w{"x", 2, 8, 3, std::nullopt};
  // Step i of n sits at i / (n + 1), so step 1 of 3 is 0.25 and step 3 is 0.75. A fraction of 1
  // would bring the sines back to their start and repeat the unshifted picture.
  EXPECT_DOUBLE_EQ(wavePhase(w, 1, 3, "linear"), 2 * kPi * 3 * 0.25);
  EXPECT_DOUBLE_EQ(wavePhase(w, 3, 3, "linear"), 2 * kPi * 3 * 0.75);
  // Easing acts on the fraction before it is scaled by the cycles: step 2 of 3 is 0.5, eased to
  // 0.25.
  EXPECT_DOUBLE_EQ(wavePhase(w, 2, 3, "easeIn"), 2 * kPi * 3 * 0.25);
  EXPECT_EQ(wavePhase(w, 0, 3, "easeOut"), 0);
}

}  // namespace wave_test
}  // namespace dad
