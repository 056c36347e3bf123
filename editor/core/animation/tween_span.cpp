/*
 * Derives the frames of a tween span from one source image and turns the result into commands. The
 * kind of span decides how a frame is made: a deformer pose, a shift along a path, or a wave. A
 * path span may read a cycle of loop frames in place of the single source, and that material is
 * validated and collected first. rederiveTweenSpan joins the steps: collect the loop, evaluate the
 * frames, compare each with its current pixels and emit a delta where they differ. The document is
 * only read; applying the commands is left to the caller.
 */
#include "editor/core/animation/tween_span.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "editor/core/values/result.h"
#include "editor/core/warp/deformer.h"
#include "editor/core/animation/easing.h"
#include "editor/core/values/js_value.h"
#include "editor/core/animation/tween_path.h"
#include "editor/core/warp/warp.h"
#include "editor/core/warp/wave.h"

namespace dad {

namespace {

// The buffer itself when it has the canvas size, else a padded or cut copy in `scratch`.
const Pixels& fitted(const Pixels* pixels, std::size_t size, Pixels& scratch) {
  // The result may refer to the caller's buffer or to scratch, so both must outlive its use, and
  // the next call with the same scratch overwrites it.
  if (pixels && pixels->size() == size) return *pixels;
  scratch.assign(size, 0);
  if (pixels) std::copy_n(pixels->begin(), std::min(size, pixels->size()), scratch.begin());
  return scratch;
}

std::string frameIdAt(const std::vector<FrameP>& frames, int index) {
  const FrameP& frame = frames[static_cast<std::size_t>(index)];
  return frame ? frame->id : std::string();
}

// The loop entry feeding derived frame i: L[(i + phase) mod |L|].
const Pixels* loopSource(const std::vector<PixelsPtr>& loop, int i, long long phase) {
  // Adding n before the second modulo keeps a negative phase in range. With 3 loop frames and
  // phase 1, frames i = 1, 2, 3 read entries 2, 0, 1. The loop must not be empty, or the modulo
  // divides by zero.
  auto n = static_cast<long long>(loop.size());
  long long k = ((static_cast<long long>(i) + phase) % n + n) % n;
  return loop[static_cast<std::size_t>(k)].get();
}

long long loopPhase(const TweenSpan& span) {
  if (!span.loop) return 0;
  return toIntChecked(span.loop->phase).value_or(0);
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Null means both "no map" and "no entry", so callers go on to the cel in either case.
PixelsPtr givenPixels(const FramePixels* pixelsByFrame, const std::string& frameId) {
  if (!pixelsByFrame) return nullptr;
  auto it = pixelsByFrame->find(frameId);
  return it == pixelsByFrame->end() ? nullptr : it->second;
}

}  // namespace

// The first kind present wins, in the order params, path, wave, so a span with both params and a
// path ignores the path.
std::optional<std::vector<DerivedFrame>> evaluateTweenSpan(const TweenSpan& span,
                                                           const std::vector<FrameP>& frames,
                                                           const Pixels& base, int width,
                                                           int height, WrapAxes wrap,
                                                           const std::vector<PixelsPtr>* loop) {
  int a = frameIndexIn(frames, span.fromFrameId);
  int b = frameIndexIn(frames, span.toFrameId);
  if (a < 0 || b < 0 || a == b) return std::nullopt;
  if (!span.params && !span.path && !span.wave) return std::nullopt;
  // The ends may come in either order. Indices 7 and 4 give first = 4 and d = 3, so frames 5, 6
  // and 7 are derived and frame 4 is left alone.
  int first = std::min(a, b);
  int d = std::max(a, b) - first;

  std::size_t size = pixelCount(width, height);
  Pixels baseScratch;
  const Pixels& source = fitted(&base, size, baseScratch);
  std::vector<DerivedFrame> out;
  out.reserve(static_cast<std::size_t>(d));

  if (span.params) {
    DeformerParams start = identityDeformerParams(*span.params, width, height);
    for (int i = 1; i <= d; ++i) {
      auto pose =
          interpolateDeformer(start, *span.params, ease(static_cast<double>(i) / d, span.easing));
      // One pose that cannot be formed discards the frames already made, so the caller gets the
      // whole span or nothing.
      if (!pose) return std::nullopt;
      out.push_back(
          {frameIdAt(frames, first + i), warpPixels(viewOf(source, width, height), *pose)});
    }
    return out;
  }

  if (span.path) {
    SampledPath sampled = samplePath(*span.path);
    bool looping = loop && !loop->empty();
    long long phase = loopPhase(span);
    // Shared by all turns of the loop, which works because each translated result has its own
    // pixels before the next fitted call refills this buffer.
    Pixels loopScratch;
    for (int i = 1; i <= d; ++i) {
      const Pixels& from =
          looping ? fitted(loopSource(*loop, i, phase), size, loopScratch) : source;
      // The offset is measured from the start of the path and applied to the source, not to the
      // previous frame, so rounding does not build up along the span.
      PixelOffset o = pathOffsetAt(sampled, pathProgress(i, d, span.path->closed, span.easing));
      out.push_back({frameIdAt(frames, first + i),
                     translatePixelBuffer(viewOf(from, width, height), o.dx, o.dy, nullptr, wrap)});
    }
    return out;
  }

  // wave is set here: a span with none of the three kinds returned at the top, and the other two
  // have returned by now.
  for (int i = 1; i <= d; ++i) {
    double phase = wavePhase(*span.wave, i, d, span.easing);
    out.push_back({frameIdAt(frames, first + i),
                   applyWave(viewOf(source, width, height), *span.wave, phase, wrap)});
  }
  return out;
}

Pixels tweenBasePixels(const Document& doc, const TweenSpan& span) {
  CelP cel = getCel(doc, span.layerId, span.fromFrameId);
  if (cel && cel->pixels) return *cel->pixels;
  return Pixels(pixelCount(doc.width, doc.height), 0);
}

std::vector<std::string> frameRangeIds(const std::string& fromFrameId, const std::string& toFrameId,
                                       const std::vector<FrameP>& frames) {
  int a = frameIndexIn(frames, fromFrameId);
  int b = frameIndexIn(frames, toFrameId);
  if (a < 0 || b < 0) return {};
  if (a > b) std::swap(a, b);
  std::vector<std::string> ids;
  // Null frames in the list are skipped, so the result can be shorter than b - a + 1.
  for (int i = a; i <= b; ++i)
    if (frames[static_cast<std::size_t>(i)]) ids.push_back(frameIdAt(frames, i));
  return ids;
}

std::optional<std::string> validateTweenLoop(const TweenSpan& span,
                                             const std::vector<FrameP>& frames) {
  if (!span.loop) return std::nullopt;
  if (!span.path) return "tween loop is only valid on a path span";
  auto range = frameRangeIds(*span.loop, frames);
  if (range.empty()) return "tween loop endpoints must be existing frames";
  auto last = static_cast<double>(range.size() - 1);
  double phase = span.loop->phase;
  // The phase is tested as a double, so a fraction or NaN is refused before anything converts it
  // to an integer. Four loop frames allow 0 to 3.
  if (!jsIsInteger(phase) || phase < 0 || phase > last)
    return "tween loop phase out of range (0.." + jsNumberToString(last) + ")";
  // The earlier end is not derived, so the loop may include it. For a span over frames 3 to 6, a
  // loop over 1 to 3 passes and one over 2 to 4 fails on frame 4. Reading derived frames would
  // make the result depend on its own output.
  auto derived = frameRangeIds(span, frames);
  if (!derived.empty()) derived.erase(derived.begin());
  for (const auto& id : range)
    if (contains(derived, id)) return "tween loop material must not overlap the derived frames";
  return std::nullopt;
}

std::optional<std::vector<PixelsPtr>> loopMaterial(const Document& doc, const TweenSpan& span,
                                                   const std::vector<FrameP>* frames,
                                                   const FramePixels* pixelsByFrame,
                                                   const ImageOverride* override) {
  const std::vector<FrameP>& list = frames ? *frames : doc.frames;
  // A loop that fails validation gives nothing, and evaluateTweenSpan then uses the base.
  if (!span.loop || validateTweenLoop(span, list)) return std::nullopt;
  PixelsPtr blank;
  std::vector<PixelsPtr> out;
  for (const auto& id : frameRangeIds(*span.loop, list)) {
    PixelsPtr pixels = givenPixels(pixelsByFrame, id);
    if (!pixels) {
      if (CelP cel = getCel(doc, span.layerId, id)) {
        // The override goes by image id and not by frame, so cels that share the image all change
        // together.
        bool overridden = override && override->pixels && cel->imageId == override->imageId;
        pixels = overridden ? override->pixels : cel->pixels;
      }
    }
    if (!pixels) {
      // One blank buffer, made on first need, fills every gap in the loop.
      if (!blank) blank = newPixels(doc.width, doc.height);
      pixels = blank;
    }
    out.push_back(std::move(pixels));
  }
  return out;
}

// A set, because several cels can share an image and the loop may include the first cel.
std::set<std::string> tweenSourceImageIds(const Document& doc, const TweenSpan& span) {
  std::set<std::string> ids;
  if (CelP cel = getCel(doc, span.layerId, span.fromFrameId)) ids.insert(cel->imageId);
  if (span.loop) {
    for (const auto& id : frameRangeIds(*span.loop, doc.frames))
      if (CelP cel = getCel(doc, span.layerId, id)) ids.insert(cel->imageId);
  }
  return ids;
}

std::optional<PixelDiff> diffPixels(const std::string& layerId, const std::string& frameId,
                                    const Pixels& before, const Pixels& after) {
  // Positions are stored as int, so nothing past INT_MAX is compared.
  std::size_t n = std::min<std::size_t>(std::max(before.size(), after.size()), INT_MAX);
  // The stretch where both buffers have bytes; the eight-byte compare must stay inside it.
  std::size_t common = std::min({n, before.size(), after.size()});
  std::vector<int> indices;
  Pixels oldValues;
  Pixels newValues;
  for (std::size_t k = 0; k < n; ++k) {
    // Edits touch few pixels: skip equal stretches eight bytes at a time.
    if ((k & 7) == 0 && k + 8 <= common && std::memcmp(before.data() + k, after.data() + k, 8) == 0) {
      // The loop's own increment adds the eighth step: from k = 16 this gives 23, then 24. A block
      // that differs is walked byte by byte, as k is no longer a multiple of 8 until the next
      // block.
      k += 7;
      continue;
    }
    std::uint8_t was = k < before.size() ? before[k] : 0;
    std::uint8_t now = k < after.size() ? after[k] : 0;
    if (was == now) continue;
    indices.push_back(static_cast<int>(k));
    oldValues.push_back(was);
    newValues.push_back(now);
  }
  if (indices.empty()) return std::nullopt;
  // Taken before indices is moved into the command.
  int count = static_cast<int>(indices.size());
  return PixelDiff{pixelDeltaCommand(layerId, frameId, std::move(indices), std::move(oldValues),
                                     std::move(newValues)),
                   count};
}

Result<std::vector<Command>> rederiveTweenSpan(const Document& doc,
                                               const TweenSpan& span,
                                               const Pixels& base,
                                               const std::vector<FrameP>* frames,
                                               const FramePixels* pixelsByFrame,
                                               const ImageOverride* override) {
  const std::vector<FrameP>& list = frames ? *frames : doc.frames;
  // The same frame list goes to both calls, so the loop and the derived frames are resolved
  // against one order.
  auto loop = loopMaterial(doc, span, &list, pixelsByFrame, override);
  auto derived = evaluateTweenSpan(span, list, base, doc.width, doc.height, wrapAxes(doc.tile),
                                   loop ? &*loop : nullptr);
  if (!derived) return fail("cannot tween span (deformer structure mismatch, tweenId=" + span.id + ")");

  std::vector<Command> commands;
  Pixels blank;
  for (const DerivedFrame& frame : *derived) {
    PixelsPtr current = givenPixels(pixelsByFrame, frame.frameId);
    if (!current) {
      CelP cel = getCel(doc, span.layerId, frame.frameId);
      if (cel) current = cel->pixels;
    }
    // Allocated once, at the first derived frame that has no pixels of its own.
    if (!current && blank.empty()) blank.assign(pixelCount(doc.width, doc.height), 0);
    const Pixels& before = current ? *current : blank;
    // Frames that already match add nothing, so an empty list is a success with no change to make.
    if (auto diff = diffPixels(span.layerId, frame.frameId, before, frame.pixels))
      commands.push_back(std::move(diff->cmd));
  }
  return commands;
}

}  // namespace dad
