#pragma once
// The reference windows a tab saves beside its document (the file's last key,
// `floats`): a second view of the document, a reference image, or a terrain view.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/values/json.h"

namespace dad {

struct PlacedImage {
  double x = 0;
  double y = 0;
  double scale = 1;
  double opacity = 0.5;
  bool above = false;
  bool desaturate = false;
  bool visible = true;
  friend bool operator==(const PlacedImage&, const PlacedImage&) = default;
};

struct SavedFloat {
  std::string kind;  // doc | image | terrain
  double x = 0;
  double y = 0;
  double zoom = 1;
  bool pinned = false;
  int rot = 0;
  bool flipH = false;
  bool flipV = false;
  bool tabOnly = true;
  // doc
  int frameIdx = 0;
  std::optional<double> viewW, viewH;
  double panX = 0, panY = 0;
  std::optional<std::optional<std::string>> variantId;  // set: an id, or null
  std::optional<bool> tiled;
  bool sync = true;
  // image
  std::string name;
  bool smooth = true;
  std::string png;  // base64 of the PNG file
  std::optional<PlacedImage> placed;
  // terrain: the position of its terrain in the document's list
  int terrain = 0;
  friend bool operator==(const SavedFloat&, const SavedFloat&) = default;
};

// The `floats` array of a parsed file, repaired; none when absent.
std::vector<SavedFloat> readFloats(const Json& file);
// The records in file form. Terrain windows whose position is not below
// `terrainCount` are left out.
Json savedFloatsJson(const std::vector<SavedFloat>& floats, int terrainCount);

}  // namespace dad
