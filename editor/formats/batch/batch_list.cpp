/*
 * Collects what a document offers for export into one JSON object. Each helper turns one of the
 * document's lists into an array in the document's own order, and `batchListEntry` puts them
 * together; nothing is changed or rendered.
 */
#include "editor/formats/batch/batch_list.h"

#include <nlohmann/json.hpp>

#include "editor/core/model/record_json.h"

namespace dad {
namespace {

using J = Json;

J recipesJson(const Document& doc) {
  // A document without saved recipes yields an empty array, so the key is still present.
  J out = J::array();
  if (doc.exports)
    for (const ExportRecipe& recipe : *doc.exports) out.push_back(exportRecipeJson(recipe));
  return out;
}

J tagNames(const Document& doc) {
  J out = J::array();
  for (const FrameTagP& tag : doc.tags) out.push_back(tag->name);
  return out;
}

// Part placements count as image layers; only groups are left out.
J imageLayerNames(const Document& doc) {
  J out = J::array();
  for (const LayerP& layer : doc.layers)
    if (layer->kind != LayerKind::Group) out.push_back(layer->name);
  return out;
}

J partsJson(const Document& doc) {
  J out = J::array();
  for (const ClipP& clip : doc.clips) {
    // An unset mode, or one other than "bake", is listed as "explode".
    const bool bake = clip->exportMode && *clip->exportMode == "bake";
    out.push_back(J{{"name", clip->name}, {"exportMode", bake ? "bake" : "explode"}});
  }
  return out;
}

}  // namespace

J batchListEntry(const std::string& file, const Document& doc) {
  J entry = J::object();
  entry["file"] = file;
  entry["recipes"] = recipesJson(doc);
  entry["tags"] = tagNames(doc);
  entry["layers"] = imageLayerNames(doc);
  if (!doc.clips.empty()) entry["parts"] = partsJson(doc);
  return entry;
}

}  // namespace dad
