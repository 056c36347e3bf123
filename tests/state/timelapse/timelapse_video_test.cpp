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
  s.rle = rleEncode(pixels);
  return s;
}

TimelapseSnapshot flatSnap(int w, int h, std::vector<Color> palette, std::uint8_t index, double t = 0) {
  return snapOf(w, h, std::move(palette), std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h, index), t);
}

TEST(TimelapseVideo, FramePlansHoldTheFinishedPieceForASecond) {
  std::vector<int> ten(10);
  for (int i = 0; i < 10; ++i) ten[static_cast<std::size_t>(i)] = i;
  ten.insert(ten.end(), 23, 9);
  EXPECT_EQ(timelapseFramePlan(10, 30.0, 24), ten);

  const std::vector<int> long15 = timelapseFramePlan(1000, 15.0, 24);
  ASSERT_EQ(long15.size(), 360u + 23u);
  EXPECT_EQ(long15[0], 0);
  EXPECT_EQ(long15[359], 999);
  EXPECT_EQ(long15[1], 3);  // round(999 / 359) = round(2.78)
  EXPECT_EQ(long15[180], 501);  // round(180 * 999 / 359) = round(500.89)
  EXPECT_TRUE(std::is_sorted(long15.begin(), long15.end()));
  EXPECT_EQ(std::count(long15.begin(), long15.end(), 999), 24);
  EXPECT_EQ(timelapseFramePlan(1000, 30.0, 24).size(), 720u + 23u);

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
  for (const Span& s : spans) EXPECT_EQ(formatTimeSpan(s.ms), s.want) << s.ms;
  EXPECT_EQ(formatByteSize(10), "1 KB");
  EXPECT_EQ(formatByteSize(1536), "2 KB");
  EXPECT_EQ(formatByteSize(1048575), "1024 KB");
  EXPECT_EQ(formatByteSize(1048576), "1.0 MB");
  EXPECT_EQ(formatByteSize(1048576 * 1.25), "1.3 MB");  // a tie goes up
}

TEST(TimelapseVideo, GifFramesDelaysAndTransparency) {
  // Alpha 100 is transparent when any entry but 0 is below 128; alpha 200 stays opaque.
  const std::vector<Color> seeThrough = {0, 0xff000064, 0x00ff00c8};
  const std::vector<Color> opaque = {0, 0x0000ffff};
  const std::vector<TimelapseSnapshot> snaps = {snapOf(2, 1, opaque, {1, 0}), snapOf(3, 2, seeThrough, {1, 2, 1, 2, 2, 2})};
  const std::vector<int> plan = {0, 1, 1};
  const std::vector<std::uint8_t> bytes = encodeTimelapseGif(snaps, plan, 24, 2).value();
  const gif_test::DecodedGif gif = gif_test::decode(bytes);
  EXPECT_EQ(gif.width, 6);
  EXPECT_EQ(gif.height, 4);
  ASSERT_EQ(gif.frames.size(), 3u);
  for (const auto& f : gif.frames) {
    EXPECT_EQ(f.delay, 4);  // 42 ms
    EXPECT_EQ(f.transparent, 0);
  }
  // The first frame is the smaller snapshot at the top left, its palette the global table.
  const Pixels first = {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(gif.frames[0].pixels, first);
  EXPECT_EQ(gif.frames[0].localColors, 0);
  EXPECT_EQ((gif.global[1]), (gif_test::Rgb{0, 0, 255}));
  const Pixels second = {0, 0, 2, 2, 0, 0, 0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  EXPECT_EQ(gif.frames[1].pixels, second);
  EXPECT_GT(gif.frames[1].localColors, 0);
  EXPECT_EQ((gif.frames[1].colors[2]), (gif_test::Rgb{0, 255, 0}));

  const std::vector<int> none;
  EXPECT_FALSE(encodeTimelapseGif(snaps, none, 24, 1));
  const std::vector<int> beyond = {2};
  EXPECT_FALSE(encodeTimelapseGif(snaps, beyond, 24, 1));
  EXPECT_EQ(gif_test::decode(encodeTimelapseGif(snaps, plan, 5, 1).value()).frames[0].delay, 20);
}

// ---- outside readers ---------------------------------------------------------------------

struct VideoDir {
  fs::path path;
  VideoDir() {
    char pattern[] = "/tmp/dad-timelapse-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~VideoDir() { fs::remove_all(path); }
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(path / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (path / name).string();
  }
};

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
  int gap = 0, longest = 0, frames = 0;
  for (char c : keys) {
    if (c == '1') gap = 0, ++frames;
    else if (c == '0') longest = std::max(longest, ++gap), ++frames;
  }
  EXPECT_EQ(frames, static_cast<int>(plan.size()));
  EXPECT_LT(longest, 48);
}

TEST(TimelapseVideo, GifsicleReadsTheGifsFramesAndDelays) {
  const std::vector<Color> palette = {0, 0xff0000ff};
  const std::vector<TimelapseSnapshot> snaps = {flatSnap(4, 4, palette, 1), flatSnap(4, 4, palette, 0)};
  const std::vector<int> plan = timelapseFramePlan(2, 30.0, 24);
  VideoDir dir;
  const std::string info = commandOutput("gifsicle --info " + dir.write("t.gif", encodeTimelapseGif(snaps, plan, 24, 3).value()));
  for (const std::string& want : {std::to_string(plan.size()) + " images", std::string("loop forever"),
                                 std::string("transparent 0"), std::string("delay 0.04s"), std::string("12x12")})
    EXPECT_NE(info.find(want), std::string::npos) << want << " in " << info;
}

}  // namespace
}  // namespace dad
