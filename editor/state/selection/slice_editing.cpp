/*
 * Runs one pointer drag at a time on the slices. press decides between resizing, moving and
 * creating and records the starting rectangle, move works out a new rectangle from that record,
 * and release or escape ends the drag. The slices themselves are changed only through the
 * callbacks; a rectangle being drawn stays in newSlice_ until release offers it to onCreateSlice.
 * Hit tests on handles use screen points, those on slice bodies use cells.
 */
#include "editor/state/selection/slice_editing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dad {
namespace {

// Handle names are made of side letters, so "nw" has both 'n' and 'w' and moves two edges.
bool handleHas(std::string_view handle, char side) { return handle.find(side) != std::string_view::npos; }

SliceRect rectOf(const Slice& s) { return {s.x, s.y, s.w, s.h}; }

}  // namespace

// The order must match sliceHandleNames, since sliceHandleAt uses one index for both. The right
// and bottom edges lie past the last cell: x 2, w 3 at P 10 gives l 20, r 50 and mx 35.
std::array<Point, 8> sliceHandles(const Slice& s, double P) {
  const double l = s.x * P;
  const double t = s.y * P;
  const double r = (s.x + s.w) * P;
  const double b = (s.y + s.h) * P;
  const double mx = (l + r) / 2;
  const double my = (t + b) / 2;
  return {{{l, t}, {mx, t}, {r, t}, {r, my}, {r, b}, {mx, b}, {l, b}, {l, my}}};
}

std::string sliceHandleAt(const std::vector<Slice>& slices, const std::optional<std::string>& selectedId,
                          double P, Point s) {
  if (!selectedId) return "";
  const auto it = std::find_if(slices.begin(), slices.end(),
                               [&](const Slice& sl) { return sl.id == *selectedId; });
  if (it == slices.end()) return "";
  const auto points = sliceHandles(*it, P);
  for (size_t k = 0; k < points.size(); ++k) {
    // The reach is a square in screen units, so it stays the same at any zoom. On a small slice
    // the squares overlap and the earlier name wins, "nw" first.
    if (std::abs(points[k].x - s.x) <= kSliceHandleReach && std::abs(points[k].y - s.y) <= kSliceHandleReach) {
      return std::string(sliceHandleNames[k]);
    }
  }
  return "";
}

// Walks backwards so that the later of two overlapping slices is hit. The far edges are excluded:
// x 2, w 3 holds cells 2 to 4. The pointer leads into the given list and is good only while that
// list is unchanged.
const Slice* sliceAtCell(const std::vector<Slice>& slices, int cx, int cy) {
  for (auto it = slices.rbegin(); it != slices.rend(); ++it) {
    if (it->x <= cx && cx < it->x + it->w && it->y <= cy && cy < it->y + it->h) return &*it;
  }
  return nullptr;
}

// Corners may come in any order: x 5 and 3 give x 3 and w 3, and a single cell gives 1 by 1.
SliceRect rectFromPoints(int x0, int y0, int x1, int y1) {
  return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1};
}

SliceRect resizeRectByHandle(const SliceRect& r, std::string_view handle, int x, int y) {
  int left = r.x;
  int top = r.y;
  // The last column inside, not the edge past it, because rectFromPoints counts both ends. With x
  // 2, w 4 it is 5; dragging "w" to cell 8 then gives x 5, w 4.
  int right = r.x + r.w - 1;
  int bottom = r.y + r.h - 1;
  if (handleHas(handle, 'w')) left = x;
  if (handleHas(handle, 'e')) right = x;
  if (handleHas(handle, 'n')) top = y;
  if (handleHas(handle, 's')) bottom = y;
  return rectFromPoints(left, top, right, bottom);
}

// Handles are tried before bodies, as they reach outside the slice and over its neighbours.
void SliceEditing::press(const std::vector<Slice>& slices, const std::optional<std::string>& selectedId,
                         double P, int cx, int cy, Point screen, const SliceEditCallbacks& cb) {
  newSlice_.reset();
  const std::string handle = sliceHandleAt(slices, selectedId, P, screen);
  if (!handle.empty()) {
    // This finds a slice for certain, since a handle is reported only when the selected id is in
    // the same list.
    const auto it = std::find_if(slices.begin(), slices.end(),
                                 [&](const Slice& sl) { return sl.id == *selectedId; });
    drag_ = Drag{Drag::Kind::Resize, it->id, handle, rectOf(*it), cx, cy, screen, false};
    return;
  }
  if (const Slice* hit = sliceAtCell(slices, cx, cy)) {
    if ((!selectedId || *selectedId != hit->id) && cb.onSelectSlice) cb.onSelectSlice(hit->id);
    drag_ = Drag{Drag::Kind::Move, hit->id, std::nullopt, rectOf(*hit), cx, cy, screen, false};
    return;
  }
  if (cb.onSelectSlice) cb.onSelectSlice(std::nullopt);
  // Pressing on empty canvas deselects at once, but no new rectangle exists until the pointer has
  // passed the slop.
  drag_ = Drag{Drag::Kind::Create, "", std::nullopt, {cx, cy, 1, 1}, cx, cy, screen, false};
}

void SliceEditing::move(int cx, int cy, Point screen, const SliceEditCallbacks& cb) {
  if (!drag_) return;
  Drag& d = *drag_;
  if (std::abs(screen.x - d.start.x) >= kSliceDragSlop || std::abs(screen.y - d.start.y) >= kSliceDragSlop) {
    // Stays set for the rest of the drag, so coming back near the start still counts as a drag.
    // Only creating depends on it.
    d.moved = true;
  }
  switch (d.kind) {
    case Drag::Kind::Create:
      if (d.moved) newSlice_ = rectFromPoints(d.fromX, d.fromY, cx, cy);
      break;
    case Drag::Kind::Resize:
      // Worked out from the rectangle at press, not the last one sent, so steps don't add up and a
      // mirrored drag can be undone by going back.
      if (cb.onUpdateSlice) cb.onUpdateSlice(d.id, resizeRectByHandle(d.orig, *d.handle, cx, cy));
      break;
    case Drag::Kind::Move:
      if (cb.onUpdateSlice) {
        // Keeps the grabbed cell under the pointer: a slice at x 3 pressed at cell 5 and dragged
        // to 9 lands at x 7.
        cb.onUpdateSlice(d.id, {d.orig.x + (cx - d.fromX), d.orig.y + (cy - d.fromY), d.orig.w, d.orig.h});
      }
      break;
  }
}

void SliceEditing::release(const SliceEditCallbacks& cb) {
  if (drag_ && drag_->kind == Drag::Kind::Create && drag_->moved && newSlice_ && cb.onCreateSlice) {
    cb.onCreateSlice(*newSlice_);
  }
  // Comes after the callback, which is handed a reference to newSlice_ that leave clears.
  leave();
}

bool SliceEditing::escape(const SliceEditCallbacks& cb) {
  if (!drag_) return false;
  // A rectangle still being drawn has no slice to put back; dropping it is enough.
  if (drag_->kind != Drag::Kind::Create && cb.onUpdateSlice) cb.onUpdateSlice(drag_->id, drag_->orig);
  leave();
  return true;
}

void SliceEditing::leave() {
  drag_.reset();
  newSlice_.reset();
}

std::string SliceEditing::dragCursorKind() const {
  if (!drag_) return "";
  if (drag_->kind == Drag::Kind::Resize) return "resize";
  if (drag_->kind == Drag::Kind::Move) return "move";
  return "";
}

const std::optional<std::string>& SliceEditing::resizeHandle() const {
  // Returns a reference, so the empty answer has to be a member, not a temporary.
  return drag_ && drag_->kind == Drag::Kind::Resize ? drag_->handle : noHandle_;
}

}  // namespace dad
