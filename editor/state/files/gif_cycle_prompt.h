#pragma once
// The GIF export's question when colours cycle: what the prompt says for a bake, and
// whether baking is offered at all.

#include <string>
#include <vector>

#include "editor/formats/export/gif_writer.h"
#include "editor/state/window_text.h"

namespace dad {

// A bake this long or longer is worth a warning.
inline constexpr std::size_t kGifCycleWarnFrames = 256;

struct GifCyclePrompt {
  std::string body;
  std::vector<std::string> notes;  // beneath the body
  bool offerBake = false;
};
GifCyclePrompt gifCyclePrompt(const ColorCycleBake& bake, const WindowText& text);

}  // namespace dad
