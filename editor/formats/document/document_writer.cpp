// The document file writer: positions instead of ids for frames, layers and images,
// linked cels as one image, and only the keys whose condition holds.

#include <algorithm>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "editor/core/values/base64.h"
#include "editor/core/colour/color.h"
#include "editor/core/values/json_text.h"
#include "editor/core/colour/palette.h"
#include "editor/core/model/selection_mask.h"
#include "editor/formats/document/document_file.h"
#include "editor/core/model/record_json.h"

namespace dad {

namespace {

using J = FileJson;

using Positions = std::unordered_map<std::string, int>;

// If two frames share an id, `emplace` keeps the first one's position.
Positions framePositions(const std::vector<FrameP>& frames) {
  Positions out;
  for (std::size_t i = 0; i < frames.size(); ++i) out.emplace(frames[i]->id, static_cast<int>(i));
  return out;
}

// Nothing for an unknown id, which callers take as the sign to leave out the record or the part
// that refers to it.
std::optional<int> positionOf(const Positions& positions, const std::string& id) {
  auto it = positions.find(id);
  if (it == positions.end()) return std::nullopt;
  return it->second;
}

// ---- palette -------------------------------------------------------------------------------

void writePalette(J& out, const Palette& palette) {
  // The colour count sets the length of the names, the positions and each variant's colours:
  // shorter lists are filled up with null and longer ones cut, so an index means the same colour
  // in all of them.
  const std::size_t n = palette.colors.size();
  J colors = J::array();
  for (Color c : palette.colors) colors.push_back(formatColor(c));
  out["palette"] = std::move(colors);

  if (palette.names) {
    J names = J::array();
    // The key is written only if some colour has a non-empty name. Three colours of which the
    // second is called "red" give `[null, "red", null]`; three unnamed ones give no key.
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
      const auto* name = i < palette.names->size() ? &(*palette.names)[i] : nullptr;
      if (name && *name && !(*name)->empty()) {
        names.push_back(**name);
        any = true;
      } else {
        names.push_back(nullptr);
      }
    }
    if (any) out["paletteNames"] = std::move(names);
  }
  if (palette.positions) {
    J positions = J::array();
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
      const auto* cell = i < palette.positions->size() ? &(*palette.positions)[i] : nullptr;
      if (cell && *cell) {
        positions.push_back(J{{"x", (*cell)->x}, {"y", (*cell)->y}});
        any = true;
      } else {
        positions.push_back(nullptr);
      }
    }
    if (any) out["palettePositions"] = std::move(positions);
  }
  if (palette.gridCols) out["paletteGridCols"] = *palette.gridCols;
  if (palette.gridRows) out["paletteGridRows"] = *palette.gridRows;
  if (palette.variants && !palette.variants->empty()) {
    J variants = J::array();
    for (const PaletteVariant& v : *palette.variants) {
      J colorsOut = J::array();
      for (std::size_t i = 0; i < n; ++i) {
        const auto* c = i < v.colors.size() ? &v.colors[i] : nullptr;
        // Entry 0 is null whatever the variant holds there, as is an entry the variant does not
        // set.
        if (i == 0 || !c || !*c) colorsOut.push_back(nullptr);
        else colorsOut.push_back(formatColor(**c));
      }
      variants.push_back(J{{"id", v.id}, {"name", v.name}, {"colors", std::move(colorsOut)}});
    }
    out["paletteVariants"] = std::move(variants);
  }
  // An id that matches none of the palette's variants is left out, so the file does not point at a
  // missing one.
  if (palette.activeVariantId && findVariant(palette, *palette.activeVariantId))
    out["paletteActiveVariant"] = *palette.activeVariantId;
}

// ---- frames, layers, cels ----------------------------------------------------------------------

J framesJson(const std::vector<FrameP>& frames) {
  J out = J::array();
  for (const FrameP& f : frames) {
    J frame{{"durationMs", f->durationMs}};
    if (f->layerOrder) frame["layerOrder"] = *f->layerOrder;
    out.push_back(std::move(frame));
  }
  return out;
}

// Both end frames must be among the given ones, those of the timeline that holds the layer. If
// either is gone there is no placement at all, rather than one with half a range.
std::optional<J> placementJson(const Placement& p, const Positions& frames) {
  auto from = positionOf(frames, p.fromFrameId);
  auto to = positionOf(frames, p.toFrameId);
  if (!from || !to) return std::nullopt;
  J out{{"clipId", p.clipId}, {"from", *from}, {"to", *to}, {"phase", p.phase}};
  // The key is written either way, with "loop" standing for a placement that sets no repeat.
  if (p.repeat) out["repeat"] = *p.repeat;
  else out["repeat"] = "loop";
  out["x"] = p.x;
  out["y"] = p.y;
  if (p.path) out["path"] = tweenPathJson(*p.path);
  out["easing"] = p.easing;
  return out;
}

J layersJson(const std::vector<LayerP>& layers, const Positions& frames) {
  J out = J::array();
  for (const LayerP& layer : layers) {
    const Layer& l = *layer;
    // Layers keep their ids in the file, since parents, tweens and terrains name them by id; cels
    // use the layer's position in this list instead.
    J rec{{"id", l.id}, {"name", l.name}, {"visible", l.visible}, {"opacity", l.opacity}};
    if (l.kind == LayerKind::Group) {
      rec["kind"] = "group";
    } else if (l.kind == LayerKind::Clip && l.placement) {
      // `kind` is set only along with a placement that could be written. A clip layer whose frames
      // are gone is therefore stored without either key, like a plain layer.
      if (auto placement = placementJson(*l.placement, frames)) {
        rec["kind"] = "clip";
        rec["placement"] = std::move(*placement);
      }
    }
    if (l.parentId) rec["parentId"] = *l.parentId;
    // The flags from here on are written only when true, so a missing key means false.
    if (l.collapsed) rec["collapsed"] = true;
    if (l.label) rec["label"] = *l.label;
    if (l.locked) rec["locked"] = true;
    if (l.alphaLocked) rec["alphaLocked"] = true;
    if (l.clipped) rec["clipped"] = true;
    if (l.outline) rec["outline"] = outlineJson(*l.outline);
    out.push_back(std::move(rec));
  }
  return out;
}

// `images` numbered by first use over the cels in the order they are held.
// With `images` given, the images are collected there and `images` is written empty,
// for the text writer to fill in without copying them through the tree.
void writeCels(J& out, const std::vector<LayerP>& layers, const Positions& frames, const CelMap& cels,
               std::vector<const Pixels*>* collected = nullptr) {
  Positions layerPositions;
  for (std::size_t i = 0; i < layers.size(); ++i)
    layerPositions.emplace(layers[i]->id, static_cast<int>(i));
  Positions imagePositions;
  J images = J::array();
  J celsOut = J::array();
  for (const auto& [key, cel] : cels) {
    auto layer = positionOf(layerPositions, cel->layerId);
    auto frame = positionOf(frames, cel->frameId);
    // Skipped before its image is numbered, so an image used only by cels without a layer or frame
    // does not get into the file.
    if (!layer || !frame) continue;
    // The number the image gets if it is new. It must come from the list that is really filled,
    // because with `collected` given `images` stays empty.
    const int next = static_cast<int>(collected ? collected->size() : images.size());
    // `emplace` leaves a known image's number alone, which is how linked cels share one. Cels with
    // images a, b, a store two images and the numbers 0, 1, 0.
    auto [it, fresh] = imagePositions.emplace(cel->imageId, next);
    // A null pointer is collected too: it holds the slot, so later numbers stay right, and comes
    // out as an empty string as in the branch below. The pointers are borrowed from the cels,
    // which must outlive the list.
    if (fresh && collected) collected->push_back(cel->pixels.get());
    else if (fresh) images.push_back(cel->pixels ? base64Encode(*cel->pixels) : std::string());
    celsOut.push_back(J{{"layer", *layer}, {"frame", *frame}, {"image", it->second}});
  }
  out["images"] = std::move(images);
  out["cels"] = std::move(celsOut);
}

// ---- animation -------------------------------------------------------------------------------

void writeTweens(J& out, const Document& doc, const Positions& frames) {
  // One kind of span per list. The branches below are tried in the order path, wave, params, so a
  // span lands in at most one list, and one with none of the three is not written.
  J deformerSpans = J::array(), pathSpans = J::array(), waveSpans = J::array();
  for (const TweenSpanP& span : doc.tweens) {
    auto from = positionOf(frames, span->fromFrameId);
    auto to = positionOf(frames, span->toFrameId);
    // A span needs both its end frames and its layer; the check comes first so that no half record
    // is started.
    if (!from || !to || !findLayer(doc, span->layerId)) continue;
    J rec{{"layerId", span->layerId}, {"from", *from}, {"to", *to}};
    if (span->path) {
      rec["path"] = tweenPathJson(*span->path);
      rec["easing"] = span->easing;
      if (span->loop) {
        auto loopFrom = positionOf(frames, span->loop->fromFrameId);
        auto loopTo = positionOf(frames, span->loop->toFrameId);
        // A loop whose frames are gone is dropped on its own, and the span is still written
        // without it.
        if (loopFrom && loopTo)
          rec["loop"] = J{{"from", *loopFrom}, {"to", *loopTo}, {"phase", span->loop->phase}};
      }
      pathSpans.push_back(std::move(rec));
    } else if (span->wave) {
      rec["wave"] = waveJson(*span->wave);
      rec["easing"] = span->easing;
      waveSpans.push_back(std::move(rec));
    } else if (span->params) {
      rec["params"] = deformerParamsJson(*span->params);
      rec["easing"] = span->easing;
      deformerSpans.push_back(std::move(rec));
    }
  }
  // Lists that stayed empty, perhaps because their spans were dropped above, leave no key.
  if (!deformerSpans.empty()) out["tweens"] = std::move(deformerSpans);
  if (!pathSpans.empty()) out["pathTweens"] = std::move(pathSpans);
  if (!waveSpans.empty()) out["waveTweens"] = std::move(waveSpans);
}

void writeTags(J& out, const Document& doc, const Positions& frames) {
  J tags = J::array();
  for (const FrameTagP& tag : doc.tags) {
    auto from = positionOf(frames, tag->fromFrameId);
    auto to = positionOf(frames, tag->toFrameId);
    // A tag that has lost either end frame is left out whole.
    if (!from || !to) continue;
    tags.push_back(J{{"name", tag->name},
                     {"from", *from},
                     {"to", *to},
                     {"direction", tag->direction},
                     {"color", tag->color}});
  }
  if (!tags.empty()) out["tags"] = std::move(tags);
}

// ---- other records ---------------------------------------------------------------------------------

J rampsJson(const std::vector<Ramp>& ramps) {
  J out = J::array();
  for (const Ramp& r : ramps) {
    J rec{{"name", r.name}, {"indices", r.indices}};
    if (r.cycle)
      rec["cycle"] = J{{"stepMs", r.cycle->stepMs},
                       {"direction", r.cycle->direction},
                       {"enabled", r.cycle->enabled}};
    out.push_back(std::move(rec));
  }
  return out;
}

J slicesJson(const std::vector<Slice>& slices) {
  J out = J::array();
  for (const Slice& s : slices) {
    J rec{{"name", s.name}, {"x", s.x}, {"y", s.y}, {"w", s.w}, {"h", s.h}};
    // Written only for a slice that is not exported, so a missing key means it is.
    if (!s.exported) rec["export"] = false;
    out.push_back(std::move(rec));
  }
  return out;
}

J selectionsJson(const std::vector<SavedSelection>& selections) {
  J out = J::array();
  for (const SavedSelection& s : selections)
    out.push_back(J{{"name", s.name}, {"rle", encodeMaskRle(s.mask)}});
  return out;
}

J terrainsJson(const std::vector<Terrain>& terrains) {
  J out = J::array();
  for (const Terrain& t : terrains)
    out.push_back(J{{"name", t.name},
                    {"tile", t.tile},
                    {"baseLayerId", t.baseLayerId},
                    {"baseX", t.baseX},
                    {"baseY", t.baseY},
                    {"cols", t.cols},
                    {"rows", t.rows},
                    {"cells", base64Encode(t.cells)}});
  return out;
}

J deformersJson(const std::vector<Deformer>& deformers) {
  J out = J::array();
  for (const Deformer& d : deformers)
    out.push_back(J{{"id", d.id}, {"name", d.name}, {"params", deformerParamsJson(d.params)}});
  return out;
}

J clipJson(const Clip& clip) {
  // A clip has its own timeline, so positions in its layers and cels count from the clip's first
  // frame and not the document's.
  Positions frames = framePositions(clip.frames);
  J out{{"id", clip.id}, {"name", clip.name}, {"width", clip.width}, {"height", clip.height}};
  out["frames"] = framesJson(clip.frames);
  out["layers"] = layersJson(clip.layers, frames);
  // No collector is passed, so a clip's images are encoded into the tree here; only the document's
  // own are spliced in later.
  writeCels(out, clip.layers, frames, clip.cels);
  // Any mode other than "bake" is left out of the file.
  if (clip.exportMode && *clip.exportMode == "bake") out["exportMode"] = "bake";
  return out;
}


FileJson fileObject(const Document& doc, std::vector<const Pixels*>* collected) {
  Positions frames = framePositions(doc.frames);
  J out = J::object();
  // The version depends on the content: a document without clips is written as 4, and the first
  // clip makes it 6.
  out["version"] = doc.clips.empty() ? 4 : 6;
  out["width"] = doc.width;
  out["height"] = doc.height;
  out["meta"] = metaJson(doc.meta);
  writePalette(out, doc.palette ? *doc.palette : emptyPalette());
  out["frames"] = framesJson(doc.frames);
  out["layers"] = layersJson(doc.layers, frames);
  // `collected` goes to this call alone. When it is null, the images end up in the tree as base64
  // text.
  writeCels(out, doc.layers, frames, doc.cels, collected);
  // Written even when empty, unlike ramps, slices and the other lists below, whose keys appear
  // only when they have entries.
  out["deformers"] = deformersJson(doc.deformers);
  writeTweens(out, doc, frames);
  writeTags(out, doc, frames);
  if (!doc.ramps.empty()) out["ramps"] = rampsJson(doc.ramps);
  if (!doc.slices.empty()) out["slices"] = slicesJson(doc.slices);
  if (!doc.selections.empty()) out["selections"] = selectionsJson(doc.selections);
  if (!doc.terrains.empty()) out["terrains"] = terrainsJson(doc.terrains);
  if (doc.symmetry)
    out["symmetry"] =
        J{{"ax2", doc.symmetry->ax2}, {"by2", doc.symmetry->by2}, {"mirrors", doc.symmetry->mirrors}};
  if (doc.tile) out["tile"] = *doc.tile;
  if (doc.agent)
    out["agent"] = J{{"ops", doc.agent->ops}, {"firstAt", doc.agent->firstAt}, {"lastAt", doc.agent->lastAt}};
  if (doc.exports && !doc.exports->empty()) {
    J recipes = J::array();
    for (const ExportRecipe& r : *doc.exports) recipes.push_back(exportRecipeJson(r));
    out["exports"] = std::move(recipes);
  }
  if (!doc.clips.empty()) {
    J clips = J::array();
    for (const ClipP& c : doc.clips) clips.push_back(clipJson(*c));
    out["clips"] = std::move(clips);
  }
  return out;
}


// The document's own images are spliced into the text in place of the empty list the
// tree holds, straight from the pixel buffers.
// The document's own images go into the text in place of the empty list the tree
// holds, straight from the pixel buffers, one buffer-full at a time.
void emitWithImages(const std::string& text, const std::vector<const Pixels*>& images,
                    const DocumentTextSink& sink) {
  // Must match the layout of `jsonTextPretty` to the character. The line break and exactly two
  // spaces pick the top object's key: a clip's `images` is indented further, and a line break
  // within a string value is escaped in JSON.
  static const std::string kEmpty = "\n  \"images\": []";
  const std::size_t at = text.find(kEmpty);
  // With no images the empty list is already what the file should say.
  if (images.empty() || at == std::string::npos) {
    sink(text);
    return;
  }
  // The buffer is passed on once it holds 1 MiB, so a large document is not built up a second time
  // as text. The spare 64 bytes leave room for quotes and separators.
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::string buffer;
  buffer.reserve(kChunk + 64);
  // The buffer is reused after each call, so a sink must have dealt with the bytes by the time it
  // returns.
  auto flush = [&] {
    sink(buffer);
    buffer.clear();
  };
  // One character short of the match, so this piece ends with the `[`. The closing bracket is
  // written after the images, and the last piece starts behind the original one.
  sink(std::string_view(text).substr(0, at + kEmpty.size() - 1));
  for (std::size_t i = 0; i < images.size(); ++i) {
    buffer += i == 0 ? "\n    \"" : ",\n    \"";
    const Pixels* p = images[i];
    // Whole groups of three bytes per piece, so the pieces join into one encoding.
    for (std::size_t off = 0; p && off < p->size();) {
      // 786432 bytes at most, which make 1048576 characters, a full buffer. An image of 2000000
      // bytes goes in pieces of 786432, 786432 and 427136, and only the last can need padding.
      const std::size_t n = std::min(p->size() - off, kChunk / 4 * 3);
      appendBase64(buffer, p->data() + off, n);
      off += n;
      // Checked after each piece of pixels, so small images gather in the buffer and share one
      // call of the sink.
      if (buffer.size() >= kChunk) flush();
    }
    buffer += '"';
  }
  buffer += "\n  ]";
  // What is left must go out before the rest of the text, or the list's end would follow the
  // fields behind it.
  flush();
  sink(std::string_view(text).substr(at + kEmpty.size()));
}

}  // namespace

// The complete tree, with all images as base64 text inside it; `writeDocumentText` avoids holding
// that.
FileJson serializeDocument(const Document& doc) { return fileObject(doc, nullptr); }

std::string documentFileText(const FileJson& file) { return jsonTextPretty(file); }

void writeDocumentText(const Document& doc, const DocumentTextSink& sink) {
  std::vector<const Pixels*> images;
  // The tree's own list is empty and `images` points at the document's pixels, so `doc` must stay
  // unchanged until the last piece is out.
  FileJson file = fileObject(doc, &images);
  emitWithImages(jsonTextPretty(file), images, sink);
}

std::string documentFileText(const Document& doc) {
  std::vector<const Pixels*> images;
  const std::string text = jsonTextPretty(fileObject(doc, &images));
  std::size_t size = text.size();
  // Base64 turns each started group of three bytes into four characters, so 4 bytes take 8. The
  // other 8 are an image's two quotes, comma, line break and four spaces. Reserving the sum up
  // front spares the string from growing, and copying itself, while the images are appended.
  for (const Pixels* p : images) size += (p ? p->size() + 2 : 0) / 3 * 4 + 8;
  std::string out;
  out.reserve(size + 16);
  emitWithImages(text, images, [&](std::string_view piece) { out.append(piece); });
  return out;
}

std::string bytesToBase64(const Pixels& bytes) { return base64Encode(bytes); }

}  // namespace dad
