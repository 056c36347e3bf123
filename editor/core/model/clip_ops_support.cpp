/*
 * Finds free part names and frame spans, copies a part under fresh ids, and hashes and compares
 * pixel bytes. The copy first builds tables from old to new ids for all layers and frames, then
 * copies frames, layers and cels, because these records refer to one another and need the complete
 * tables.
 */
#include "editor/core/model/clip_ops_support.h"

#include <memory>
#include <unordered_map>

namespace dad {

namespace {

bool clipNameTaken(const Document& doc, const std::string& name) {
  for (const auto& clip : doc.clips)
    if (clip && clip->name == name) return true;
  return false;
}

using IdMap = std::unordered_map<std::string, std::string>;

// An id the table does not know stays as it is, so a reference to something outside the part
// survives the copy unchanged.
std::string mapped(const IdMap& ids, const std::string& id) {
  auto it = ids.find(id);
  return it == ids.end() ? id : it->second;
}

}  // namespace

std::string uniqueClipName(const Document& doc, const std::string& base) {
  if (!clipNameTaken(doc, base)) return base;
  // Counting starts at 2: with "Walk" and "Walk 2" taken the answer is "Walk 3". The list of parts
  // is finite, so a free number is found.
  for (std::size_t n = 2;; ++n) {
    std::string candidate = base + " " + std::to_string(n);
    if (!clipNameTaken(doc, candidate)) return candidate;
  }
}

std::optional<std::pair<int, int>> frameSpanIndices(const std::vector<FrameP>& frames,
                                                    const std::string& fromFrameId,
                                                    const std::string& toFrameId) {
  int a = frameIndexIn(frames, fromFrameId);
  int b = frameIndexIn(frames, toFrameId);
  if (a < 0 || b < 0) return std::nullopt;
  if (a > b) std::swap(a, b);
  return std::make_pair(a, b);
}

ClipP cloneClipContents(const Clip& clip, const std::string& name) {
  auto out = std::make_shared<Clip>();
  out->id = newId("clip");
  out->name = name;
  out->width = clip.width;
  out->height = clip.height;

  IdMap layerIds;
  for (const auto& l : clip.layers) layerIds.emplace(l->id, newId("layer"));
  IdMap frameIds;
  for (const auto& f : clip.frames) frameIds.emplace(f->id, newId("frame"));

  for (const auto& f : clip.frames) {
    auto frame = std::make_shared<Frame>(*f);
    frame->id = frameIds.at(f->id);
    if (frame->layerOrder)
      for (auto& id : *frame->layerOrder) id = mapped(layerIds, id);
    out->frames.push_back(frame);
  }
  for (const auto& l : clip.layers) {
    auto layer = std::make_shared<Layer>(*l);
    layer->id = layerIds.at(l->id);
    if (layer->parentId) layer->parentId = mapped(layerIds, *layer->parentId);
    // Only the frame ends are renamed here; the placement's clipId is kept, so the copy places the
    // same parts as the source.
    if (layer->placement) {
      layer->placement->fromFrameId = mapped(frameIds, layer->placement->fromFrameId);
      layer->placement->toFrameId = mapped(frameIds, layer->placement->toFrameId);
    }
    out->layers.push_back(layer);
  }
  struct Image {
    std::string imageId;
    PixelsPtr pixels;
  };
  std::unordered_map<std::string, Image> images;
  for (const auto& [key, cel] : clip.cels) {
    // Keyed by the old image id: the first cel of an image makes the new id and buffer, and later
    // cels with that id reuse both.
    auto& image = images[cel->imageId];
    if (!image.pixels) {
      image.imageId = newId("image");
      // The bytes are copied, so painting on the new part does not reach the source. Missing
      // pixels become an empty buffer, which also marks the image as done for the test above.
      image.pixels = std::make_shared<Pixels>(cel->pixels ? *cel->pixels : Pixels{});
    }
    std::string layerId = mapped(layerIds, cel->layerId);
    std::string frameId = mapped(frameIds, cel->frameId);
    out->cels.set(celKey(layerId, frameId),
                  std::make_shared<Cel>(Cel{layerId, frameId, image.imageId, image.pixels}));
  }
  return out;
}

std::uint32_t fnv1aBytes(const Pixels& bytes) {
  // The unsigned product wraps modulo 2^32, and an empty buffer answers this starting value.
  std::uint32_t h = 2166136261u;
  for (std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
  return h;
}

// Different bytes can have the same 32-bit hash, so a match of hashes has to be confirmed here.
bool sameBytes(const Pixels& a, const Pixels& b) { return a == b; }

}  // namespace dad
