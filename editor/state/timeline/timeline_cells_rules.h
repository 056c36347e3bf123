#pragma once
// What each cell of the timeline grid shows and what its gestures and menu mean,
// without a window: the spans a layer's cels form (links, tweens, a part placement),
// which cells carry a thumbnail, where dragged cels land, and the cel menu's states.

#include <optional>
#include <string>
#include <vector>

#include "editor/state/canvas/canvas_hint.h"
#include "editor/state/render_snapshot.h"
#include "editor/state/timeline/timeline_view_rules.h"

namespace dad {

enum class SpanKind { Link, Tween, Part };

// Consecutive frames drawn as one band, both ends included.
struct CelSpan {
  SpanKind kind = SpanKind::Link;
  int start = 0;
  int end = 0;
  int tween = -1;  // index into the tween list for tween spans
  friend bool operator==(const CelSpan&, const CelSpan&) = default;
};

// The spans of one layer's row: its placement's band, else its tween spans and its
// runs of two or more cels sharing a link group (tweens win where both apply).
std::vector<CelSpan> layerSpans(const LayerView& layer, const std::vector<FrameView>& frames,
                                const CelLinks& links, const std::vector<TweenView>& tweens);

struct CellLook {
  std::optional<CelSpan> span;
  bool thumb = false;      // the cel's (or the part's, or the tween's first) picture
  bool loneLink = false;   // a linked cel outside a band: a small mark
  bool tweenKey = false;   // a tween's first or last frame
  bool tweenInner = false; // derived, locked
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
// The look of the cell at `frame`; `firstVisible` is the frame of the first column in
// view, where a band scrolled in from the left shows its picture.
CellLook cellLook(const std::vector<CelSpan>& spans, int frame, int firstVisible, bool linked);

// ---- cel drags ----------------------------------------------------------------------------

// The frame the dragged cels start at: the pointer's frame less the pressed cel's
// offset in the range, never before the first frame.
int celDropStart(int pointerFrame, int pressFrame, int rangeStart);
// Dropping onto a locked layer, or moving off one, is refused.
bool celDropBlocked(bool sourceLocked, bool targetLocked, bool copy);
// A release drops when it copies or changes the layer or the start frame.
bool celDropRuns(bool copy, bool sameLayer, bool sameStart);
// The range after a drop that was not blocked: on the target layer, clipped at the
// last frame.
GridCelRange rangeAfterDrop(const GridCelRange& range, const std::string& targetLayerId, int start, int frameCount);

// What a cel drag would do where it stands: its start frame and the cels holding
// pixels that it would replace; a move does not replace its own cels.
CelDragHint celDropHint(const RenderSnapshot& snap, const GridCelRange& source, const std::string& targetLayerId,
                        int start, bool copy, bool blocked);

// ---- part bands --------------------------------------------------------------------------

enum class BandEdge { Move, From, To };
// A placement band's frames after a drag from frame `grab` to frame `at`: a whole move
// keeps its length inside the timeline; an end stops at the other end.
FrameRange bandDragRange(BandEdge edge, int from, int to, int grab, int at, int frameCount);

// A part band's label (the part's icon and name) stands beside the picture in the
// band's first visible cell when the band reaches more than 68 px past that picture.
// bandWidth: from that cell's left edge to the band's right end.
inline constexpr int kBandPictureWidth = 34;
bool partBandLabelShown(int bandWidth);

// A part band's cell at `frame`: held once a counted repeat has played the part's L
// frames that many times (the last part frame stays), and a seam where a pass of the
// part begins, at offsets whose sum with the phase is a multiple of L.
struct BandFrame {
  bool held = false;
  bool seam = false;
  friend bool operator==(const BandFrame&, const BandFrame&) = default;
};
BandFrame partBandFrame(const PlacementView& placement, int frame);

// ---- the cel menu -------------------------------------------------------------------------

struct CelMenuState {
  int frames = 1;
  int layers = 1;
  bool link = false;
  bool unlink = false;
  bool copy = false;
  bool paste = false;
  bool clearOrFlip = false;  // some target cel has pixels
  bool deleteFrame = false;
  std::optional<int> deleteSelected;  // acting on two frames or more
  bool deleteSelectedEnabled = false;
  bool keyframes = false;  // shown for a range of two frames or more of one layer
  bool keyframesEnabled = false;
  std::optional<int> tween;  // the tween span holding the pressed cel
};
struct CelMenuInput {
  const GridCelRange& target;  // the range, or the pressed cel alone
  const std::string& pressedLayerId;
  int pressedFrame = 0;
  const RenderSnapshot& snap;
  bool clipboardHasCels = false;
};
CelMenuState celMenuState(const CelMenuInput& in);

// The tween span holding the cel, if any.
std::optional<int> tweenOf(const std::vector<TweenView>& tweens, const std::string& layerId, const std::string& frameId);

}  // namespace dad
