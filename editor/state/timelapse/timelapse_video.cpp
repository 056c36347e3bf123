#include "editor/state/timelapse/timelapse_video.h"

#include <algorithm>
#include <cmath>

#include "editor/core/values/js_value.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/formats/export/mp4_writer.h"

namespace dad {

std::vector<int> timelapseFramePlan(int count, std::optional<double> seconds, double fps) {
  std::vector<int> plan;
  if (count <= 0) return plan;
  const double target = seconds ? std::max(1.0, jsRound(*seconds * fps)) : count;
  if (!seconds || count <= target) {
    for (int i = 0; i < count; ++i) plan.push_back(i);
  } else {
    const int t = static_cast<int>(target);
    for (int k = 0; k < t; ++k)
      plan.push_back(t == 1 ? count - 1 : static_cast<int>(jsRound(static_cast<double>(k) * (count - 1) / (t - 1))));
  }
  const int hold = static_cast<int>(std::max(0.0, jsRound(fps) - 1));
  plan.insert(plan.end(), static_cast<std::size_t>(hold), count - 1);
  return plan;
}

int timelapseScale(int w, int h) {
  const int side = std::max(1, std::min(w, h));
  return std::max(1, std::min(16, (720 + side - 1) / side));
}

Pixels snapshotPixels(const TimelapseSnapshot& s, int w, int h) {
  if (s.w == w && s.h == h) return rleDecode(s.rle, static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const Pixels own = rleDecode(s.rle, static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h));
  Pixels out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  const int cw = std::min(w, s.w), ch = std::min(h, s.h);
  for (int y = 0; y < ch; ++y)
    std::copy_n(own.begin() + static_cast<std::ptrdiff_t>(y) * s.w, cw, out.begin() + static_cast<std::ptrdiff_t>(y) * w);
  return out;
}

namespace {

using Rgba4 = std::array<std::uint8_t, 4>;

// Index 0 and indices past the palette are transparent.
std::array<Rgba4, 256> snapshotColours(const std::vector<Color>& palette) {
  std::array<Rgba4, 256> table{};
  for (std::size_t i = 1; i < palette.size() && i < table.size(); ++i) {
    const Color c = palette[i];
    table[i] = {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
                static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
  }
  return table;
}

struct PictureSize {
  int w = 0, h = 0;
};

Result<PictureSize> pictureSize(std::span<const TimelapseSnapshot> snapshots, std::span<const int> plan, int scale) {
  if (snapshots.empty() || plan.empty()) return fail("nothing recorded");
  if (scale < 1) return fail("the scale must be at least 1");
  for (int u : plan)
    if (u < 0 || static_cast<std::size_t>(u) >= snapshots.size()) return fail("the frame plan names no snapshot");
  const TimelapseSnapshot& last = snapshots.back();
  const long long w = static_cast<long long>(last.w) * scale, h = static_cast<long long>(last.h) * scale;
  if (w < 1 || h < 1 || w > 8192 || h > 8192)
    return fail("a video of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large");
  return PictureSize{last.w, last.h};
}

}  // namespace

std::vector<std::uint8_t> snapshotRgba(const TimelapseSnapshot& s, int w, int h, int scale) {
  const Pixels pixels = snapshotPixels(s, w, h);
  const auto table = snapshotColours(*s.palette);
  const std::size_t sw = static_cast<std::size_t>(w) * scale;
  std::vector<std::uint8_t> out(sw * static_cast<std::size_t>(h) * scale * 4);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * scale * sw * 4;
    for (int x = 0; x < w; ++x) {
      const Rgba4& c = table[pixels[static_cast<std::size_t>(y) * w + x]];
      for (int k = 0; k < scale; ++k) std::copy(c.begin(), c.end(), row + (static_cast<std::size_t>(x) * scale + k) * 4);
    }
    for (int k = 1; k < scale; ++k) std::copy_n(row, sw * 4, row + k * sw * 4);
  }
  return out;
}

long long timelapseBitRate(long long codedArea) {
  const double bits = 3000000.0 * std::pow(static_cast<double>(codedArea) / 2073600.0, 0.95) * 0.3 *
                      std::exp(2.5538 * 0.75);
  return static_cast<long long>(std::ceil(bits / 1000)) * 1000;
}

Result<std::vector<std::uint8_t>> encodeTimelapseMp4(std::span<const TimelapseSnapshot> snapshots,
                                                     std::span<const int> plan, double fps, int scale,
                                                     TimelapseBackground background) {
  const PictureSize last = TRY(pictureSize(snapshots, plan, scale));
  const int w = last.w * scale, h = last.h * scale;
  const int cw = w + w % 2, ch = h + h % 2;
  const int rate = static_cast<int>(std::max(1.0, jsRound(fps)));
  Mp4Options options{cw, ch, rate, timelapseBitRate(static_cast<long long>(cw) * ch), 2 * rate};
  std::unique_ptr<Mp4Writer> writer = TRY(Mp4Writer::open(options));

  // The background of the whole coded frame, once: the padding repeats the edge square.
  std::vector<std::uint8_t> base(static_cast<std::size_t>(cw) * ch * 3);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      std::uint8_t v = 255;
      if (background == TimelapseBackground::Black) v = 0;
      if (background == TimelapseBackground::Checker) {
        const int sx = std::min(last.w - 1, x / scale), sy = std::min(last.h - 1, y / scale);
        v = (sx / kCheckerCell + sy / kCheckerCell) % 2 == 0 ? 255 : 217;
      }
      std::fill_n(base.begin() + (static_cast<std::ptrdiff_t>(y) * cw + x) * 3, 3, v);
    }
  std::vector<std::uint8_t> frame(base.size());
  int shown = -1;
  for (std::size_t u = 0; u < plan.size(); ++u) {
    if (plan[u] != shown) {  // the hold repeats one picture
      shown = plan[u];
      frame = base;
      const std::vector<std::uint8_t> rgba = snapshotRgba(snapshots[static_cast<std::size_t>(shown)], last.w, last.h, scale);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* s = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
          const int a = s[3];
          if (a == 0) continue;
          std::uint8_t* d = &frame[(static_cast<std::size_t>(y) * cw + x) * 3];
          for (int k = 0; k < 3; ++k)
            d[k] = static_cast<std::uint8_t>(std::nearbyint((s[k] * a + d[k] * (255 - a)) / 255.0));
        }
    }
    TRY(writer->frame(frame, static_cast<long long>(u)));
  }
  return writer->finish();
}

Result<std::vector<std::uint8_t>> encodeTimelapseGif(std::span<const TimelapseSnapshot> snapshots,
                                                     std::span<const int> plan, double fps, int scale) {
  const PictureSize last = TRY(pictureSize(snapshots, plan, scale));
  const int w = last.w * scale, h = last.h * scale;
  if (w > 65535 || h > 65535) return fail("more than a GIF can hold");
  const double delay = std::max(10.0, jsRound(1000 / fps));
  GifStream gif(w, h);
  for (int u : plan) {
    const TimelapseSnapshot& s = snapshots[static_cast<std::size_t>(u)];
    const std::vector<Color>& colors = *s.palette;
    std::array<std::uint8_t, 256> written{};
    bool translucent = false;
    for (std::size_t i = 1; i < colors.size(); ++i) translucent = translucent || (colors[i] & 0xff) < 128;
    for (std::size_t i = 0; i < written.size(); ++i)
      written[i] = i >= colors.size() || (translucent && (colors[i] & 0xff) < 128) ? 0 : static_cast<std::uint8_t>(i);
    const Pixels small = snapshotPixels(s, last.w, last.h);
    Pixels pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[static_cast<std::size_t>(y) * w + x] = written[small[static_cast<std::size_t>(y / scale) * last.w + x / scale]];
    gif.frame(pixels, colors, delay);
  }
  return gif.finish();
}

TimelapseText formatTimeSpan(double ms) {
  const double minutes = jsRound(ms / 60000);
  auto n = [](double v) { return jsNumberToString(v); };
  if (minutes < 1) return {"timelapse.spanUnderMinute", {}};
  if (minutes < 60) return {"timelapse.spanMinutes", {n(minutes)}};
  const double hours = std::floor(minutes / 60);
  if (hours < 48) return {"timelapse.spanHours", {n(hours), n(std::fmod(minutes, 60))}};
  return {"timelapse.spanDays", {n(std::floor(hours / 24)), n(std::fmod(hours, 24))}};
}

std::string formatByteSize(double bytes) {
  if (bytes < 1048576) return jsNumberToString(std::max(1.0, jsRound(bytes / 1024))) + " KB";
  // One decimal as JavaScript's toFixed gives it: a tie goes up. Tenths of a mebibyte
  // of a whole number of bytes are exact in a double.
  const long long tenths = static_cast<long long>(std::floor(bytes * 10 / 1048576 + 0.5));
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace dad
