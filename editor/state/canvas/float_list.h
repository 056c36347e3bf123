#pragma once
// The small windows that float over the editor's stage (document previews, reference
// images, terrain views), kept per tab in one list whose order is also the stacking
// order: the last record is drawn on top. Records are replaced, never changed in
// place; an operation on an unknown id, or on a record of a kind it does not handle,
// changes nothing and answers false.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "editor/formats/document/saved_floats.h"
#include "editor/state/canvas/view_orientation.h"
#include "editor/state/change_signal.h"
#include "editor/host/key_value_store.h"

namespace dad {

enum class FloatKind { Doc, Image, Terrain };

// A decoded picture: width x height x 4 bytes, straight alpha.
struct FloatImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};
using FloatImageP = std::shared_ptr<const FloatImage>;


// Fields of a placement to change; absent ones stay.
struct PlacementPatch {
  std::optional<double> x, y, scale, opacity;
  std::optional<bool> above, desaturate, visible;
};

struct ViewBox {
  double w = 0;
  double h = 0;
};

struct FloatWindow {
  std::string id;  // "float-N"
  FloatKind kind = FloatKind::Doc;
  std::string tabId;
  double x = 0;
  double y = 0;
  double zoom = 1;
  bool pinned = false;
  int rot = 0;
  bool flipH = false;
  bool flipV = false;
  bool tabOnly = false;
  // doc
  int frameIdx = 0;
  bool autoplay = false;
  std::optional<bool> sync;  // false: own frame; absent: follows the active frame
  std::optional<int> viewW, viewH;
  int panX = 0;
  int panY = 0;
  std::optional<std::string> variantId;
  std::optional<bool> tiled;
  // image
  std::string name;
  FloatImageP source;
  int width = 0;
  int height = 0;
  bool smooth = true;
  std::optional<PlacedImage> placed;
  bool fromAgent = false;
  // terrain
  std::string terrainId;

  ViewOrientation orientation() const { return {rot, flipH, flipV}; }
};

inline constexpr double kMinImageFloatZoom = 0.05;
inline constexpr double kMinTerrainFloatZoom = 0.5;

// The zoom of a terrain view of a w x h terrain.
double previewZoomFor(int w, int h);
// The default zoom of a document view; ew x eh is the size shown (three times a
// wrapping axis when tiled).
double docFloatZoomFor(int w, int h, std::optional<int> ew = std::nullopt, std::optional<int> eh = std::nullopt);
// A reference image fits about 320 pixels and is never enlarged.
double imageFloatZoomFor(int w, int h);
// The kind's zoom range.
double minFloatZoom(FloatKind kind);
double maxFloatZoom(FloatKind kind);

struct DocFloatSpec {
  std::string tabId;
  double x = 0;
  double y = 0;
  double zoom = 1;
  int frameIdx = 0;
  bool autoplay = false;
  bool tabOnly = false;
  std::optional<bool> sync;
  std::optional<ViewBox> view;
};
// A preview of the tab at a place and zoom, the rest as created.
inline DocFloatSpec docFloatAt(std::string tabId, double x, double y, double zoom) {
  DocFloatSpec spec;
  spec.tabId = std::move(tabId);
  spec.x = x;
  spec.y = y;
  spec.zoom = zoom;
  return spec;
}

class FloatList {
 public:
  const std::vector<FloatWindow>& records() const { return list_; }
  const FloatWindow* find(std::string_view id) const;
  // Raised by every change: views compare it to redraw only after one.
  std::uint64_t revision() const { return revision_; }
  // Fires after every change.
  ChangeSignal& changed() { return changed_; }

  // Each answers the new id.
  std::string addFloat(const DocFloatSpec& spec);
  std::string addImageFloat(const std::string& tabId, const std::string& name, FloatImageP image, double x,
                            double y, double zoom);
  // A tab's window for that terrain moves to the top unchanged.
  std::string addTerrainFloat(const std::string& tabId, const std::string& terrainId, double x, double y,
                              double zoom);
  bool pruneTerrainFloats(const std::string& tabId, const std::set<std::string>& terrainIds);
  // Drops every record whose tab is not in the set.
  bool pruneFloats(const std::set<std::string>& tabIds);
  // Copies with new ids, for the given tab; answers the new ids.
  std::vector<std::string> restoreFloats(const std::string& tabId, std::vector<FloatWindow> records);

  bool closeFloat(std::string_view id);
  bool moveFloat(std::string_view id, double x, double y);
  bool toggleFloatPin(std::string_view id);
  // Moves the record to the end of the list.
  bool focusFloat(std::string_view id);
  // Rounded to two decimals and kept in the kind's range; for a document view without
  // a box, a given view size fixes the box.
  bool setFloatZoom(std::string_view id, double zoom, std::optional<ViewBox> view = std::nullopt);
  bool resizeFloatBox(std::string_view id, double w, double h, std::optional<double> x = std::nullopt,
                      std::optional<double> y = std::nullopt);
  bool panFloat(std::string_view id, double x, double y);
  bool setFloatFrame(std::string_view id, int frame);
  bool setFloatSync(std::string_view id, bool on, std::optional<int> frame = std::nullopt);
  bool setFloatVariant(std::string_view id, std::optional<std::string> variantId);
  bool setFloatTiled(std::string_view id, bool on);
  bool setFloatTabOnly(std::string_view id, bool on);
  bool setFloatSmooth(std::string_view id, bool on);
  // Turns the view by d quarter turns as the user sees it (the other way while exactly
  // one mirror is set).
  bool rotateFloat(std::string_view id, int d);
  bool flipFloat(std::string_view id, char axis);  // 'h' or 'v'
  bool flipFloatDiag(std::string_view id, ViewDiagonal diagonal);
  bool resetFloatOrient(std::string_view id);

  // One image per tab lies under the canvas: the tab's other placed images lose their
  // placement, and those an agent placed go.
  bool placeFloat(std::string_view id, const PlacedImage& placement);
  bool unplaceFloat(std::string_view id);
  bool patchPlacement(std::string_view id, const PlacementPatch& patch);
  // An agent's reference: a new image record at (0, 16), zoom 1, placed.
  std::string placeReference(const std::string& tabId, const std::string& name, FloatImageP image,
                             const PlacedImage& placement);
  bool clearReference(const std::string& tabId);

 private:
  template <class Edit>
  bool edit(std::string_view id, Edit&& change);
  std::string append(FloatWindow record);
  void unplaceOthers(const std::string& tabId, std::string_view keepId);
  void bump() {
    ++revision_;
    changed_.notify();
  }

  std::vector<FloatWindow> list_;
  std::uint64_t revision_ = 0;
  ChangeSignal changed_;
};

// ---- the preview window's last place -------------------------------------------------------

inline constexpr std::string_view kPreviewGeometryKey = "quv.preview.lastGeometry";

struct PreviewGeometry {
  double x = 0;
  double y = 0;
  double zoom = 1;
  std::optional<double> viewW, viewH;
  friend bool operator==(const PreviewGeometry&, const PreviewGeometry&) = default;
};

// Nothing for missing or unusable text.
std::optional<PreviewGeometry> parsePreviewGeometry(std::string_view text);
std::optional<PreviewGeometry> loadPreviewGeometry(const KeyValueStore& store);
void savePreviewGeometry(KeyValueStore& store, const PreviewGeometry& geometry);
// At least 48 pixels of the window stay inside the stage horizontally and its title
// bar vertically.
bool isGeometryOnScreen(const PreviewGeometry& geometry, double stageW, double stageH, double windowW);

}  // namespace dad
