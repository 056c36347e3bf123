/*
 * Turns a recording into a video: a plan names the snapshot each output frame shows, and the
 * encoders make MP4 or GIF bytes from it. Both take the picture size from the last snapshot, fit
 * the others to it through snapshotPixels and enlarge by a whole scale. For MP4, worker threads
 * convert runs of equal plan entries while the calling thread encodes them in order; GIF frames
 * are made one after another. Small helpers choose a scale and a bit rate and word time spans and
 * file sizes.
 */
#include "editor/state/timelapse/timelapse_video.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "editor/core/values/js_value.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/formats/export/mp4_writer.h"

namespace dad {

std::vector<int> timelapseFramePlan(int count, std::optional<double> seconds, double fps) {
  std::vector<int> plan;
  if (count <= 0) return plan;
  // Two seconds at 10 fps aim at 20 frames. A recording with fewer snapshots than that is not
  // stretched: each is shown once.
  const double target = seconds ? std::max(1.0, jsRound(*seconds * fps)) : count;
  if (!seconds || count <= target) {
    for (int i = 0; i < count; ++i) plan.push_back(i);
  } else {
    const int t = static_cast<int>(target);
    // The picks are spread evenly with both ends included: 10 snapshots in 4 frames give 0, 3, 6,
    // 9. A single frame shows the last snapshot, which also avoids a division by zero.
    for (int k = 0; k < t; ++k)
      plan.push_back(t == 1 ? count - 1 : static_cast<int>(jsRound(static_cast<double>(k) * (count - 1) / (t - 1))));
  }
  // The last snapshot stays for about a second in all: at 10 fps, 9 entries follow the one already
  // planned, at 1 fps none.
  const int hold = static_cast<int>(std::max(0.0, jsRound(fps) - 1));
  plan.insert(plan.end(), static_cast<std::size_t>(hold), count - 1);
  return plan;
}

int timelapseScale(int w, int h) {
  const int side = std::max(1, std::min(w, h));
  // Rounds up to the first scale that brings the shorter side to 720 or more, but stops at 16: a
  // side of 64 gives 783 / 64 = 12, a side of 32 would need 23 and gets 16.
  return std::max(1, std::min(16, (720 + side - 1) / side));
}

Pixels snapshotPixels(const TimelapseSnapshot& s, int w, int h) {
  if (s.w == w && s.h == h) return rleDecode(s.rle, static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // Runs follow the snapshot's own width, so they are decoded at that size first, then copied row
  // by row from the top left corner. What lies outside is cropped, and what is missing stays 0.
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
  // With 256 entries, any pixel byte can be looked up without a bounds check. Colours are unpacked
  // from the top byte down, alpha last.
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
  // Every entry is checked here because the encoders index the snapshots by the plan without
  // looking again.
  for (int u : plan)
    if (u < 0 || static_cast<std::size_t>(u) >= snapshots.size()) return fail("the frame plan names no snapshot");
  const TimelapseSnapshot& last = snapshots.back();
  // Widened before multiplying, so a huge scale is caught by the limit instead of overflowing an
  // int.
  const long long w = static_cast<long long>(last.w) * scale, h = static_cast<long long>(last.h) * scale;
  if (w < 1 || h < 1 || w > 8192 || h > 8192)
    return fail("a video of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large");
  // The size goes back unscaled; once the limit has passed, the callers can multiply it by scale
  // as ints.
  return PictureSize{last.w, last.h};
}

}  // namespace

std::vector<std::uint8_t> snapshotRgba(const TimelapseSnapshot& s, int w, int h, int scale) {
  const Pixels pixels = snapshotPixels(s, w, h);
  const auto table = snapshotColours(*s.palette);
  const std::size_t sw = static_cast<std::size_t>(w) * scale;
  std::vector<std::uint8_t> out(sw * static_cast<std::size_t>(h) * scale * 4);
  for (int y = 0; y < h; ++y) {
    // Only the first output row of a source row is built pixel by pixel; the other scale - 1 rows
    // are copies of it.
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
  // The power below 1 makes the rate grow a little slower than the area. An area of 2073600 makes
  // the power 1 and gives 6111000 after rounding up to a whole thousand.
  const double bits = 3000000.0 * std::pow(static_cast<double>(codedArea) / 2073600.0, 0.95) * 0.3 *
                      std::exp(2.5538 * 0.75);
  return static_cast<long long>(std::ceil(bits / 1000)) * 1000;
}

void timelapseMp4Rgb(const TimelapseSnapshot& s, int w, int h, int scale, TimelapseBackground background,
                     std::vector<std::uint8_t>& out) {
  const int fw = w * scale, fh = h * scale;
  // Odd sides grow by one pixel: 45 becomes 46. At most one column and one row of padding are ever
  // needed.
  const int cw = fw + fw % 2, ch = fh + fh % 2;
  const std::size_t rowBytes = static_cast<std::size_t>(cw) * 3;
  // Old bytes are not cleared when the buffer is used again; the rows and padding below cover all
  // of it.
  out.resize(rowBytes * static_cast<std::size_t>(ch));
  // Each palette entry over each background shade, mixed once: a frame is then a table
  // look-up per source pixel and copies.
  const std::uint8_t shades[2] = {background == TimelapseBackground::Black ? std::uint8_t{0} : std::uint8_t{255}, 217};
  const auto colours = snapshotColours(*s.palette);
  std::array<std::array<std::array<std::uint8_t, 3>, 256>, 2> mixed;
  for (int b = 0; b < 2; ++b)
    for (std::size_t i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k) {
        // Ordinary alpha mixing: 200 with alpha 128 over shade 217 gives 53159 / 255, rounded to
        // 208.
        const int a = colours[i][3], c = colours[i][static_cast<std::size_t>(k)], d = shades[b];
        mixed[static_cast<std::size_t>(b)][i][static_cast<std::size_t>(k)] =
            a == 0 ? shades[b] : static_cast<std::uint8_t>(std::nearbyint((c * a + d * (255 - a)) / 255.0));
      }
  const bool checker = background == TimelapseBackground::Checker;
  // Cells are measured in source pixels, so the checker grows with the scale.
  auto shadeAt = [&](int sx, int sy) { return checker && (sx / kCheckerCell + sy / kCheckerCell) % 2 != 0 ? 1 : 0; };
  const Pixels pixels = snapshotPixels(s, w, h);
  auto put = [](std::uint8_t* at, const std::array<std::uint8_t, 3>& c, int n) {
    for (int k = 0; k < n; ++k, at += 3) std::copy(c.begin(), c.end(), at);
  };
  for (int sy = 0; sy < h; ++sy) {
    std::uint8_t* row = out.data() + static_cast<std::size_t>(sy) * scale * rowBytes;
    for (int sx = 0; sx < w; ++sx)
      put(row + static_cast<std::size_t>(sx) * scale * 3,
          mixed[static_cast<std::size_t>(shadeAt(sx, sy))][pixels[static_cast<std::size_t>(sy) * w + sx]], scale);
    // Index 0 is transparent in every table, so the padding column shows background only. It has
    // to be filled before the row is copied, or the copies would lack it.
    if (cw > fw) put(row + static_cast<std::size_t>(fw) * 3, mixed[static_cast<std::size_t>(shadeAt(w - 1, sy))][0], 1);
    for (int k = 1; k < scale; ++k) std::copy_n(row, rowBytes, row + k * rowBytes);
  }
  if (ch > fh) {  // the padding row: the background of the last source row
    std::uint8_t* row = out.data() + static_cast<std::size_t>(fh) * rowBytes;
    // In the padding column x / scale can reach w, hence the min.
    for (int x = 0; x < cw; ++x) put(row + static_cast<std::size_t>(x) * 3, mixed[static_cast<std::size_t>(shadeAt(std::min(w - 1, x / scale), h - 1))][0], 1);
  }
}

namespace {

// Frames are mixed and converted on a few threads while the calling thread feeds the
// encoder in order, so the encoder's own threads never wait on one colour conversion.
// The builders' frames and the pictures waiting their turn hold about kMp4AheadBytes
// each, or one builder and two pictures for a very large video.
constexpr std::size_t kMp4Builders = 4;
constexpr std::size_t kMp4AheadBytes = std::size_t{32} << 20;

// A run of plan entries that show one snapshot, converted once.
struct Mp4Run {
  int snapshot = 0;
  std::size_t first = 0, count = 0;
};

// Only neighbours are joined. Plan 0 0 1 2 2 gives three runs starting at 0, 2 and 3, with counts
// 2, 1 and 2.
std::vector<Mp4Run> mp4Runs(std::span<const int> plan) {
  std::vector<Mp4Run> runs;
  for (std::size_t u = 0; u < plan.size(); ++u) {
    if (runs.empty() || runs.back().snapshot != plan[u]) runs.push_back({plan[u], u, 0});
    ++runs.back().count;
  }
  return runs;
}

}  // namespace

Result<std::vector<std::uint8_t>> encodeTimelapseMp4(std::span<const TimelapseSnapshot> snapshots,
                                                     std::span<const int> plan, double fps, int scale,
                                                     TimelapseBackground background) {
  const PictureSize last = TRY(pictureSize(snapshots, plan, scale));
  const int w = last.w * scale, h = last.h * scale;
  const int cw = w + w % 2, ch = h + h % 2;
  const int rate = static_cast<int>(std::max(1.0, jsRound(fps)));
  Mp4Options options{cw, ch, rate, timelapseBitRate(static_cast<long long>(cw) * ch), 2 * rate};
  std::unique_ptr<Mp4Writer> writer = TRY(Mp4Writer::open(options));

  const std::vector<Mp4Run> runs = mp4Runs(plan);
  const std::size_t rgbBytes = static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch) * 3, pictureBytes = rgbBytes / 2;
  // hardware_concurrency may answer 0, which the clamp lifts to one builder. At 1920x1080 a frame
  // and its picture take 9331200 bytes, so memory allows 3.
  const std::size_t builders = std::clamp<std::size_t>(
      std::min({runs.size(), std::size_t{std::thread::hardware_concurrency() / 2}, kMp4AheadBytes / (rgbBytes + pictureBytes)}),
      1, kMp4Builders);
  const std::size_t ahead = std::max<std::size_t>(builders + 1, kMp4AheadBytes / pictureBytes);
  std::vector<std::unique_ptr<Mp4Converter>> converters;
  for (std::size_t i = 0; i < builders; ++i) converters.push_back(TRY(Mp4Converter::open(cw, ch)));

  std::mutex mutex;
  std::condition_variable changed;
  // One slot per run, filled by a builder and emptied by the calling thread. The optional says
  // whether the answer has come, the Result whether it is a picture. The mutex guards these slots,
  // next, taken and stop.
  std::vector<std::optional<Result<std::shared_ptr<Mp4Picture>>>> made(runs.size());
  std::size_t next = 0, taken = 0;
  bool stop = false;
  auto build = [&](Mp4Converter& converter) {
    std::vector<std::uint8_t> rgb;
    for (;;) {
      std::unique_lock lock(mutex);
      // A run may start only while it is fewer than ahead places past those taken, which bounds
      // the pictures waiting in memory when encoding is slower than converting.
      changed.wait(lock, [&] { return stop || next >= runs.size() || next < taken + ahead; });
      if (stop || next >= runs.size()) return;
      const std::size_t r = next++;
      lock.unlock();
      // Stands as the run's answer if memory runs out below; an exception leaving the thread would
      // end the program.
      Result<std::shared_ptr<Mp4Picture>> picture = fail("out of memory");
      try {
        timelapseMp4Rgb(snapshots[static_cast<std::size_t>(runs[r].snapshot)], last.w, last.h, scale, background, rgb);
        picture = converter.convert(rgb);
      } catch (const std::bad_alloc&) {
      }
      lock.lock();
      made[r] = std::move(picture);
      changed.notify_all();
    }
  };
  std::vector<std::jthread> threads;
  struct Stop {  // before the threads join, on every way out
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stop;
    ~Stop() {
      const std::lock_guard lock(mutex);
      stop = true;
      changed.notify_all();
    }
  };
  for (auto& converter : converters) threads.emplace_back([&build, c = converter.get()] { build(*c); });
  // Declared after threads and so destroyed before them. Without it, an early return would join a
  // builder that still waits for room and never wakes.
  const Stop stopper{mutex, changed, stop};

  for (std::size_t r = 0; r < runs.size(); ++r) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return made[r].has_value(); });
    Result<std::shared_ptr<Mp4Picture>> picture = std::move(*made[r]);
    made[r].reset();
    // Moving the window on before encoding lets a builder start the next run meanwhile.
    taken = r + 1;
    changed.notify_all();
    lock.unlock();
    if (!picture) return fail(picture.error());
    for (std::size_t k = 0; k < runs[r].count; ++k)
      TRY(writer->frame(**picture, static_cast<long long>(runs[r].first + k)));  // the hold repeats one picture
  }
  return writer->finish();
}

Result<std::vector<std::uint8_t>> encodeTimelapseGif(std::span<const TimelapseSnapshot> snapshots,
                                                     std::span<const int> plan, double fps, int scale) {
  const PictureSize last = TRY(pictureSize(snapshots, plan, scale));
  const int w = last.w * scale, h = last.h * scale;
  if (w > 65535 || h > 65535) return fail("more than a GIF can hold");
  // In milliseconds and never under 10: 30 fps gives 33, and 200 fps gives 10 instead of 5.
  const double delay = std::max(10.0, jsRound(1000 / fps));
  GifStream gif(w, h);
  for (int u : plan) {
    const TimelapseSnapshot& s = snapshots[static_cast<std::size_t>(u)];
    const std::vector<Color>& colors = *s.palette;
    std::array<std::uint8_t, 256> written{};
    bool translucent = false;
    for (std::size_t i = 1; i < colors.size(); ++i) translucent = translucent || (colors[i] & 0xff) < 128;
    // Maps each index to the one written. Indices past the palette and colours with alpha below
    // 128 become 0, so half-transparent colours end up either transparent or whole.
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
  // Rounding comes first, so 59.6 minutes read as 1 hour and 0 minutes. Hours run up to 47; 2900
  // minutes become 2 days and 0 hours.
  const double minutes = jsRound(ms / 60000);
  auto n = [](double v) { return jsNumberToString(v); };
  if (minutes < 1) return {"timelapse.spanUnderMinute", {}};
  if (minutes < 60) return {"timelapse.spanMinutes", {n(minutes)}};
  const double hours = std::floor(minutes / 60);
  if (hours < 48) return {"timelapse.spanHours", {n(hours), n(std::fmod(minutes, 60))}};
  return {"timelapse.spanDays", {n(std::floor(hours / 24)), n(std::fmod(hours, 24))}};
}

std::string formatByteSize(double bytes) {
  // Even 0 bytes show as 1 KB, and just under a mebibyte shows as 1024 KB.
  if (bytes < 1048576) return jsNumberToString(std::max(1.0, jsRound(bytes / 1024))) + " KB";
  // One decimal as JavaScript's toFixed gives it: a tie goes up. Tenths of a mebibyte
  // of a whole number of bytes are exact in a double.
  const long long tenths = static_cast<long long>(std::floor(bytes * 10 / 1048576 + 0.5));
  // 1572864 bytes are 15 tenths, written as 1.5 MB.
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace dad
