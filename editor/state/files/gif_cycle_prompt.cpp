/*
 * Turns a baked colour cycle into the prompt's texts. A capped bake returns early with the limit
 * message and offerBake still false; otherwise the body gives the frame count and the length in
 * seconds.
 */
#include "editor/state/files/gif_cycle_prompt.h"

#include <cstdio>

namespace dad {

GifCyclePrompt gifCyclePrompt(const ColorCycleBake& bake, const WindowText& text) {
  GifCyclePrompt p;
  if (bake.capped) {
    p.body = text("dialog.gifCycle.capped", {std::to_string(kMaxBakedGifFrames)});
    return p;
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(bake.totalMs) / 1000.0);
  p.body = text("dialog.gifCycle.body", {std::to_string(bake.frames.size()), seconds});
  if (bake.frames.size() >= kGifCycleWarnFrames) p.notes.push_back(text("dialog.gifCycle.warnMany", {}));
  p.offerBake = true;
  return p;
}

}  // namespace dad
