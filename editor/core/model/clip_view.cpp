/*
 * Turns a part into a document and a document into a part, and boils the contents of all parts
 * down to a short text for comparison. Making a part gives fresh ids to the parts it reaches and
 * rewrites the placements to match. The fingerprint feeds ids, sizes, settings and pixels through
 * one running hash, so it depends on the order of the parts as well as on what they hold.
 */
#include "editor/core/model/clip_view.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/core/values/json_text.h"
#include "editor/core/model/parts_graph.h"

namespace dad {

std::optional<Document> clipView(const Document& doc, const std::string& clipId) {
  for (const auto& clip : doc.clips) {
    if (clip->id != clipId) continue;
    // Fields not assigned below keep their defaults. The layer and frame lists are copied as
    // pointers, so editing a record through the view edits the part's own record.
    Document view;
    view.width = clip->width;
    view.height = clip->height;
    view.palette = doc.palette;
    view.layers = clip->layers;
    view.frames = clip->frames;
    view.cels = clip->cels;
    view.deformers = doc.deformers;
    view.ramps = doc.ramps;
    view.clips = doc.clips;
    return view;
  }
  return std::nullopt;
}

namespace {

std::vector<LayerP> layersPointingAt(const std::vector<LayerP>& layers,
                                     const std::unordered_map<std::string, std::string>& freshIds) {
  // The layers are cloned first so that new clip ids are not written into the source's records. A
  // placement whose part is not in the table keeps its id.
  auto out = cloneLayers(layers);
  for (auto& l : out) {
    if (!l->placement) continue;
    auto it = freshIds.find(l->placement->clipId);
    if (it != freshIds.end()) l->placement->clipId = it->second;
  }
  return out;
}

}  // namespace

ClipFromDocument makeClipFromDocument(const Document& doc, const std::string& name) {
  auto reached = reachableClips(doc, doc.layers);
  std::unordered_map<std::string, std::string> freshIds;
  // All fresh ids exist before any layer is rewritten, because the reached parts may place one
  // another.
  for (const auto& c : reached) freshIds.emplace(c->id, newId("clip"));

  ClipFromDocument out;
  out.clip = std::make_shared<Clip>();
  out.clip->id = newId("clip");
  out.clip->name = name;
  out.clip->width = doc.width;
  out.clip->height = doc.height;
  out.clip->frames = doc.frames;
  out.clip->layers = layersPointingAt(doc.layers, freshIds);
  out.clip->cels = doc.cels;
  for (const auto& c : reached) {
    // The copy starts out sharing everything with the source part; only its id and its layers are
    // then replaced.
    auto dep = std::make_shared<Clip>(*c);
    dep->id = freshIds.at(c->id);
    dep->layers = layersPointingAt(c->layers, freshIds);
    out.dependencies.push_back(dep);
  }
  return out;
}

namespace {

struct Fnv1a {
  std::uint32_t h = 2166136261u;
  void byte(std::uint8_t b) { h = (h ^ b) * 16777619u; }
  void unit(char16_t u) {
    // A code unit goes in as one value, as text hashing by code unit does.
    h = (h ^ static_cast<std::uint32_t>(u)) * 16777619u;
  }
  void text(std::string_view s) {
    // Hashed by UTF-16 code unit, not by UTF-8 byte, so the text is converted first.
    for (char16_t u : toUtf16(s)) unit(u);
    // The closing separator keeps neighbouring fields apart: "ab" then "c" hashes differently from
    // "a" then "bc".
    unit(u'\x1f');
  }
  void number(double v) { text(jsNumberToString(v)); }
  void flag(bool v) { text(v ? "true" : "false"); }
};

std::string base36(std::uint32_t v) {
  static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out;
  // Digits come out lowest first, so each goes in at the front: 71 gives z, then 1, so "1z". The
  // loop runs at least once, which makes 0 come out as "0".
  do {
    out.insert(out.begin(), digits[v % 36]);
    v /= 36;
  } while (v);
  return out;
}

Json pathJson(const TweenPath& p) {
  Json points = Json::array();
  for (const auto& pt : p.points) points.push_back({{"x", pt.x}, {"y", pt.y}});
  return {{"points", points}, {"smooth", p.smooth}, {"closed", p.closed}};
}


std::string outlineText(const LayerOutline& o) {
  return jsonText(Json{{"color", o.color}, {"width", o.width}, {"shape", o.shape}, {"place", o.place}});
}

const char* kindText(LayerKind k) {
  switch (k) {
    case LayerKind::Group: return "group";
    case LayerKind::Clip: return "clip";
    case LayerKind::Image: break;
  }
  return "";
}

// The order of fields and the separators are part of the result, so changing either changes the
// fingerprints. The names of the part and its layers are not hashed, so renaming them leaves the
// fingerprint as it was.
void hashClip(Fnv1a& h, const Clip& c) {
  h.text(c.id);
  h.number(c.width);
  h.number(c.height);
  for (const auto& f : c.frames) {
    h.text(f->id);
    h.number(f->durationMs);
    std::string order;
    // A frame without an order and one with an empty order hash alike; the ids a and b are written
    // as "a,b".
    if (f->layerOrder)
      for (std::size_t i = 0; i < f->layerOrder->size(); ++i) order += (i ? "," : "") + (*f->layerOrder)[i];
    h.text(order);
  }
  for (const auto& l : c.layers) {
    h.text(l->id);
    h.flag(l->visible);
    h.number(l->opacity);
    h.text(kindText(l->kind));
    h.text(l->parentId.value_or(""));
    h.flag(l->clipped);
    h.text(l->outline ? outlineText(*l->outline) : "");
    h.text(l->placement ? placementText(*l->placement) : "");
  }
  for (const auto& [key, cel] : c.cels) {
    h.text(key);
    if (cel->pixels)
      for (auto b : *cel->pixels) h.byte(b);
    // Written even when the cel has no pixels, so the next key does not run into this cel's bytes.
    h.unit(u'\x1f');
  }
}

}  // namespace

std::string placementText(const Placement& p) {
  Json j = {{"clipId", p.clipId}, {"fromFrameId", p.fromFrameId}, {"toFrameId", p.toFrameId},
            {"phase", p.phase}};
  // A missing repeat is written out as "loop", while a missing path leaves its key out.
  if (p.repeat) j["repeat"] = *p.repeat;
  else j["repeat"] = "loop";
  j["x"] = p.x;
  j["y"] = p.y;
  if (p.path) j["path"] = pathJson(*p.path);
  j["easing"] = p.easing;
  return jsonText(j);
}

std::string clipsFingerprint(const Document& doc) {
  if (doc.clips.empty()) return "";
  Fnv1a h;
  // One hash state runs through all the parts, so swapping two parts normally changes the answer.
  for (const auto& c : doc.clips) hashClip(h, *c);
  return base36(h.h);
}

}  // namespace dad
