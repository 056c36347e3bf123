#pragma once
// The drafts of live drags (a colour, an opacity, an outline). They are laid over a
// shallow copy of the document the views show, so the document itself changes only
// when a drag commits its op.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

// Each edits the copy it is given; an empty one is no draft.
using PaletteDraft = std::function<void(Palette&)>;
struct LayerDraft {
  std::string layerId;
  std::function<void(Layer&)> edit;
};
using LayerDrafts = std::vector<LayerDraft>;

struct ShownDrafts {
  PaletteDraft palette;
  LayerDrafts layers;
};

inline bool anyDraft(const ShownDrafts& drafts) { return drafts.palette || !drafts.layers.empty(); }

// The document with the drafts laid over copies of the records they change; nothing
// without a draft.
inline std::optional<Document> withDrafts(const Document& doc, const ShownDrafts& drafts) {
  if (!anyDraft(drafts)) return std::nullopt;
  Document shown = doc;
  if (drafts.palette && doc.palette) {
    shown.palette = std::make_shared<Palette>(*doc.palette);
    drafts.palette(*shown.palette);
  }
  for (const LayerDraft& draft : drafts.layers) {
    for (LayerP& layer : shown.layers) {
      if (layer->id != draft.layerId) continue;
      layer = std::make_shared<Layer>(*layer);
      draft.edit(*layer);
    }
  }
  return shown;
}

}  // namespace dad
