#pragma once
// Tween spans over the frame list: the derived frames' pixels, the material a looping
// path span reads, and the pixel-delta commands that bring a span's derived cels up
// to date after a change.

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/raster/wrap_mode.h"
#include "editor/core/values/result.h"

namespace dad {

struct DerivedFrame {
  std::string frameId;
  Pixels pixels;
};

// Buffers a caller supplies in place of cels, by frame id (a null entry counts as
// not given).
using FramePixels = std::unordered_map<std::string, PixelsPtr>;

// An image's pixels as they are about to become: every cel with this image id reads
// these instead of its buffer.
struct ImageOverride {
  std::string imageId;
  PixelsPtr pixels;
};

// The derived frames (after the first) in order, or nothing when an end is missing,
// the ends are the same frame, the span has no kind, or a pose cannot be formed from
// the params. `loop` feeds a path span in place of the base when non-empty. A base
// whose size is not width * height is read as if padded with 0 or cut.
std::optional<std::vector<DerivedFrame>> evaluateTweenSpan(
    const TweenSpan& span, const std::vector<FrameP>& frames, const Pixels& base, int width,
    int height, WrapAxes wrap, const std::vector<PixelsPtr>* loop = nullptr);

// A copy of the pixels of the span's first cel, or a blank canvas.
Pixels tweenBasePixels(const Document& doc, const TweenSpan& span);

// The ids from one end to the other, both included, in list order whichever end comes
// first; empty when either is missing.
std::vector<std::string> frameRangeIds(const std::string& fromFrameId, const std::string& toFrameId,
                                       const std::vector<FrameP>& frames);
template <class Range>
std::vector<std::string> frameRangeIds(const Range& range, const std::vector<FrameP>& frames) {
  return frameRangeIds(range.fromFrameId, range.toFrameId, frames);
}

// Nothing when the span has no loop or its loop is usable, else the message.
std::optional<std::string> validateTweenLoop(const TweenSpan& span,
                                             const std::vector<FrameP>& frames);

// One buffer per loop frame in order (the caller's buffer for the frame, else the cel's
// pixels or the override's, else blank); nothing without a usable loop. `frames`
// defaults to the document's.
std::optional<std::vector<PixelsPtr>> loopMaterial(const Document& doc, const TweenSpan& span,
                                                   const std::vector<FrameP>* frames = nullptr,
                                                   const FramePixels* pixelsByFrame = nullptr,
                                                   const ImageOverride* override = nullptr);

// The image ids the span reads: its first cel's and every cel's of its loop range.
std::set<std::string> tweenSourceImageIds(const Document& doc, const TweenSpan& span);

struct PixelDiff {
  Command cmd;
  int count = 0;
};

// One pixel-delta command on (layerId, frameId) carrying the positions where the
// buffers differ, ascending, with old and new values; nothing when they are equal.
// Positions past the end of the shorter buffer read 0 there.
std::optional<PixelDiff> diffPixels(const std::string& layerId, const std::string& frameId,
                                    const Pixels& before, const Pixels& after);

// Pixel-delta commands, one per derived frame that changes (the current pixels are the
// caller's buffer for the frame, else the cel, else blank), or the failure message.
// `frames` defaults to the document's; nothing is applied.
Result<std::vector<Command>> rederiveTweenSpan(
    const Document& doc, const TweenSpan& span, const Pixels& base,
    const std::vector<FrameP>* frames = nullptr, const FramePixels* pixelsByFrame = nullptr,
    const ImageOverride* override = nullptr);

}  // namespace dad
