/*
 * Builds small snapshots by hand and checks how they become a frame plan, scaled pixels, panel
 * texts, a GIF and an MP4. A plan is a list of snapshot indices, one per output frame, and the
 * encoders take it together with the snapshots, so one snapshot may fill several frames. Results
 * are compared with values worked out by hand, with a plain per-pixel composite, or with what
 * ffprobe, ffmpeg and gifsicle read from finished files. Those tools must be on the shell's path.
 */
#include "editor/state/timelapse/timelapse_video.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/formats/export/mp4_writer.h"
#include "tests/formats/gif_decode.h"

namespace dad {
namespace {

namespace fs = std::filesystem;

// A w x h snapshot of these indices.
TimelapseSnapshot snapOf(int w, int h, std::vector<Color> palette, std::vector<std::uint8_t> pixels, double t = 0) {
  TimelapseSnapshot s;
  s.t = t;
  s.w = w;
  s.h = h;
  s.palette = std::make_shared<const std::vector<Color>>(std::move(palette));
  // The pixel count is not compared with w * h here, so a caller passes exactly w * h indices, row
  // by row.
  s.rle = rleEncode(pixels);
  return s;
}

TimelapseSnapshot flatSnap(int w, int h, std::vector<Color> palette, std::uint8_t index, double t = 0) {
  return snapOf(w, h, std::move(palette), std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h, index), t);
}

TEST(TimelapseVideo, FramePlansHoldTheFinishedPieceForASecond) {
  // Ten snapshots are far below the target of 30 * 24 = 720 frames, so each appears once; 23 more
  // nines keep the last one up for 24 frames.
  std::vector<int> ten(10);
  for (int i = 0; i < 10; ++i) ten[static_cast<std::size_t>(i)] = i;
  ten.insert(ten.end(), 23, 9);
  EXPECT_EQ(timelapseFramePlan(10, 30.0, 24), ten);

  const std::vector<int> long15 = timelapseFramePlan(1000, 15.0, 24);
  // 15 s at 24 fps gives 360 frames for the spread, and fps - 1 more hold the last snapshot.
  ASSERT_EQ(long15.size(), 360u + 23u);
  EXPECT_EQ(long15[0], 0);
  EXPECT_EQ(long15[359], 999);
  EXPECT_EQ(long15[1], 3);  // round(999 / 359) = round(2.78)
  EXPECT_EQ(long15[180], 501);  // round(180 * 999 / 359) = round(500.89)
  EXPECT_TRUE(std::is_sorted(long15.begin(), long15.end()));
  // The spread reaches 999 once, since the frame before it is round(358 * 999 / 359) = 996; the
  // other 23 are the hold.
  EXPECT_EQ(std::count(long15.begin(), long15.end(), 999), 24);
  EXPECT_EQ(timelapseFramePlan(1000, 30.0, 24).size(), 720u + 23u);

  // No value in seconds means no target length. In the last row 4 snapshots share 3 frames, so the
  // middle one is 1 * 3 / 2 = 1.5, rounded to 2, and two more copies of index 3 fill the second.
  struct Case {
    int count;
    std::optional<double> seconds;
    double fps;
    std::vector<int> want;
  } cases[] = {
      {0, 30.0, 24, {}},
      {-1, std::nullopt, 24, {}},
      {3, std::nullopt, 2, {0, 1, 2, 2}},   // "all": every snapshot once
      {5, 0.01, 1, {4}},                     // a target of one frame shows the last, no hold at 1 fps
      {5, 2.0, 1, {0, 4}},
      {3, 1.0, 3, {0, 1, 2, 2, 2}},          // as many snapshots as the target: each once
      {4, 1.0, 3, {0, 2, 3, 3, 3}},          // one more: spread, halves rounding up
  };
  for (const Case& c : cases) EXPECT_EQ(timelapseFramePlan(c.count, c.seconds, c.fps), c.want) << c.count;
}

TEST(TimelapseVideo, ScalesAndPixelsAtTheLastSnapshotsSize) {
  EXPECT_EQ(timelapseScale(32, 32), 16);
  EXPECT_EQ(timelapseScale(100, 60), 12);
  EXPECT_EQ(timelapseScale(1000, 800), 1);
  EXPECT_EQ(timelapseScale(0, 0), 16);
  EXPECT_EQ(timelapseScale(200, 200), 4);
  EXPECT_EQ(timelapseBitRate(1280 * 720), 2829000);

  // Colours are packed as 0xRRGGBBAA, so entry 1 is red at alpha 128. Entry 0 is opaque white,
  // which lets the RGBA check tell a transparent index 0 from one drawn in its own colour.
  const std::vector<Color> palette = {0xffffffff, 0xff000080, 0x00ff00ff};
  const TimelapseSnapshot small = snapOf(2, 1, palette, {1, 2});
  EXPECT_EQ(snapshotPixels(small, 3, 2), (Pixels{1, 2, 0, 0, 0, 0}));  // padded at the top left
  const TimelapseSnapshot big = snapOf(3, 2, palette, {1, 2, 1, 2, 2, 2});
  EXPECT_EQ(snapshotPixels(big, 2, 1), (Pixels{1, 2}));  // cropped
  const std::vector<std::uint8_t> rgba = snapshotRgba(snapOf(2, 1, palette, {0, 1}), 2, 1, 2);
  const std::vector<std::uint8_t> row = {0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 128, 255, 0, 0, 128};
  std::vector<std::uint8_t> want = row;
  want.insert(want.end(), row.begin(), row.end());
  EXPECT_EQ(rgba, want);  // index 0 transparent whatever its colour; 2 x 2 blocks
  // Index 5 lies past a palette of one entry and comes out transparent.
  EXPECT_EQ(snapshotRgba(snapOf(1, 1, {0}, {5}), 1, 1), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(TimelapseVideo, FiguresForThePanel) {
  struct Span {
    double ms;
    TimelapseText want;
  } spans[] = {
      {29999, {"timelapse.spanUnderMinute", {}}},
      {30000, {"timelapse.spanMinutes", {"1"}}},
      {59 * 60000, {"timelapse.spanMinutes", {"59"}}},
      {125 * 60000, {"timelapse.spanHours", {"2", "5"}}},
      {47 * 3600000.0 + 59 * 60000, {"timelapse.spanHours", {"47", "59"}}},
      {76 * 3600000.0, {"timelapse.spanDays", {"3", "4"}}},
  };
  // Times round to the nearest minute: 29999 ms is still under one, 30000 ms is already 1. Longer
  // spans split into two units, as 76 h into 3 * 24 + 4.
  for (const Span& s : spans) EXPECT_EQ(formatTimeSpan(s.ms), s.want) << s.ms;
  EXPECT_EQ(formatByteSize(10), "1 KB");
  EXPECT_EQ(formatByteSize(1536), "2 KB");
  // One byte short of a megabyte stays in KB although it rounds to 1024, so the unit is chosen
  // before the rounding.
  EXPECT_EQ(formatByteSize(1048575), "1024 KB");
  EXPECT_EQ(formatByteSize(1048576), "1.0 MB");
  // 1.25 has an exact binary form, so printf's usual ties-to-even would print 1.2 here.
  EXPECT_EQ(formatByteSize(1048576 * 1.25), "1.3 MB");  // a tie goes up
}

TEST(TimelapseVideo, GifFramesDelaysAndTransparency) {
  // Alpha 100 is transparent when any entry but 0 is below 128; alpha 200 stays opaque.
  const std::vector<Color> seeThrough = {0, 0xff000064, 0x00ff00c8};
  const std::vector<Color> opaque = {0, 0x0000ffff};
  // The last snapshot's 3 x 2 size, at scale 2, sets the 6 x 4 picture.
  const std::vector<TimelapseSnapshot> snaps = {snapOf(2, 1, opaque, {1, 0}), snapOf(3, 2, seeThrough, {1, 2, 1, 2, 2, 2})};
  const std::vector<int> plan = {0, 1, 1};
  const std::vector<std::uint8_t> bytes = encodeTimelapseGif(snaps, plan, 24, 2).value();
  const gif_test::DecodedGif gif = gif_test::decode(bytes);
  EXPECT_EQ(gif.width, 6);
  EXPECT_EQ(gif.height, 4);
  ASSERT_EQ(gif.frames.size(), 3u);
  for (const auto& f : gif.frames) {
    // GIF delays count hundredths of a second: 100 / 24 = 4.17 becomes 4.
    EXPECT_EQ(f.delay, 4);  // 42 ms
    EXPECT_EQ(f.transparent, 0);
  }
  // The first frame is the smaller snapshot at the top left, its palette the global table.
  const Pixels first = {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(gif.frames[0].pixels, first);
  EXPECT_EQ(gif.frames[0].localColors, 0);
  EXPECT_EQ((gif.global[1]), (gif_test::Rgb{0, 0, 255}));
  // Index 1 has alpha 100 and is rewritten to the transparent 0; index 2 with alpha 200 keeps its
  // number and its plain RGB.
  const Pixels second = {0, 0, 2, 2, 0, 0, 0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  EXPECT_EQ(gif.frames[1].pixels, second);
  EXPECT_GT(gif.frames[1].localColors, 0);
  EXPECT_EQ((gif.frames[1].colors[2]), (gif_test::Rgb{0, 255, 0}));

  const std::vector<int> none;
  EXPECT_FALSE(encodeTimelapseGif(snaps, none, 24, 1));
  // Two snapshots have indices 0 and 1, so a plan naming 2 gives no file.
  const std::vector<int> beyond = {2};
  EXPECT_FALSE(encodeTimelapseGif(snaps, beyond, 24, 1));
  EXPECT_EQ(gif_test::decode(encodeTimelapseGif(snaps, plan, 5, 1).value()).frames[0].delay, 20);
}

// The coded frame as the composite reads pixel by pixel: the background of the source
// pixel (the padding repeating the edge), the snapshot's colour mixed over it.
std::vector<std::uint8_t> compositeByPixel(const TimelapseSnapshot& s, int lw, int lh, int scale, TimelapseBackground bg) {
  // Odd sides grow by one to an even size: 33 x 21 at scale 1 is coded as 34 x 22.
  const int w = lw * scale, h = lh * scale, cw = w + w % 2, ch = h + h % 2;
  // These pixels cover w x h without the padding, which is why the mixing below first tests x < w
  // and y < h.
  const std::vector<std::uint8_t> rgba = snapshotRgba(s, lw, lh, scale);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(cw) * ch * 3);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      // The clamp keeps the padding on the last source pixel: with lw 33 and scale 1, x = 33 reads
      // column 32.
      const int sx = std::min(lw - 1, x / scale), sy = std::min(lh - 1, y / scale);
      // Checker squares are four source pixels wide, so they grow with the scale. Source pixel (5,
      // 1) gives 1 + 0, which is odd, hence 217.
      const int under = bg == TimelapseBackground::White   ? 255
                        : bg == TimelapseBackground::Black ? 0
                        : (sx / 4 + sy / 4) % 2 == 0       ? 255
                                                           : 217;
      for (int k = 0; k < 3; ++k) {
        int c = under;
        if (x < w && y < h) {
          const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
          // For example, red 0x20 at alpha 128 over 255 is (32 * 128 + 255 * 127) / 255 = 143.06,
          // stored as 143. Dividing by 255 cannot give an exact half, so the rule for ties plays
          // no part.
          if (p[3] > 0) c = static_cast<int>(std::nearbyint((p[k] * p[3] + c * (255 - p[3])) / 255.0));
        }
        out[(static_cast<std::size_t>(y) * cw + x) * 3 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(c);
      }
    }
  return out;
}

TEST(TimelapseVideo, Mp4FramesMixEverySourcePixelOverItsBackground) {
  // Opaque, half, nearly clear and just under half; index 9 lies past the palette.
  const std::vector<Color> palette = {0xff00ffff, 0xd04010ff, 0x2060c080, 0x11223301, 0xffffff7f};
  auto pattern = [&](int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h);
    // One pixel in eleven, first at i = 3 where 21 % 11 = 10, gets index 9; the others move
    // through 0 to 4.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7 % 11 == 10 ? 9 : i * 7 % 5);
    return snapOf(w, h, palette, px);
  };
  struct Case {
    int w, h;    // the snapshot's
    int lw, lh;  // the last snapshot's
    int scale;
    TimelapseBackground bg;
  } cases[] = {
      {33, 21, 33, 21, 1, TimelapseBackground::Checker},  // odd: a padding column and row
      {5, 3, 7, 5, 3, TimelapseBackground::Black},        // smaller: at the top left, odd at scale 3
      {9, 9, 6, 4, 2, TimelapseBackground::White},        // larger: cropped
      {10, 9, 10, 9, 4, TimelapseBackground::Checker},
      {1, 1, 1, 1, 1, TimelapseBackground::Checker},      // a 2 x 2 frame of padding
  };
  // The buffer passes from case to case at 34 x 22, 22 x 16, 12 x 8, 40 x 36 and 2 x 2, so it has
  // to shrink as well as grow.
  std::vector<std::uint8_t> frame = {1, 2, 3};  // a used buffer is filled whole
  for (const Case& c : cases) {
    const TimelapseSnapshot s = pattern(c.w, c.h);
    timelapseMp4Rgb(s, c.lw, c.lh, c.scale, c.bg, frame);
    EXPECT_EQ(frame, compositeByPixel(s, c.lw, c.lh, c.scale, c.bg)) << c.w << "x" << c.h << " at " << c.scale;
  }
}

// ---- outside readers ---------------------------------------------------------------------

struct VideoDir {
  fs::path path;
  VideoDir() {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/dad-timelapse-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  // The files vanish with the object, so a test has to read them while its VideoDir is in scope.
  ~VideoDir() { fs::remove_all(path); }
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    // The stream is a temporary that closes at the end of this statement, so the bytes are flushed
    // before an outside program gets the path.
    std::ofstream(path / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (path / name).string();
  }
};

// Returns standard output only. The exit status is dropped and a failed popen gives an empty
// string, so a missing tool shows up as a failed check on the text.
std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

std::vector<std::uint8_t> videoFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TimelapseVideo, FfprobeReadsTheMp4AsPlanned) {
  ASSERT_TRUE(canEncodeMp4());
  // 33 x 21 at scale 1: a 34 x 22 picture whose extra column and row repeat the edge.
  const std::vector<Color> palette = {0, 0xd04010ff, 0x2060c0ff};
  std::vector<std::uint8_t> left(33 * 21, 0);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 16; ++x) left[static_cast<std::size_t>(y) * 33 + x] = 1;
  const std::vector<TimelapseSnapshot> snaps = {flatSnap(20, 10, palette, 2), snapOf(33, 21, palette, left)};
  const std::vector<int> plan = timelapseFramePlan(2, 30.0, 24);
  const std::vector<std::uint8_t> mp4 = encodeTimelapseMp4(snaps, plan, 24, 1, TimelapseBackground::Black).value();
  VideoDir dir;
  const std::string file = dir.write("t.mp4", mp4);

  // -count_frames makes ffprobe decode the stream, so the count comes from real frames and not
  // from a header field.
  const std::string info = commandOutput("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                  "stream=codec_name,width,height,nb_read_frames -of default=nw=1 " + file);
  EXPECT_NE(info.find("codec_name=h264"), std::string::npos) << info;
  EXPECT_NE(info.find("width=34"), std::string::npos) << info;
  EXPECT_NE(info.find("height=22"), std::string::npos) << info;
  EXPECT_NE(info.find("nb_read_frames=" + std::to_string(plan.size())), std::string::npos) << info;
  // Fast start: the index comes before the media data.
  const std::string atoms = commandOutput("ffprobe -v trace " + file + " 2>&1 | grep -o \"type:'\\(moov\\|mdat\\)'\"");
  EXPECT_EQ(atoms.substr(0, 11), "type:'moov'") << atoms;

  // Decoded colours: the first frame shows the small snapshot over black, the last the
  // full drawing; the padding column repeats the edge background.
  ASSERT_EQ(std::system(("ffmpeg -v error -i " + file + " -f rawvideo -pix_fmt rgb24 " +
                         (dir.path / "t.rgb").string()).c_str()), 0);
  const std::vector<std::uint8_t> rgb = videoFileBytes(dir.path / "t.rgb");
  const std::size_t frameBytes = 34 * 22 * 3;
  ASSERT_EQ(rgb.size(), frameBytes * plan.size());
  // Lossy coding and colour conversion shift values a little, so each channel may be off by up to
  // 24.
  auto near = [&](std::size_t frame, int x, int y, std::array<int, 3> want) {
    const std::uint8_t* p = &rgb[frame * frameBytes + (static_cast<std::size_t>(y) * 34 + x) * 3];
    for (int k = 0; k < 3; ++k)
      if (std::abs(p[k] - want[k]) > 24) return false;
    return true;
  };
  EXPECT_TRUE(near(0, 5, 5, {0x20, 0x60, 0xc0}));
  EXPECT_TRUE(near(0, 28, 16, {0, 0, 0}));
  const std::size_t last = plan.size() - 1;
  EXPECT_TRUE(near(last, 4, 4, {0xd0, 0x40, 0x10}));
  EXPECT_TRUE(near(last, 28, 10, {0, 0, 0}));  // index 0 over the background
  EXPECT_TRUE(near(last, 33, 21, {0, 0, 0}));  // the padding
}

TEST(TimelapseVideo, Mp4KeyFramesComeAtLeastEveryTwoSeconds) {
  std::vector<TimelapseSnapshot> snaps;
  const std::vector<Color> palette = {0, 0xffffffff, 0x000000ff};
  // White with a single black pixel that moves one place per snapshot, so all 120 pictures differ.
  for (int i = 0; i < 120; ++i) {
    std::vector<std::uint8_t> px(16 * 16, 1);
    px[static_cast<std::size_t>(i % 256)] = 2;
    snaps.push_back(snapOf(16, 16, palette, px, i));
  }
  const std::vector<int> plan = timelapseFramePlan(120, std::nullopt, 24);
  const std::vector<std::uint8_t> mp4 = encodeTimelapseMp4(snaps, plan, 24, 2, TimelapseBackground::Checker).value();
  VideoDir dir;
  const std::string keys =
      commandOutput("ffprobe -v error -select_streams v:0 -show_entries frame=key_frame -of csv=p=0 " + dir.write("k.mp4", mp4));
  // gap counts the frames since the last key frame. ffprobe prints 1 for a key frame and 0 for
  // another; separators are skipped.
  int gap = 0, longest = 0, frames = 0;
  for (char c : keys) {
    if (c == '1') gap = 0, ++frames;
    else if (c == '0') longest = std::max(longest, ++gap), ++frames;
  }
  EXPECT_EQ(frames, static_cast<int>(plan.size()));
  // With at most 47 other frames in between, key frames lie no more than 48 frames apart, two
  // seconds at 24 fps.
  EXPECT_LT(longest, 48);
}

TEST(TimelapseVideo, Mp4FramesShowThePlansSnapshotsInItsOrder) {
  // 27 flat snapshots, each its own colour of a 3 x 3 x 3 grid, in a plan that jumps back
  // and repeats: frames converted on several threads still reach the file in plan order.
  std::vector<TimelapseSnapshot> snaps;
  std::vector<std::array<int, 3>> colours;
  for (int i = 0; i < 27; ++i) {
    // The index is read as three base-3 digits: 14 gives {254, 127, 127}.
    const std::array<int, 3> c = {i % 3 * 127, i / 3 % 3 * 127, i / 9 * 127};
    colours.push_back(c);
    const Color rgba = static_cast<Color>(c[0]) << 24 | static_cast<Color>(c[1]) << 16 | static_cast<Color>(c[2]) << 8 | 0xff;
    snaps.push_back(flatSnap(8, 8, {0, rgba}, 1, i));
  }
  std::vector<int> plan;
  // 7 and 27 share no factor, so the first 27 steps visit each snapshot once: 0, 7, 14, 21, 1, 8
  // and so on.
  for (int k = 0; k < 40; ++k) plan.push_back(k * 7 % 27);
  plan.insert(plan.begin() + 5, 3, plan[5]);
  plan.insert(plan.end(), 5, 26);
  const std::vector<std::uint8_t> mp4 = encodeTimelapseMp4(snaps, plan, 24, 8, TimelapseBackground::White).value();
  VideoDir dir;
  const std::string file = dir.write("order.mp4", mp4);
  ASSERT_EQ(std::system(("ffmpeg -v error -i " + file + " -f rawvideo -pix_fmt rgb24 " + (dir.path / "o.rgb").string()).c_str()), 0);
  const std::vector<std::uint8_t> rgb = videoFileBytes(dir.path / "o.rgb");
  const std::size_t frameBytes = 64 * 64 * 3;
  ASSERT_EQ(rgb.size(), frameBytes * plan.size());
  for (std::size_t u = 0; u < plan.size(); ++u) {
    const std::uint8_t* p = &rgb[u * frameBytes + (32 * 64 + 32) * 3];
    int nearest = 0, best = 1 << 30;
    for (int i = 0; i < 27; ++i) {
      int d = 0;
      for (int k = 0; k < 3; ++k) d += (p[k] - colours[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]) *
                                       (p[k] - colours[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
      // Compression shifts the colours, so the match is the smallest squared distance; grid levels
      // lie 127 apart, which leaves room for that.
      if (d < best) best = d, nearest = i;
    }
    EXPECT_EQ(nearest, plan[u]) << "frame " << u;
  }

  const std::vector<int> beyond = {0, 27};
  EXPECT_FALSE(encodeTimelapseMp4(snaps, beyond, 24, 8, TimelapseBackground::White));
  EXPECT_FALSE(encodeTimelapseMp4(snaps, {}, 24, 8, TimelapseBackground::White));
}

TEST(TimelapseVideo, GifsicleReadsTheGifsFramesAndDelays) {
  const std::vector<Color> palette = {0, 0xff0000ff};
  const std::vector<TimelapseSnapshot> snaps = {flatSnap(4, 4, palette, 1), flatSnap(4, 4, palette, 0)};
  const std::vector<int> plan = timelapseFramePlan(2, 30.0, 24);
  VideoDir dir;
  const std::string info = commandOutput("gifsicle --info " + dir.write("t.gif", encodeTimelapseGif(snaps, plan, 24, 3).value()));
  // The plan has 2 + 23 = 25 frames, and 4 x 4 at scale 3 gives 12x12.
  for (const std::string& want : {std::to_string(plan.size()) + " images", std::string("loop forever"),
                                 std::string("transparent 0"), std::string("delay 0.04s"), std::string("12x12")})
    EXPECT_NE(info.find(want), std::string::npos) << want << " in " << info;
}

}  // namespace
}  // namespace dad
