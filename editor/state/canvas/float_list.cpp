/*
 * Keeps the floating windows as records in one ordered list, and also works out starting zooms and
 * the stored preview place. New records go through append, which gives them an id; the setters go
 * through edit, which works on a copy and swaps it in; removals and reordering act on the list
 * directly. Each route ends in bump, which raises the revision and fires the signal, so a call
 * that changes nothing has to return before it.
 */
#include "editor/state/canvas/float_list.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/core/values/json_text.h"

namespace dad {

namespace {

int counter = 0;  // float ids run through the whole program

int boxSide(double v) { return std::max(32, static_cast<int>(jsRound(v))); }

int floorPositive(double v) { return static_cast<int>(std::floor(v)); }

}  // namespace

double previewZoomFor(int w, int h) {
  // The longer side decides: 100 x 50 gives 384 / 100 = 3.84, so 3. The 1 inside the inner max
  // keeps an empty terrain from dividing by zero.
  const int zoom = std::max(1, std::min(8, floorPositive(384.0 / std::max({1, w, h}))));
  return zoom == 0 ? 1 : zoom;
}

double docFloatZoomFor(int w, int h, std::optional<int> ew, std::optional<int> eh) {
  const int shownW = ew.value_or(w);
  const int shownH = eh.value_or(h);
  // The smaller of two fits wins, the plain size into 256 and the shown size into 512. A 64 x 64
  // document gives 4 and 8, so 4; tiled both ways it shows 192 x 192, and 512 / 192 brings it down
  // to 2.
  const int fit = std::min(floorPositive(256.0 / std::max({1, w, h})), floorPositive(512.0 / std::max({1, shownW, shownH})));
  return fit == 0 ? 1 : std::max(1, std::min(20, fit));
}

double imageFloatZoomFor(int w, int h) {
  return std::max(kMinImageFloatZoom, std::min(1.0, jsRound(320.0 / std::max({1, w, h}) * 100) / 100));
}

double minFloatZoom(FloatKind kind) {
  switch (kind) {
    case FloatKind::Doc: return 1;
    case FloatKind::Image: return kMinImageFloatZoom;
    case FloatKind::Terrain: return kMinTerrainFloatZoom;
  }
  return 1;
}

double maxFloatZoom(FloatKind kind) { return kind == FloatKind::Doc ? 20 : 8; }

const FloatWindow* FloatList::find(std::string_view id) const {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const FloatWindow& f) { return f.id == id; });
  return it == list_.end() ? nullptr : &*it;
}

std::string FloatList::append(FloatWindow record) {
  // An id the record came with is overwritten, so restored records cannot clash with windows still
  // open in this list or another.
  record.id = "float-" + std::to_string(++counter);
  std::string id = record.id;
  list_.push_back(std::move(record));
  bump();
  return id;
}

// The change edits a copy, which replaces the record when it answers true.
template <class Edit>
bool FloatList::edit(std::string_view id, Edit&& change) {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const FloatWindow& f) { return f.id == id; });
  if (it == list_.end()) return false;
  FloatWindow copy = *it;
  // A refusal leaves the record, the revision and the signal alone. An accepted change bumps even
  // when the new values equal the old ones.
  if (!change(copy)) return false;
  *it = std::move(copy);
  bump();
  return true;
}

std::string FloatList::addFloat(const DocFloatSpec& spec) {
  FloatWindow f;
  f.kind = FloatKind::Doc;
  f.tabId = spec.tabId;
  f.x = spec.x;
  f.y = spec.y;
  f.zoom = spec.zoom;
  f.frameIdx = spec.frameIdx;
  f.autoplay = spec.autoplay;
  f.tabOnly = spec.tabOnly;
  // Only an explicit false is stored; true and absent both leave sync absent, which means
  // following the active frame.
  if (spec.sync == false) f.sync = false;
  if (spec.view) {
    f.viewW = boxSide(spec.view->w);
    f.viewH = boxSide(spec.view->h);
  }
  return append(std::move(f));
}

std::string FloatList::addImageFloat(const std::string& tabId, const std::string& name, FloatImageP image,
                                     double x, double y, double zoom) {
  FloatWindow f;
  f.kind = FloatKind::Image;
  f.tabId = tabId;
  f.name = name;
  // The size must be read before the pointer is moved into source; without an image it is 0 x 0.
  f.width = image ? image->width : 0;
  f.height = image ? image->height : 0;
  f.source = std::move(image);
  f.x = x;
  f.y = y;
  f.zoom = zoom;
  f.tabOnly = true;
  return append(std::move(f));
}

std::string FloatList::addTerrainFloat(const std::string& tabId, const std::string& terrainId, double x, double y,
                                       double zoom) {
  for (const FloatWindow& f : list_)
    if (f.kind == FloatKind::Terrain && f.tabId == tabId && f.terrainId == terrainId) {
      // The id is copied because focusFloat can rotate the list, after which f refers to another
      // record. The x, y and zoom passed in are ignored for an existing window.
      const std::string id = f.id;
      focusFloat(id);
      return id;
    }
  FloatWindow f;
  f.kind = FloatKind::Terrain;
  f.tabId = tabId;
  f.terrainId = terrainId;
  f.x = x;
  f.y = y;
  f.zoom = zoom;
  f.tabOnly = true;
  return append(std::move(f));
}

// Other kinds and other tabs are kept. An empty set closes all the tab's terrain windows, with a
// single bump.
bool FloatList::pruneTerrainFloats(const std::string& tabId, const std::set<std::string>& terrainIds) {
  const auto gone = std::erase_if(list_, [&](const FloatWindow& f) {
    return f.kind == FloatKind::Terrain && f.tabId == tabId && !terrainIds.count(f.terrainId);
  });
  if (gone) bump();
  return gone > 0;
}

bool FloatList::pruneFloats(const std::set<std::string>& tabIds) {
  const auto gone = std::erase_if(list_, [&](const FloatWindow& f) { return !tabIds.count(f.tabId); });
  if (gone) bump();
  return gone > 0;
}

std::vector<std::string> FloatList::restoreFloats(const std::string& tabId, std::vector<FloatWindow> records) {
  std::vector<std::string> ids;
  for (FloatWindow& f : records) {
    f.tabId = tabId;
    // Appending in order keeps the records' stacking among themselves and puts them above the
    // windows already there; each one bumps.
    ids.push_back(append(std::move(f)));
  }
  return ids;
}

bool FloatList::closeFloat(std::string_view id) {
  const auto gone = std::erase_if(list_, [&](const FloatWindow& f) { return f.id == id; });
  if (gone) bump();
  return gone > 0;
}

bool FloatList::moveFloat(std::string_view id, double x, double y) {
  return edit(id, [&](FloatWindow& f) {
    f.x = x;
    f.y = y;
    return true;
  });
}

bool FloatList::toggleFloatPin(std::string_view id) {
  return edit(id, [](FloatWindow& f) {
    f.pinned = !f.pinned;
    return true;
  });
}

// With A, B, C, D, focusing B gives A, C, D, B. A window already on top answers false without a
// bump.
bool FloatList::focusFloat(std::string_view id) {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const FloatWindow& f) { return f.id == id; });
  if (it == list_.end() || std::next(it) == list_.end()) return false;
  std::rotate(it, std::next(it), list_.end());
  bump();
  return true;
}

bool FloatList::setFloatZoom(std::string_view id, double zoom, std::optional<ViewBox> view) {
  return edit(id, [&](FloatWindow& f) {
    // The range is applied after rounding, so it holds for the stored value: 2.346 becomes 2.35,
    // and 0.01 on an image becomes 0.05.
    f.zoom = std::clamp(jsRound(zoom * 100) / 100, minFloatZoom(f.kind), maxFloatZoom(f.kind));
    // Without a box, previewSize takes the picture's size, which grows with the zoom. Fixing the
    // box here lets the picture grow inside it; a box already set is not touched.
    if (f.kind == FloatKind::Doc && !f.viewW && view) {
      f.viewW = boxSide(view->w);
      f.viewH = boxSide(view->h);
    }
    return true;
  });
}

bool FloatList::resizeFloatBox(std::string_view id, double w, double h, std::optional<double> x,
                               std::optional<double> y) {
  return edit(id, [&](FloatWindow& f) {
    if (f.kind != FloatKind::Doc) return false;
    f.viewW = boxSide(w);
    f.viewH = boxSide(h);
    if (x) f.x = *x;
    if (y) f.y = *y;
    return true;
  });
}

bool FloatList::panFloat(std::string_view id, double x, double y) {
  return edit(id, [&](FloatWindow& f) {
    if (f.kind != FloatKind::Doc) return false;
    f.panX = static_cast<int>(jsRound(x));
    f.panY = static_cast<int>(jsRound(y));
    return true;
  });
}

bool FloatList::setFloatFrame(std::string_view id, int frame) {
  return edit(id, [&](FloatWindow& f) {
    if (f.kind != FloatKind::Doc) return false;
    // A negative frame becomes 0; the upper bound is left to the caller. Sync stays as it was.
    f.frameIdx = std::max(0, frame);
    return true;
  });
}

bool FloatList::setFloatSync(std::string_view id, bool on, std::optional<int> frame) {
  return edit(id, [&](FloatWindow& f) {
    if (f.kind != FloatKind::Doc) return false;
    if (on) {
      // On is stored as absent, the same form addFloat uses, and a frame passed along with it is
      // ignored.
      f.sync.reset();
    } else {
      f.sync = false;
      if (frame) f.frameIdx = std::max(0, *frame);
    }
    return true;
  });
}

bool FloatList::setFloatVariant(std::string_view id, std::optional<std::string> variantId) {
  return edit(id, [&](FloatWindow& f) {
    if (f.kind != FloatKind::Doc) return false;
    f.variantId = std::move(variantId);
    return true;
  });
}

bool FloatList::setFloatTiled(std::string_view id, bool on) {
  return edit(id, [&](FloatWindow& f) {
    if (f.kind != FloatKind::Doc) return false;
    f.tiled = on;
    return true;
  });
}

bool FloatList::setFloatTabOnly(std::string_view id, bool on) {
  return edit(id, [&](FloatWindow& f) {
    if (f.kind == FloatKind::Terrain) return false;
    f.tabOnly = on;
    return true;
  });
}

bool FloatList::setFloatSmooth(std::string_view id, bool on) {
  return edit(id, [&](FloatWindow& f) {
    if (f.kind != FloatKind::Image) return false;
    f.smooth = on;
    return true;
  });
}

bool FloatList::rotateFloat(std::string_view id, int d) {
  return edit(id, [&](FloatWindow& f) {
    // The view is turned first and mirrored after, so a single mirror reverses the turn the user
    // sees and the step is negated; two mirrors cancel out. The double modulo keeps rot in 0..3:
    // from 0, a turn of -1 gives 3.
    const int turn = f.flipH == f.flipV ? d : -d;
    f.rot = ((f.rot + turn) % 4 + 4) % 4;
    return true;
  });
}

bool FloatList::flipFloat(std::string_view id, char axis) {
  return edit(id, [&](FloatWindow& f) {
    if (axis == 'h') {
      f.flipH = !f.flipH;
    } else if (axis == 'v') {
      f.flipV = !f.flipV;
    } else {
      return false;
    }
    return true;
  });
}

bool FloatList::flipFloatDiag(std::string_view id, ViewDiagonal diagonal) {
  return edit(id, [&](FloatWindow& f) {
    const ViewOrientation o = flipViewDiagonal(f.orientation(), diagonal);
    f.rot = o.rot;
    f.flipH = o.flipH;
    f.flipV = o.flipV;
    return true;
  });
}

bool FloatList::resetFloatOrient(std::string_view id) {
  return edit(id, [](FloatWindow& f) {
    f.rot = 0;
    f.flipH = f.flipV = false;
    return true;
  });
}

void FloatList::unplaceOthers(const std::string& tabId, std::string_view keepId) {
  // An agent's image whose placement was already taken away does not match, so it stays as a plain
  // window.
  const auto agentPlaced = [&](const FloatWindow& f) {
    return f.kind == FloatKind::Image && f.tabId == tabId && f.id != keepId && f.placed && f.fromAgent;
  };
  bool changed = std::erase_if(list_, agentPlaced) > 0;
  // What is still placed here did not come from an agent, so only its placement goes. The bump
  // waits until the loop is done, so listeners do not see a half-cleared tab.
  for (FloatWindow& f : list_)
    if (f.kind == FloatKind::Image && f.tabId == tabId && f.id != keepId && f.placed) {
      FloatWindow copy = f;
      copy.placed.reset();
      f = std::move(copy);
      changed = true;
    }
  if (changed) bump();
}

bool FloatList::placeFloat(std::string_view id, const PlacedImage& placement) {
  const FloatWindow* target = find(id);
  // Checked before anything is cleared, so a wrong id or kind leaves the tab's current placement
  // alone.
  if (!target || target->kind != FloatKind::Image) return false;
  // Both strings are copied because unplaceOthers may erase records: target could then point at
  // the wrong slot, and id may itself view a record's string.
  const std::string tabId = target->tabId;
  const std::string keep(id);
  unplaceOthers(tabId, keep);
  return edit(keep, [&](FloatWindow& f) {
    f.placed = placement;
    return true;
  });
}

bool FloatList::unplaceFloat(std::string_view id) {
  return edit(id, [](FloatWindow& f) {
    if (f.kind != FloatKind::Image) return false;
    f.placed.reset();
    return true;
  });
}

bool FloatList::patchPlacement(std::string_view id, const PlacementPatch& patch) {
  return edit(id, [&](FloatWindow& f) {
    if (f.kind != FloatKind::Image || !f.placed) return false;
    PlacedImage& p = *f.placed;
    if (patch.x) p.x = *patch.x;
    if (patch.y) p.y = *patch.y;
    if (patch.scale) p.scale = *patch.scale;
    if (patch.opacity) p.opacity = *patch.opacity;
    if (patch.above) p.above = *patch.above;
    if (patch.desaturate) p.desaturate = *patch.desaturate;
    if (patch.visible) p.visible = *patch.visible;
    return true;
  });
}

std::string FloatList::placeReference(const std::string& tabId, const std::string& name, FloatImageP image,
                                      const PlacedImage& placement) {
  // Must run before the append: the new record is itself a placed agent image and would be removed
  // with the others.
  unplaceOthers(tabId, "");
  FloatWindow f;
  f.kind = FloatKind::Image;
  f.tabId = tabId;
  f.name = name;
  f.width = image ? image->width : 0;
  f.height = image ? image->height : 0;
  f.source = std::move(image);
  f.x = 0;
  f.y = 16;
  f.zoom = 1;
  f.tabOnly = true;
  f.placed = placement;
  f.fromAgent = true;
  return append(std::move(f));
}

bool FloatList::clearReference(const std::string& tabId) {
  // unplaceOthers answers nothing, so a raised revision tells whether it changed a record.
  const std::uint64_t before = revision_;
  unplaceOthers(tabId, "");
  return revision_ != before;
}

// ---- preview geometry ----------------------------------------------------------------------

std::optional<PreviewGeometry> parsePreviewGeometry(std::string_view text) {
  const Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  const auto number = [&](const char* key) -> std::optional<double> {
    const Json* v = jsonMember(value, key);
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  };
  const auto x = number("x"), y = number("y"), zoom = number("zoom");
  // A zoom outside 1..20 rejects the whole geometry instead of being limited.
  if (!x || !y || !zoom || *zoom < 1 || *zoom > 20) return std::nullopt;
  PreviewGeometry g{*x, *y, *zoom, std::nullopt, std::nullopt};
  const auto w = number("viewW"), h = number("viewH");
  // The box counts only as a pair of positive sides; otherwise it is dropped and the place and
  // zoom are still used.
  if (w && h && *w > 0 && *h > 0) {
    g.viewW = w;
    g.viewH = h;
  }
  return g;
}

std::optional<PreviewGeometry> loadPreviewGeometry(const KeyValueStore& store) {
  const std::optional<std::string> text = readStored(store, kPreviewGeometryKey);
  return text ? parsePreviewGeometry(*text) : std::nullopt;
}

void savePreviewGeometry(KeyValueStore& store, const PreviewGeometry& g) {
  Json out = {{"x", g.x}, {"y", g.y}, {"zoom", g.zoom}};
  if (g.viewW && g.viewH) {
    out["viewW"] = *g.viewW;
    out["viewH"] = *g.viewH;
  }
  writeStored(store, kPreviewGeometryKey, jsonText(out));
}

bool isGeometryOnScreen(const PreviewGeometry& g, double stageW, double stageH, double windowW) {
  // A window 300 wide on a 1000 x 700 stage passes for x from -252 to 952 and y from 0 to 676.
  // keptOnStage uses the same margins to move a window.
  return g.x >= -(windowW - 48) && g.x <= stageW - 48 && g.y >= 0 && g.y <= stageH - 24;
}

}  // namespace dad
