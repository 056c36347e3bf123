#pragma once
// The in-memory document: its records, ids and cel keys, creation and deep copy,
// the layer-tree queries and the per-cel lock rules.
//
// Records that commands keep and put back by identity (layers, frames, cels, tween
// spans, tags, parts) are held by shared ownership; linked cels share one buffer.
// Copying a Document is a shallow copy that shares those records and the palette,
// like a view; `cloneDocument` is the independent deep copy.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/values/ordered_map.h"
#include "editor/core/colour/palette_types.h"
#include "editor/core/raster/indexed_image.h"

namespace dad {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// ---- deformers -----------------------------------------------------------------

struct Jitter {
  double strength = 0;
  double seed = 0;
  std::string target = "all";  // all | noOutline | texture
  std::optional<double> grain;
  friend bool operator==(const Jitter&, const Jitter&) = default;
};

struct BezierEdge {
  Point h1;
  Point h2;
  friend bool operator==(const BezierEdge&, const BezierEdge&) = default;
};

struct BezierMesh {
  int cols = 1;
  int rows = 1;
  std::vector<Point> anchors;
  std::vector<BezierEdge> hEdges;
  std::vector<BezierEdge> vEdges;
  std::optional<std::vector<double>> xs;
  std::optional<std::vector<double>> ys;
  friend bool operator==(const BezierMesh&, const BezierMesh&) = default;
};

struct PuppetPin {
  Point src;
  Point dst;
  friend bool operator==(const PuppetPin&, const PuppetPin&) = default;
};

// Deformer parameters, tagged by kind; only the fields of that kind are meaningful.
// A value type: copying it is the deep copy the model asks for.
struct DeformerParams {
  std::string kind;  // rotate | mesh | bezierMesh | puppet | freeTransform
  double degrees = 0;                              // rotate
  int cols = 0;                                    // mesh
  int rows = 0;                                    // mesh
  std::vector<Point> points;                       // mesh targets, row by row
  std::optional<std::vector<double>> xs;           // mesh source columns
  std::optional<std::vector<double>> ys;           // mesh source rows
  std::optional<BezierMesh> mesh;                  // bezierMesh
  std::optional<double> subdiv;                    // bezierMesh
  std::vector<PuppetPin> pins;                     // puppet
  std::vector<Point> corners;                      // freeTransform targets
  std::optional<std::vector<Point>> srcCorners;    // freeTransform sources
  std::optional<Jitter> jitter;                    // every kind
  friend bool operator==(const DeformerParams&, const DeformerParams&) = default;
};

struct Deformer {
  std::string id;
  std::string name;
  DeformerParams params;
  friend bool operator==(const Deformer&, const Deformer&) = default;
};

// ---- animation records ---------------------------------------------------------

struct TweenPath {
  std::vector<Point> points;
  bool smooth = true;
  bool closed = false;
  friend bool operator==(const TweenPath&, const TweenPath&) = default;
};

struct Wave {
  std::string axis = "x";  // x | y
  int amplitude = 1;
  int wavelength = 2;
  int cycles = 1;
  std::optional<std::string> anchor;  // low | high
  friend bool operator==(const Wave&, const Wave&) = default;
};

struct TweenLoop {
  std::string fromFrameId;
  std::string toFrameId;
  double phase = 0;
  friend bool operator==(const TweenLoop&, const TweenLoop&) = default;
};

struct TweenSpan {
  std::string id;
  std::string layerId;
  std::string fromFrameId;
  std::string toFrameId;
  std::string easing = "linear";
  // Exactly one of these three is set.
  std::optional<DeformerParams> params;
  std::optional<TweenPath> path;
  std::optional<Wave> wave;
  std::optional<TweenLoop> loop;
  friend bool operator==(const TweenSpan&, const TweenSpan&) = default;
};

struct FrameTag {
  std::string id;
  std::string name;
  std::string fromFrameId;
  std::string toFrameId;
  std::string direction = "forward";  // forward | reverse | pingpong
  std::string color;                  // #rrggbb
  friend bool operator==(const FrameTag&, const FrameTag&) = default;
};

struct RampCycle {
  bool enabled = true;
  int stepMs = 100;
  std::string direction = "forward";  // forward | reverse | pingpong
  friend bool operator==(const RampCycle&, const RampCycle&) = default;
};

struct Ramp {
  std::string id;
  std::string name;
  std::vector<int> indices;
  std::optional<RampCycle> cycle;
  friend bool operator==(const Ramp&, const Ramp&) = default;
};

// ---- other document records ----------------------------------------------------

struct Slice {
  std::string id;
  std::string name;
  int x = 0;
  int y = 0;
  int w = 1;
  int h = 1;
  bool exported = true;  // "export" in files and messages
  friend bool operator==(const Slice&, const Slice&) = default;
};

struct SavedSelection {
  std::string id;
  std::string name;
  Pixels mask;
  friend bool operator==(const SavedSelection&, const SavedSelection&) = default;
};

struct Terrain {
  std::string id;
  std::string name;
  int tile = 16;
  std::string baseLayerId;
  int baseX = 0;
  int baseY = 0;
  int cols = 0;
  int rows = 0;
  Pixels cells;
  friend bool operator==(const Terrain&, const Terrain&) = default;
};

struct DocMeta {
  std::optional<std::string> perspective;  // front | side | top | iso
  std::optional<std::string> role;         // character | tile | object | building
  std::optional<int> baseSize;             // 4..256
  friend bool operator==(const DocMeta&, const DocMeta&) = default;
};

struct AgentInfo {
  double ops = 0;
  std::string firstAt;
  std::string lastAt;
  friend bool operator==(const AgentInfo&, const AgentInfo&) = default;
};

struct Symmetry {
  int ax2 = 0;
  int by2 = 0;
  std::vector<std::string> mirrors;  // subset of x, y, d, a
  friend bool operator==(const Symmetry&, const Symmetry&) = default;
};

// ---- export recipes (kept as the recipe normaliser produces them) ---------------

struct SheetWrap {
  std::string kind = "auto";  // auto | columns | maxWidth
  std::optional<int> columns;
  std::optional<int> maxWidth;
  friend bool operator==(const SheetWrap&, const SheetWrap&) = default;
};

struct SheetOptions {
  std::optional<std::string> layout;
  std::optional<SheetWrap> wrap;
  std::optional<int> spacing;
  std::optional<bool> mergeDuplicates;
  std::optional<std::string> listType;
  friend bool operator==(const SheetOptions&, const SheetOptions&) = default;
};

struct ExportRecipe {
  std::string name;
  std::string kind;
  std::optional<std::string> tag;
  std::optional<std::string> split;
  std::optional<int> scale;
  std::optional<std::string> templ;  // "template"
  std::optional<std::string> dir;
  std::optional<SheetOptions> sheet;
  std::optional<bool> writeJson;
  std::optional<std::string> psdFrames;
  std::optional<std::vector<std::pair<std::string, std::string>>> parts;  // part name -> mode
  friend bool operator==(const ExportRecipe&, const ExportRecipe&) = default;
};

// ---- layers, frames, cels, parts ----------------------------------------------

struct LayerOutline {
  int color = 1;
  int width = 1;
  std::string shape = "square";  // square | circle | horizontal | vertical
  std::string place = "outside";  // outside | inside | both
  friend bool operator==(const LayerOutline&, const LayerOutline&) = default;
};

struct Placement {
  std::string clipId;
  std::string fromFrameId;
  std::string toFrameId;
  int phase = 0;
  std::optional<int> repeat;  // nullopt is "loop"; otherwise a count of at least 1
  int x = 0;
  int y = 0;
  std::optional<TweenPath> path;
  std::string easing = "linear";
  friend bool operator==(const Placement&, const Placement&) = default;
};

enum class LayerKind { Image, Group, Clip };

struct Layer {
  std::string id;
  std::string name;
  bool visible = true;
  double opacity = 1;
  LayerKind kind = LayerKind::Image;
  std::optional<std::string> parentId;
  bool collapsed = false;
  bool locked = false;
  bool alphaLocked = false;
  bool clipped = false;
  std::optional<std::string> label;
  std::optional<LayerOutline> outline;
  std::optional<Placement> placement;
  friend bool operator==(const Layer&, const Layer&) = default;
};

struct Frame {
  std::string id;
  double durationMs = 100;
  // Bottom to top; present (even empty) makes this frame an order source.
  std::optional<std::vector<std::string>> layerOrder;
  friend bool operator==(const Frame&, const Frame&) = default;
};

struct Cel {
  std::string layerId;
  std::string frameId;
  std::string imageId;
  PixelsPtr pixels;
};

using LayerP = std::shared_ptr<Layer>;
using FrameP = std::shared_ptr<Frame>;
using CelP = std::shared_ptr<Cel>;
using TweenSpanP = std::shared_ptr<TweenSpan>;
using FrameTagP = std::shared_ptr<FrameTag>;
using CelMap = OrderedMap<CelP>;

// The layers of the document or of one part: the canvas size, the layers, the frames
// and the cels. Code that works on either takes the stack it acts on.
struct LayerStack {
  int width = 0;
  int height = 0;
  std::vector<LayerP> layers;  // bottom to top, pre-order of the layer tree
  std::vector<FrameP> frames;
  CelMap cels;
};

struct Clip : LayerStack {
  std::string id;
  std::string name;
  std::optional<std::string> exportMode;  // "bake"; absent is explode
};
using ClipP = std::shared_ptr<Clip>;

struct Document : LayerStack {
  std::shared_ptr<Palette> palette = std::make_shared<Palette>();
  std::vector<Deformer> deformers;
  std::vector<TweenSpanP> tweens;
  std::vector<FrameTagP> tags;
  std::vector<Ramp> ramps;
  std::vector<Slice> slices;
  std::vector<SavedSelection> selections;
  std::vector<Terrain> terrains;
  std::vector<ClipP> clips;
  DocMeta meta;
  std::optional<Symmetry> symmetry;
  std::optional<std::string> tile;  // x | y | both
  std::optional<AgentInfo> agent;
  std::optional<std::vector<ExportRecipe>> exports;
};

// ---- constants -------------------------------------------------------------------

inline constexpr const char* kTagColorCycle[6] = {"#6E7074", "#8C7A5B", "#5B7A6E",
                                                  "#7A5B6E", "#9C7F45", "#4E5A66"};
inline constexpr const char* kMetaPerspectives[4] = {"front", "side", "top", "iso"};
inline constexpr const char* kMetaRoles[4] = {"character", "tile", "object", "building"};
inline constexpr int kMaxCycleStepMs = 60000;

// ---- ids and keys ----------------------------------------------------------------

std::string newId(const std::string& prefix);
std::string celKey(const std::string& layerId, const std::string& frameId);
// Current UTC time as YYYY-MM-DDTHH:MM:SS.mmmZ.
std::string isoTimestampNow();

// ---- creation and copies -----------------------------------------------------------

Document createDocument(int width, int height);
Document cloneDocument(const Document& doc);
// Pixels of a width x height canvas; 0 for a size that describes no usable canvas.
std::size_t pixelCount(int width, int height);
PixelsPtr newPixels(int width, int height);
CelP newCel(const std::string& layerId, const std::string& frameId, PixelsPtr pixels);

TweenPath clonePath(const TweenPath& path);
Placement clonePlacement(const Placement& placement);
std::vector<LayerP> cloneLayers(const std::vector<LayerP>& layers);
std::vector<FrameP> cloneFrames(const std::vector<FrameP>& frames);
// Copies buffers once per image id, so linked cels stay linked in the copy.
CelMap cloneCels(const CelMap& cels);
ClipP cloneClip(const Clip& clip);

// ---- cels ----------------------------------------------------------------------------

CelP getCel(const LayerStack& doc, const std::string& layerId, const std::string& frameId);
CelP ensureCel(LayerStack& doc, const std::string& layerId, const std::string& frameId);
std::vector<std::string> linkedFrameIds(const LayerStack& doc, const std::string& layerId,
                                        const std::string& frameId);

// ---- layer tree ------------------------------------------------------------------------

struct LayerRow {
  LayerP layer;
  int depth = 0;
};

LayerP findLayer(const std::vector<LayerP>& layers, const std::string& id);
LayerP findLayer(const LayerStack& doc, const std::string& id);
FrameP findFrame(const LayerStack& doc, const std::string& id);
int frameIndex(const LayerStack& doc, const std::string& id);  // -1 when missing
int frameIndexIn(const std::vector<FrameP>& frames, const std::string& id);
ClipP findClip(const Document& doc, const std::string& id);
int layerIndex(const std::vector<LayerP>& layers, const std::string& id);
std::vector<LayerP> childLayers(const LayerStack& doc, const std::string& groupId);
std::vector<LayerP> descendantLayers(const LayerStack& doc, const std::string& groupId);
std::vector<LayerP> ancestorLayers(const LayerStack& doc, const std::string& layerId);
bool isEffectivelyVisible(const LayerStack& doc, const Layer& layer);
bool isEffectivelyLocked(const LayerStack& doc, const Layer& layer);
LayerP clipBaseLayer(const LayerStack& doc, const Layer& layer);
bool canClip(const LayerStack& doc, const Layer& layer);
std::vector<LayerRow> layerTreeRows(const std::vector<LayerP>& layers);

// ---- tween spans -------------------------------------------------------------------------

std::vector<std::string> tweenFrameIds(const Document& doc, const TweenSpan& span);
std::vector<std::string> tweenDerivedFrameIds(const Document& doc, const TweenSpan& span);
TweenSpanP tweenCoveringCel(const Document& doc, const std::string& layerId,
                            const std::string& frameId);
std::string tweenKind(const TweenSpan& span);

// ---- locks and agent counters ----------------------------------------------------------

std::optional<std::string> celLockReason(const Document& doc, const std::string& layerId,
                                         const std::string& frameId);
// Does nothing unless count is a whole number above 0; now defaults to the current time.
void recordAgentOps(Document& doc, double count, std::optional<std::string> now = std::nullopt);

}  // namespace dad
