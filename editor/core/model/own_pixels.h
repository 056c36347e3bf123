#pragma once
// The one way to write a cel's pixels in place. Unlinked cels with equal images share
// one buffer (the document reader shares them), so a buffer that a cel of another image
// id also shows is copied first; the cels linked to this one move to the copy with it.

#include <algorithm>
#include <memory>

#include "editor/core/model/document.h"

namespace dad {

// The cel's pixels to write in place, made when missing.
inline Pixels& ownPixels(LayerStack& stack, Cel& cel) {
  if (!cel.pixels) cel.pixels = newPixels(stack.width, stack.height);
  if (cel.pixels.use_count() == 1) return *cel.pixels;
  const PixelsPtr shared = cel.pixels;
  const auto showsOther = [&](const auto& entry) {
    return entry.second && entry.second->pixels == shared && entry.second->imageId != cel.imageId;
  };
  if (std::none_of(stack.cels.begin(), stack.cels.end(), showsOther)) return *cel.pixels;
  auto copy = std::make_shared<Pixels>(*shared);
  for (const auto& [key, other] : stack.cels)
    if (other && other->pixels == shared && other->imageId == cel.imageId) other->pixels = copy;
  cel.pixels = copy;
  return *copy;
}

}  // namespace dad
