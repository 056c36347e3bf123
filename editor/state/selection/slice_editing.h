#pragma once
// Creating, moving and resizing slices with the slice tool on the canvas: the handles
// of the selected slice, what lies under the pointer, and the drag from press to
// release. Cells are document pixels; screen points are measured from the canvas's
// top-left corner.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/selection/slice_actions.h"

namespace dad {

inline constexpr std::array<std::string_view, 8> sliceHandleNames = {"nw", "n", "ne", "e",
                                                                     "se", "s", "sw", "w"};
inline constexpr double kSliceHandleReach = 7;
inline constexpr double kSliceDragSlop = 4;

std::array<Point, 8> sliceHandles(const Slice& slice, double pixelSize);
// The first handle of the selected slice within reach of the point, or "".
std::string sliceHandleAt(const std::vector<Slice>& slices, const std::optional<std::string>& selectedId,
                          double pixelSize, Point screen);
// The last slice in the list that holds the cell.
const Slice* sliceAtCell(const std::vector<Slice>& slices, int cx, int cy);

// Both cells included.
SliceRect rectFromPoints(int x0, int y0, int x1, int y1);
// Moves the edges the handle names to the cell; past the opposite edge it mirrors.
SliceRect resizeRectByHandle(const SliceRect& rect, std::string_view handle, int x, int y);

struct SliceEditCallbacks {
  std::function<void(const std::optional<std::string>& id)> onSelectSlice;
  std::function<void(const std::string& id, const SliceRect& rect)> onUpdateSlice;
  std::function<void(const SliceRect& rect)> onCreateSlice;
};

class SliceEditing {
 public:
  void press(const std::vector<Slice>& slices, const std::optional<std::string>& selectedId,
             double pixelSize, int cx, int cy, Point screen, const SliceEditCallbacks& cb);
  void move(int cx, int cy, Point screen, const SliceEditCallbacks& cb);
  void release(const SliceEditCallbacks& cb);
  // Escape puts a moved or resized slice back; true when the key is consumed.
  bool escape(const SliceEditCallbacks& cb);
  // Leaving the canvas drops the drag without restoring.
  void leave();

  bool active() const { return drag_.has_value(); }
  // "resize" handle while resizing, "move" while moving, else "".
  std::string dragCursorKind() const;
  const std::optional<std::string>& resizeHandle() const;
  const std::optional<SliceRect>& newSlice() const { return newSlice_; }

 private:
  struct Drag {
    enum class Kind { Create, Move, Resize } kind = Kind::Create;
    std::string id;
    std::optional<std::string> handle;
    SliceRect orig;
    int fromX = 0;
    int fromY = 0;
    Point start;
    bool moved = false;
  };
  std::optional<Drag> drag_;
  std::optional<SliceRect> newSlice_;
  std::optional<std::string> noHandle_;
};

}  // namespace dad
