#pragma once
// A recording as a sped-up video: the frame plan (at most the chosen length, then a
// second's hold on the finished piece), the picture size and scale, the snapshots as
// pixels, the MP4 (composited on a background) and the GIF (transparent), and the
// panel's figures.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/core/values/result.h"
#include "editor/state/timelapse/timelapse_records.h"

namespace dad {

inline constexpr int kTimelapseFps = 24;
inline constexpr int kCheckerCell = 4;

enum class TimelapseBackground { White, Black, Checker };

// One snapshot index per video frame. seconds: none for one frame per snapshot.
std::vector<int> timelapseFramePlan(int count, std::optional<double> seconds, double fps);
// The smallest scale that brings the short side to 720 pixels, 1 to 16.
int timelapseScale(int w, int h);

// The snapshot decoded at its own size, cropped or padded with 0 to w x h at the top left.
Pixels snapshotPixels(const TimelapseSnapshot& s, int w, int h);
// (w x scale) x (h x scale) x 4 bytes; index 0 and indices past the palette transparent.
std::vector<std::uint8_t> snapshotRgba(const TimelapseSnapshot& s, int w, int h, int scale = 1);

// The MP4's coded frame of one snapshot as RGB into out: the snapshot at w x h (the last
// snapshot's size) and the scale over the background, each side rounded up to even with
// the padding repeating the edge's background.
void timelapseMp4Rgb(const TimelapseSnapshot& s, int w, int h, int scale, TimelapseBackground background,
                     std::vector<std::uint8_t>& out);

// The MP4's bit rate for a coded picture of that many pixels.
long long timelapseBitRate(long long codedArea);

// The last snapshot's size times the scale; every snapshot drawn at that size.
Result<std::vector<std::uint8_t>> encodeTimelapseMp4(std::span<const TimelapseSnapshot> snapshots,
                                                     std::span<const int> plan, double fps, int scale,
                                                     TimelapseBackground background);
Result<std::vector<std::uint8_t>> encodeTimelapseGif(std::span<const TimelapseSnapshot> snapshots,
                                                     std::span<const int> plan, double fps, int scale);

// A text of the string table with its arguments.
struct TimelapseText {
  std::string key;
  std::vector<std::string> args;
  friend bool operator==(const TimelapseText&, const TimelapseText&) = default;
};
TimelapseText formatTimeSpan(double ms);
// "12 KB" below a mebibyte, else "1.5 MB".
std::string formatByteSize(double bytes);

}  // namespace dad
