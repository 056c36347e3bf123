// The time-lapse on the maximal document (200x200, 64 layers). Targets: one snapshot
// (composite, run-length pass, line) at most 1 ms; 10,000 snapshots of a typical drawing
// held compactly (the runs as bytes), reported as bytes per snapshot; the MP4 of 1,000
// snapshots at 720p, reported as frames per second; the MP4 of 500 steps in at most the
// time ffmpeg takes for the same frames (bench/timelapse_vs_ffmpeg.sh). A recorded step with and without
// the recorder installed is the anchor of the per-step cost; an agent's quv_apply_op with
// recording off is the anchor of the same call with recording on (target: at most 40 us more).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <utility>

#include "bench/bench_documents.h"
#include "editor/host/key_value_store.h"
#include "editor/mcp/mcp_bridge.h"
#include "editor/state/editing_state.h"
#include "editor/state/settings_source.h"
#include "editor/core/model/command.h"
#include "editor/core/model/editor.h"
#include "editor/state/document_reads.h"
#include "editor/state/timelapse/timelapse_recorder.h"
#include "editor/state/timelapse/timelapse_video.h"

namespace {

using namespace dad;

struct Scene {
  Scene() : editor(std::make_shared<Editor>(bench::maximalDocument(false))) {}
  std::shared_ptr<Editor> editor;
  std::string frameId = documentFrames(editor->doc())[0]->id;
  std::string layerId = documentLayers(editor->doc())[10]->id;
  std::uint8_t next = 1;
  void drawOnePixel() {
    const std::uint8_t was = next;
    next = static_cast<std::uint8_t>(next % 15 + 1);
    editor->apply(pixelDeltaCommand(layerId, frameId, {12345}, {was}, {next}));
  }
};

void BM_TimelapseSnapshotAndLine(benchmark::State& state) {
  Scene s;
  TimelapseStepCopies copies;
  double t = 0;
  for (auto _ : state) {
    TimelapseStep step;
    step.t = ++t;
    copies.forget();
    copies.capture(*s.editor, s.frameId, step);
    TimelapseSnapshot snap = flattenTimelapseStep(step);
    benchmark::DoNotOptimize(timelapseSnapshotLine(snap));
  }
}
BENCHMARK(BM_TimelapseSnapshotAndLine)->Unit(benchmark::kMicrosecond);

// Arg 0: a recorded step alone, the anchor; arg 1: the same step with the recorder
// taking its snapshot at once, what one display frame pays; arg 2: the step as its caller
// waits for it, the snapshot left to the display frame (run every 16th step here).
void BM_TimelapseRecordedStep(benchmark::State& state) {
  Scene s;
  TimelapseRecorderContext ctx;
  ctx.enabled = [] { return true; };
  ctx.activeFrameId = [&s] { return s.frameId; };
  std::function<void()> frame;
  if (state.range(0) == 2) ctx.scheduler.requestFrame = [&frame](const dad::Lifetime& owner, std::function<void()> f) {
      frame = owner.bind(std::move(f));
    };
  TimelapseRecorder recorder(ctx);
  if (state.range(0)) recorder.follow("tab-1", s.editor, std::nullopt);
  int n = 0;
  for (auto _ : state) {
    s.drawOnePixel();
    if (frame && ++n % 16 == 0) {
      state.PauseTiming();
      std::exchange(frame, nullptr)();
      state.ResumeTiming();
    }
  }
  state.counters["snapshots"] = static_cast<double>(recorder.snapshots().size());
}
BENCHMARK(BM_TimelapseRecordedStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// An agent's quv_apply_op answered by the editing state on the maximal document, a
// pixel of the 11th layer each call. Arg 0: recording off, the anchor; arg 1: recording
// on, each step's frame kept for the display frame (run every 16th call, out of the
// timing: the app flattens aside). Snapshots counts what the recording kept.
void BM_TimelapseAgentApplyOp(benchmark::State& state) {
  MemoryKeyValueStore store;
  Scheduler quiet;
  quiet.nowMs = [] { return 0.0; };
  quiet.after = [](double, std::function<void()>) { return TimerId{0}; };
  quiet.cancel = [](TimerId) {};
  quiet.requestFrame = [](const Lifetime&, std::function<void()> run) { run(); };
  EditingState editing{EditingStateArgs{}, {store, settingsOver(Json::object()), quiet, {}}};
  editing.rootEditor().reset(bench::maximalDocument(false));
  AgentTouches touches;
  BridgeServices services{&touches, {}};
  const bool recording = state.range(0) != 0;
  std::function<void()> frame;
  TimelapseRecorderContext ctx;
  ctx.enabled = [recording] { return recording; };
  ctx.activeFrameId = [&editing] { return editing.activeFrameId(); };
  ctx.scheduler.requestFrame = [&frame](const Lifetime& owner, std::function<void()> f) { frame = owner.bind(std::move(f)); };
  TimelapseRecorder recorder(ctx);
  recorder.follow("tab-1", editing.editorHandle(), std::nullopt);
  const std::string layer = documentLayers(editing.rootEditor().doc())[10]->id;
  const std::string frameId = editing.activeFrameId();
  const BridgeHost host = editing.bridgeHost();
  int n = 0;
  for (auto _ : state) {
    const Json pixel = {{"x", n % 200}, {"y", n / 200 % 200}, {"color", n / 40000 % 2 ? "#0000ff" : "#ff0000"}};
    const Json op = {{"op", "drawPixels"}, {"layerId", layer}, {"frameId", frameId}, {"pixels", Json::array({pixel})},
                     {"palette", "add"}};
    benchmark::DoNotOptimize(bridgeAnswer(host, services, "callTool",
                                          Json{{"name", "quv_apply_op"}, {"args", Json{{"op", op}}}}));
    if (++n % 16 == 0 && frame) {
      state.PauseTiming();
      std::exchange(frame, nullptr)();
      state.ResumeTiming();
    }
  }
  recorder.flush();
  state.counters["snapshots"] = static_cast<double>(recorder.count());
}
BENCHMARK(BM_TimelapseAgentApplyOp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A drawing made stroke by stroke: each snapshot adds a few pixels along the rows, the
// colour changing every 50 pixels, so runs stay as long as a drawing's flat areas.
std::vector<TimelapseSnapshot> typicalRecording(int count, int w, int h) {
  std::vector<TimelapseSnapshot> out;
  Pixels pixels(static_cast<std::size_t>(w) * h, 0);
  auto palette = std::make_shared<const std::vector<Color>>(std::vector<Color>(32, 0x336699ff));
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int at = (i * 3 + k) % (w * h);
      pixels[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(1 + (at / 50) % 31);
    }
    TimelapseSnapshot s;
    s.t = i * 1000.0;
    s.w = w;
    s.h = h;
    s.palette = palette;
    s.rle = rleEncode(pixels);
    s.rle.shrink();
    out.push_back(std::move(s));
  }
  return out;
}

void BM_TimelapseMemoryOf10000(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<TimelapseSnapshot> rec = typicalRecording(10000, 64, 64);
    double bytes = static_cast<double>(rec.capacity() * sizeof(TimelapseSnapshot));
    for (const auto& s : rec) bytes += static_cast<double>(s.rle.byteSize());
    bytes += 32 * sizeof(Color);  // one shared palette
    state.counters["bytesPerSnapshot"] = bytes / 10000;
    state.counters["MiB"] = bytes / 1048576;
  }
}
BENCHMARK(BM_TimelapseMemoryOf10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// 1,000 snapshots of 160x90 at scale 8: a 1280x720 MP4, every snapshot once plus the hold.
void BM_TimelapseMp4Of1000At720p(benchmark::State& state) {
  const std::vector<TimelapseSnapshot> rec = typicalRecording(1000, 160, 90);
  const std::vector<int> plan = timelapseFramePlan(1000, std::nullopt, kTimelapseFps);
  for (auto _ : state) {
    auto mp4 = encodeTimelapseMp4(rec, plan, kTimelapseFps, 8, TimelapseBackground::Checker);
    if (!mp4) state.SkipWithError(mp4.error().c_str());
    benchmark::DoNotOptimize(mp4);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(plan.size()) * static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TimelapseMp4Of1000At720p)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// 500 steps at the panel's default length (every step once, then the hold), a 1280x720
// MP4 on the checker: bench/timelapse_vs_ffmpeg.sh times ffmpeg on the same frames.
// DAD_BENCH_MP4 names a file for the video, DAD_BENCH_MP4_FRAMES one for its RGB frames.
void BM_TimelapseMp4Of500Steps(benchmark::State& state) {
  const std::vector<TimelapseSnapshot> rec = typicalRecording(500, 160, 90);
  const std::vector<int> plan = timelapseFramePlan(500, 30.0, kTimelapseFps);
  if (const char* path = std::getenv("DAD_BENCH_MP4_FRAMES")) {
    std::ofstream frames(path, std::ios::binary);
    std::vector<std::uint8_t> rgb;
    for (int u : plan) {
      timelapseMp4Rgb(rec[static_cast<std::size_t>(u)], 160, 90, 8, TimelapseBackground::Checker, rgb);
      frames.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
  }
  Result<std::vector<std::uint8_t>> mp4;
  for (auto _ : state) {
    mp4 = encodeTimelapseMp4(rec, plan, kTimelapseFps, 8, TimelapseBackground::Checker);
    if (!mp4) state.SkipWithError(mp4.error().c_str());
  }
  state.counters["frames"] = static_cast<double>(plan.size());
  if (const char* path = std::getenv("DAD_BENCH_MP4"); path && mp4)
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mp4->data()), static_cast<std::streamsize>(mp4->size()));
}
BENCHMARK(BM_TimelapseMp4Of500Steps)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
