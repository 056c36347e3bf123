/*
 * Works out what the cells of the timeline grid draw and what a drag or the cel menu would do,
 * from values passed in and with no state kept between calls. A row is read in two steps:
 * layerSpans turns a layer's placement, tweens and links into sorted bands, and cellLook then
 * looks up one frame in them. Cel drags go from a start frame to a check for locks, a hint about
 * replaced pixels and the resulting range. Frame numbers are zero-based positions, and ranges
 * include both ends.
 */
#include "editor/state/timeline/timeline_cells_rules.h"

#include <algorithm>

#include "editor/state/timeline/timeline_state.h"

namespace dad {

namespace {

// The pointer leads into `links`, so it holds only while that map is left unchanged. Null means
// the cel belongs to no link group.
const std::string* linkOf(const CelLinks& links, const std::string& layerId, const FrameView& frame) {
  auto it = links.find(celKey(layerId, frame.id));
  return it == links.end() ? nullptr : &it->second;
}

}  // namespace

std::vector<CelSpan> layerSpans(const LayerView& layer, const std::vector<FrameView>& frames, const CelLinks& links,
                                const std::vector<TweenView>& tweens) {
  std::vector<CelSpan> spans;
  if (layer.placement) {
    // A placement settles the row even when its range is negative or reversed: the row then has no
    // spans, and its links and tweens are not looked at.
    if (layer.placement->from >= 0 && layer.placement->to >= layer.placement->from)
      spans.push_back({SpanKind::Part, layer.placement->from, layer.placement->to, -1});
    return spans;
  }
  std::vector<bool> inTween(frames.size(), false);
  for (std::size_t t = 0; t < tweens.size(); ++t) {
    if (tweens[t].layerId != layer.id || tweens[t].frameIds.empty()) continue;
    const int a = frameIndexOf(frames, tweens[t].frameIds.front());
    const int b = frameIndexOf(frames, tweens[t].frameIds.back());
    // With a at 0 or more, b < a also drops a tween whose last frame was not found.
    if (a < 0 || b < a) continue;
    spans.push_back({SpanKind::Tween, a, b, static_cast<int>(t)});
    for (int f = a; f <= b; ++f) inTween[static_cast<std::size_t>(f)] = true;
  }
  const int count = static_cast<int>(frames.size());
  // Each round handles one run and jumps past it. Groups A, A, B and none on frames 0 to 3 give
  // one Link span 0 to 1; B stands alone and gets no span, which leaves its mark to cellLook.
  for (int f = 0; f < count;) {
    const std::string* group = inTween[static_cast<std::size_t>(f)] ? nullptr : linkOf(links, layer.id, frames[static_cast<std::size_t>(f)]);
    int end = f;
    // A tween frame ends the run even when it carries the same group, so link bands never overlap
    // tween bands.
    while (group && end + 1 < count && !inTween[static_cast<std::size_t>(end + 1)]) {
      const std::string* next = linkOf(links, layer.id, frames[static_cast<std::size_t>(end + 1)]);
      if (!next || *next != *group) break;
      ++end;
    }
    if (group && end > f) spans.push_back({SpanKind::Link, f, end, -1});
    f = end + 1;
  }
  // Tween spans were added ahead of all link spans, so sorting puts the row back in left-to-right
  // order.
  std::ranges::sort(spans, [](const CelSpan& a, const CelSpan& b) { return a.start < b.start; });
  return spans;
}

CellLook cellLook(const std::vector<CelSpan>& spans, int frame, int firstVisible, bool linked) {
  CellLook look;
  // The first span holding the frame decides the look, and `linked` counts only when no span does.
  for (const CelSpan& span : spans) {
    if (frame < span.start || frame > span.end) continue;
    look.span = span;
    // For a span 2 to 8, a first visible frame of 5 puts the picture at 5, one of 0 puts it at 2,
    // and one of 10 at 8.
    const int shownAt = std::clamp(firstVisible, span.start, span.end);
    if (span.kind == SpanKind::Tween) {
      look.tweenKey = frame == span.start || frame == span.end;
      look.tweenInner = !look.tweenKey;
    }
    look.thumb = frame == shownAt || look.tweenKey;
    return look;
  }
  look.thumb = true;
  look.loneLink = linked;
  return look;
}

// With a range starting at 3 and pressed at 5, a pointer at 9 gives 9 - 2 = 7, and a pointer at 1
// gives 0 rather than -1.
int celDropStart(int pointerFrame, int pressFrame, int rangeStart) {
  return std::max(0, pointerFrame - (pressFrame - rangeStart));
}

BandFrame partBandFrame(const PlacementView& placement, int frame) {
  const long long length = placement.clipFrames;
  const long long offset = frame - placement.from;
  if (length <= 0 || placement.from < 0 || offset < 0) return {};
  BandFrame look;
  // With 4 part frames and a repeat of 2, offset 7 still plays and offset 8 is the first held one.
  // Without a repeat, or with one below 1, no frame is held.
  look.held = placement.repeat && *placement.repeat >= 1 && offset > *placement.repeat * length - 1;
  // The second modulo brings a negative sum into 0 to length - 1. With length 4 and phase 1, seams
  // fall at offsets 3 and 7; held frames can carry a seam too.
  look.seam = ((offset + placement.phase) % length + length) % length == 0;
  return look;
}

bool partBandLabelShown(int bandWidth) { return bandWidth - kBandPictureWidth > 68; }

// A copy leaves the source cels in place, so only the target's lock matters to it.
bool celDropBlocked(bool sourceLocked, bool targetLocked, bool copy) { return targetLocked || (!copy && sourceLocked); }

bool celDropRuns(bool copy, bool sameLayer, bool sameStart) { return copy || !sameLayer || !sameStart; }

GridCelRange rangeAfterDrop(const GridCelRange& range, const std::string& targetLayerId, int start, int frameCount) {
  const int length = range.end - range.start;
  // The end is clipped, not the start: 2 to 5 dropped at 8 among 10 frames becomes 8 to 9.
  return {{targetLayerId}, start, std::min(start + length, frameCount - 1)};
}

CelDragHint celDropHint(const RenderSnapshot& snap, const GridCelRange& source, const std::string& targetLayerId,
                        int start, bool copy, bool blocked) {
  CelDragHint hint{blocked, start, copy, 0, 0};
  const bool sameLayer = source.layerIds.size() == 1 && source.layerIds[0] == targetLayerId;
  const int count = static_cast<int>(snap.frames.size());
  for (int f = start; f <= start + source.end - source.start && f < count; ++f) {
    // Moving 2 to 4 onto start 3 covers 3 to 5, but 3 and 4 are among the moved cels, so only 5
    // can count as replaced.
    if (!copy && sameLayer && f >= source.start && f <= source.end) continue;
    const RenderImageP* image = snap.cels.find(celKey(targetLayerId, snap.frames[static_cast<std::size_t>(f)].id));
    if (!image || !*image) continue;
    // Only the first hit sets replacedFrame. It stays 0 when nothing is replaced, so read it
    // together with the count.
    if (hint.replaced++ == 0) hint.replacedFrame = f;
  }
  return hint;
}

// Looks for the frame id in each tween's own list, and the first matching tween wins. The result
// indexes `tweens`, like CelSpan::tween.
std::optional<int> tweenOf(const std::vector<TweenView>& tweens, const std::string& layerId,
                           const std::string& frameId) {
  for (std::size_t t = 0; t < tweens.size(); ++t)
    if (tweens[t].layerId == layerId && std::ranges::find(tweens[t].frameIds, frameId) != tweens[t].frameIds.end())
      return static_cast<int>(t);
  return std::nullopt;
}

// One pass over the target cels gathers links and pixels, and the menu entries are then derived
// from those totals.
CelMenuState celMenuState(const CelMenuInput& in) {
  const RenderSnapshot& snap = in.snap;
  const CelLinks& links = celLinksOf(snap);
  const int frameCount = static_cast<int>(snap.frames.size());
  CelMenuState state;
  state.frames = in.target.end - in.target.start + 1;
  state.layers = static_cast<int>(in.target.layerIds.size());
  bool allShared = true;
  bool anyLinked = false;
  bool anyPixels = false;
  for (const std::string& layerId : in.target.layerIds) {
    std::optional<std::string> group;
    bool shared = true;
    for (int f = in.target.start; f <= in.target.end && f < frameCount; ++f) {
      const FrameView& frame = snap.frames[static_cast<std::size_t>(f)];
      const std::string* link = linkOf(links, layerId, frame);
      anyLinked = anyLinked || link;
      // A layer counts as shared only if all its cels carry one and the same group. Groups are
      // compared within a layer, so two layers each fully linked to a group of their own leave
      // nothing to link.
      if (!link || (group && *group != *link)) shared = false;
      if (link) group = *link;
      const RenderImageP* image = snap.cels.find(celKey(layerId, frame.id));
      anyPixels = anyPixels || (image && *image);
    }
    allShared = allShared && shared;
  }
  state.link = state.frames >= 2 && !allShared;
  state.unlink = anyLinked;
  state.copy = state.layers == 1;
  state.paste = in.clipboardHasCels && state.layers == 1;
  state.clearOrFlip = anyPixels;
  state.deleteFrame = frameCount > 1;
  if (state.frames >= 2) {
    state.deleteSelected = state.frames;
    // Disabled when the range spans the whole timeline, so that at least one frame remains.
    state.deleteSelectedEnabled = state.frames < frameCount;
  }
  if (state.frames >= 2 && state.layers == 1) {
    state.keyframes = true;
    // A single frame already inside a tween of this layer is enough to disable the entry.
    bool free = true;
    for (int f = in.target.start; f <= in.target.end && f < frameCount; ++f)
      free = free && !tweenOf(snap.tweens, in.target.layerIds[0], snap.frames[static_cast<std::size_t>(f)].id);
    state.keyframesEnabled = free;
  }
  if (in.pressedFrame >= 0 && in.pressedFrame < frameCount)
    state.tween = tweenOf(snap.tweens, in.pressedLayerId, snap.frames[static_cast<std::size_t>(in.pressedFrame)].id);
  return state;
}

FrameRange bandDragRange(BandEdge edge, int from, int to, int grab, int at, int frameCount) {
  const int last = std::max(frameCount - 1, 0);
  at = std::clamp(at, 0, last);
  switch (edge) {
    case BandEdge::Move: {
      // The bounds keep both ends inside the timeline. Band 2 to 5 grabbed at 3 and dragged to 7
      // of 8 frames wants a shift of 4 but gets 2, giving 4 to 7. The band must not be longer than
      // the timeline, or std::clamp's bounds would cross.
      const int shift = std::clamp(at - grab, -from, last - to);
      return {from + shift, to + shift};
    }
    case BandEdge::From: return {std::min(at, to), to};
    case BandEdge::To: return {from, std::max(at, from)};
  }
  return {from, to};
}

}  // namespace dad
