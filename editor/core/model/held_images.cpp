/*
 * Each look compares the document's buffers with the previous set and moves missing ones into the
 * notes, which take then measures.
 */
#include "editor/core/model/held_images.h"

namespace dad {

void ImagesLeft::look(const Document& doc) {
  Buffers now;
  forEachCelImage(doc, [&](const PixelsPtr& p) { now.emplace(p.get(), p); });
  // Overwrites, since a new buffer may reuse the address of an expired note.
  for (auto& [raw, weak] : seen_)
    if (!now.contains(raw) && !weak.expired()) left_.insert_or_assign(raw, std::move(weak));
  seen_ = std::move(now);
}

std::size_t ImagesLeft::take(const Document& doc) {
  look(doc);
  std::size_t bytes = 0;
  for (const auto& [raw, weak] : left_) {
    if (seen_.contains(raw)) continue;  // back in the document
    if (const PixelsPtr held = weak.lock()) bytes += held->capacity();
  }
  left_.clear();
  return bytes;
}

void ImagesLeft::forget(const Document& doc) {
  look(doc);
  left_.clear();
}

}  // namespace dad
