#pragma once
// The cel images of a document followed from one look to the next, so that what the
// changes took out of the document and only something else (their undo data) still
// holds can be counted. Images are counted by their buffers: one shared by several cels
// is one image.

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "editor/core/model/document.h"

namespace dad {

// Calls `f` with each cel's buffer, the document's and every part's.
template <class F>
void forEachCelImage(const Document& doc, F f) {
  const auto stack = [&](const LayerStack& s) {
    for (const auto& [key, cel] : s.cels)
      if (cel && cel->pixels) f(cel->pixels);
  };
  stack(doc);
  for (const ClipP& clip : doc.clips)
    if (clip) stack(*clip);
}

class ImagesLeft {
 public:
  explicit ImagesLeft(const Document& doc) { look(doc); }
  // Notes the buffers the document used at the last look and no longer uses. Noting
  // keeps no buffer alive: those nothing else holds are not counted.
  void look(const Document& doc);
  // After a look, the bytes of the noted buffers something still holds and the
  // document does not use; the notes start again.
  std::size_t take(const Document& doc);
  // Starts the notes again without counting them.
  void forget(const Document& doc);

 private:
  using Buffers = std::unordered_map<const Pixels*, std::weak_ptr<Pixels>>;
  Buffers seen_;
  Buffers left_;
};

}  // namespace dad
