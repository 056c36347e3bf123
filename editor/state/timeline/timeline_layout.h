#pragma once
// The timeline grid's geometry and row ranges: which column shows a frame, how far to
// scroll to reveal one, how fast to scroll near an edge during a drag, and which image
// layers a range of rows covers.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dad {

struct Layer;

inline constexpr double kEdgeScrollZone = 32;

// The column of the frame at `position`: a run of consecutive collapsed positions
// shares one column, and every extra position (an inserted column before that frame)
// at or before it that is not collapsed adds one. Columns count from 0.
int timelineColumnOf(int position, const std::function<bool(int)>& collapsed,
                     const std::vector<int>& extraPositions);

// The scroll offset that shows the whole column, or nothing when it is already in view.
// `leftInset` is the width covered at the left (the name column).
std::optional<double> scrollToReveal(int column, double scrollOffset, double viewWidth, double leftInset,
                                     double columnWidth);

// Negative near the start, positive near the end, faster closer to the edge and
// never slower than 1 inside the zone; 0 outside it.
double edgeScrollSpeed(double pointer, double areaStart, double areaEnd, double maximum,
                       double zone = kEdgeScrollZone);

// Layer ids of each frame's rows, top first, by frame id.
using FrameRowOrders = std::map<std::string, std::vector<std::string>, std::less<>>;

// The image layers (every layer but groups) of the rows from A's row to B's row among
// the frame's rows (its own when `perFrame` has them, else `rowOrder`), each once, in
// row order; a collapsed group's row stands for the image layers inside it, top first.
// When only one of A and B has a row it stands for both; with neither, nothing.
std::vector<std::string> layersInRange(const std::vector<std::shared_ptr<Layer>>& layers,
                                       const std::vector<std::string>& rowOrder,
                                       const FrameRowOrders* perFrame, const std::string& frameId,
                                       const std::string& layerA, const std::string& layerB);

}  // namespace dad
