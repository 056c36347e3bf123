#pragma once
// The timeline grid's rules without a window: the columns the frames make, which rows
// and columns to paint, where dragged frames may land, what an entered duration or an
// fps change means, how tags pack into lanes, and the texts of the bar and the menus'
// enabled states.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "editor/state/timeline/playback.h"
#include "editor/state/render_snapshot.h"

namespace dad {

inline constexpr int kFrameColumnWidth = 40;
inline constexpr int kLayerRowHeight = 38;
inline constexpr int kFrameHeaderHeight = 34;
inline constexpr int kPreviewRowHeight = 38;
inline constexpr int kNameColumnWidth = 186;
inline constexpr int kMinNameColumnWidth = 90;
inline constexpr int kMaxNameColumnWidth = 320;
inline constexpr int kTagLaneHeight = 16;
inline constexpr int kGridOverscan = 4;
inline constexpr double kDragStartDistance = 4;
inline constexpr int kMinFrameMs = 10;
inline constexpr int kMaxFrameMs = 10000;
inline constexpr int kMinFps = 1;
inline constexpr int kMaxFps = 24;

// One column: a frame, or the run of frames a collapsed tag folds into one, or an
// order gap standing before the frame `first` where the layer order changes.
struct TimelineColumn {
  int first = 0;  // frame indices, both ends included
  int last = 0;
  std::optional<int> tag;  // the collapsed tag, an index into the tag list
  bool orderGap = false;
  bool collapsed() const { return tag.has_value(); }
  friend bool operator==(const TimelineColumn&, const TimelineColumn&) = default;
};

// A frame covered by several collapsed tags belongs to the first of them in the list.
std::vector<TimelineColumn> timelineColumns(int frameCount, const std::vector<TagView>& tags,
                                            const std::set<std::string>& collapsedTagIds);
// The column that shows the frame (never an order gap); -1 for a frame out of range.
int columnOfFrame(const std::vector<TimelineColumn>& columns, int frame);

// Indices [first, last) of the rows or columns worth painting: the ones in view and
// kGridOverscan more at each side. `inset` is what covers the start of the view.
struct IndexSpan {
  int first = 0;
  int last = 0;
  friend bool operator==(const IndexSpan&, const IndexSpan&) = default;
};
IndexSpan visibleSpan(double offset, double size, double inset, double cell, int count);

// ---- frame drags ------------------------------------------------------------------------

// Gaps are named by the index of the frame they precede (the frame count for the end).
// A gap inside a tag (after its first frame, up to its last) takes only frames the tag
// overlaps.
bool gapAllowed(int gap, int from, int to, const std::vector<TagView>& tags);
// The allowed gap nearest to x (measured from the left of the frame area): the left
// edge of each frame or collapsed column and the end; none when no gap is allowed.
std::optional<int> nearestGap(double x, const std::vector<TimelineColumn>& columns, int frameCount,
                              int from, int to, const std::vector<TagView>& tags);
// The x of a gap's edge.
double gapX(const std::vector<TimelineColumn>& columns, int gap);

enum class FrameDrop { None, Move, Copy };
// Copies always land; a move only when the gap lies outside the frames and their end.
FrameDrop frameDropOf(int gap, int from, int to, bool copy);
// The gap that moves one frame one place left (-1) or right (+1); none past the ends.
std::optional<int> nudgeGap(int index, int direction, int frameCount);

// ---- values entered -----------------------------------------------------------------------

// An entered duration rounded and clamped to 10..10000 ms; none unless it is a
// positive number.
std::optional<int> durationEntry(std::string_view text);
// The frame length one frame at that speed lasts.
int frameMsOfFps(int fps);

// ---- tags ----------------------------------------------------------------------------------

// The tag's label in the lane: the name, then " ←" for reverse or " ⇄" for ping-pong.
std::string tagLaneLabel(const TagView& tag);

struct TagBand {
  int tag = 0;  // index into the tag list
  double left = 0;
  double width = 0;
  int lane = 0;
  friend bool operator==(const TagBand&, const TagBand&) = default;
};
// Each tag takes the first lane free at its left edge; a label wider than the band
// claims its own width. `labelWidth` measures a label in the interface font.
std::vector<TagBand> tagBands(const std::vector<TagView>& tags, const std::vector<TimelineColumn>& columns,
                              const std::function<double(const std::string&)>& labelWidth);
int laneCount(const std::vector<TagBand>& bands);

// ---- texts ------------------------------------------------------------------------------------

// At least two digits: "07".
std::string twoDigits(int n);
// Frame indices shown 1-based: "03–05".
std::string frameRangeText(int first, int last);

// The cel range: image layers over frames first..last.
struct GridCelRange {
  std::vector<std::string> layerIds;
  int start = 0;
  int end = 0;
  friend bool operator==(const GridCelRange&, const GridCelRange&) = default;
};
// "cel 03", "cel 03–05"; the layer count comes after it from the string table.
std::string celRangeChipText(const GridCelRange& range);

enum class ChipAction { None, Link, Unlink };
// Unlink when the range's one layer shares one link group over all its frames, else
// Link when it spans two frames or more.
ChipAction celRangeAction(const GridCelRange& range, const std::vector<FrameView>& frames, const CelLinks& links);

// ---- the frame header's menu -------------------------------------------------------------------

struct FrameMenuState {
  bool moveLeft = false;
  bool moveRight = false;
  bool deleteFrame = false;
  std::optional<int> deleteSelected;  // shown while the loop spans several frames
  bool deleteSelectedEnabled = false;
  std::vector<int> removableTags;  // tags of several frames holding the frame
  bool hasLoop = false;
};
FrameMenuState frameMenuState(int frame, int frameCount, std::optional<FrameRange> loop,
                              const std::vector<TagView>& tags);

}  // namespace dad
