/*
 * Freezes a frame as a step, then turns the step into a snapshot. capture builds the layer stack,
 * swaps live cel buffers for private copies and carries those copies to the next capture;
 * flattenTimelapseStep reads nothing but its step.
 */
#include "editor/state/timelapse/timelapse_step.h"

#include <utility>
#include <vector>

#include "editor/core/render/composite.h"

namespace dad {

TimelapseSnapshot flattenTimelapseStep(const TimelapseStep& step) {
  TimelapseSnapshot s;
  s.t = step.t;
  s.w = step.w;
  s.h = step.h;
  s.palette = step.palette;
  s.rle = rleEncode(flattenIndexedLayers(step.stack, pixelCount(step.w, step.h)));
  s.rle.shrink();
  return s;
}

void TimelapseStepCopies::forget() {
  editor_ = nullptr;
  copies_.clear();
  palette_.reset();
}

std::size_t TimelapseStepCopies::capture(Editor& editor, const std::string& frameId, TimelapseStep& step) {
  const Document& doc = editor.doc();
  // The list of written cels is asked for only from the editor captured last, since revision_
  // belongs to it. Without a list every old copy is dropped.
  WrittenCels written = editor_ == &editor ? editor.writtenSince(revision_) : std::nullopt;
  if (!written) {
    copies_.clear();
  } else {
    for (const std::string& key : *written)
      if (const CelP* cel = doc.cels.find(key); cel && *cel && (*cel)->pixels) copies_.erase((*cel)->pixels.get());
  }
  editor_ = &editor;
  revision_ = editor.revision();

  step.w = doc.width;
  step.h = doc.height;
  static const std::vector<Color> none;
  const std::vector<Color>& colors = doc.palette ? doc.palette->colors : none;
  if (!palette_ || *palette_ != colors) palette_ = std::make_shared<const std::vector<Color>>(colors);
  step.palette = palette_;

  step.stack = buildLayerStack(doc, frameId);
  // A buffer only the stack holds was made for it (masks, outline rings, placed parts)
  // and is never written; one held elsewhere is a cel's, and only its copy is kept.
  struct Use {
    long count = 0;
    const PixelsRef* ref = nullptr;
  };
  std::unordered_map<const Pixels*, Use> uses;
  for (const StackEntry& e : step.stack) {
    if (!e.pixels) continue;
    Use& u = uses[e.pixels.get()];
    ++u.count;
    u.ref = &e.pixels;
  }
  std::unordered_map<const Pixels*, Copy> kept;
  std::size_t made = 0;
  for (const auto& [buffer, use] : uses) {
    // Each entry holds one reference, so a buffer in two entries with a use count of 2 has no
    // other holder and stays; a count of 3 means it is copied.
    if (use.ref->use_count() <= use.count) {
      made += buffer->size();
      continue;
    }
    auto old = copies_.find(buffer);
    if (old != copies_.end() && !old->second.live.expired()) {
      kept.emplace(buffer, std::move(old->second));
    } else {
      kept.emplace(buffer, Copy{*use.ref, std::make_shared<const Pixels>(*buffer)});
      made += buffer->size();
    }
  }
  for (StackEntry& e : step.stack)
    if (auto it = kept.find(e.pixels.get()); it != kept.end()) e.pixels = it->second.copy;
  // Copies of buffers outside this stack end here, so returning to another frame copies its cels
  // again.
  copies_ = std::move(kept);
  return made;
}

}  // namespace dad
