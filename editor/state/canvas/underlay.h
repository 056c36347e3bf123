#pragma once
// The reference image laid under (or over) the canvas of the active tab: placing a
// floating reference there, adjusting its frame, its look, hiding it, sending it back
// to a window or closing it; and the geometry of the frame that adjusts it. At most one
// image per tab is placed; the float list keeps the placement, this keeps only whether
// the frame is being adjusted.

#include <functional>
#include <optional>
#include <string>

#include "editor/state/canvas/float_list.h"
#include "editor/state/canvas/reference_images.h"

namespace dad {

// In canvas pixels, fractional.
struct UnderlayRect {
  double x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const UnderlayRect&, const UnderlayRect&) = default;
};

enum class UnderlayHandle { Frame, NW, NE, SE, SW };
inline constexpr double kUnderlayHandleSize = 10;  // screen pixels

// The rectangle after a drag of (a, b) canvas pixels from `start` by the handle: the
// frame moves; a corner scales about the opposite corner, aspect kept, the longer side
// never below one canvas pixel.
UnderlayRect dragUnderlayRect(const UnderlayRect& start, UnderlayHandle handle, double a, double b);
// The handle (or the frame itself) under a point in screen pixels from the canvas's
// top-left at zoom P; corners win over the frame.
std::optional<UnderlayHandle> underlayHandleAt(const UnderlayRect& rect, double P, double x, double y);

// The image in grey: each of r, g, b = round(0.299 r + 0.587 g + 0.114 b), alpha kept.
FloatImage grayscaleImage(const FloatImage& image);

// How strongly the enclosing level shows behind an entered part.
inline constexpr double kPartUnderlayAlpha = 0.3;

struct CanvasExtent {
  int width = 0;
  int height = 0;
};

class ReferenceFloats {
 public:
  ReferenceFloats(FloatList& list, std::function<std::string()> activeTab, std::function<CanvasExtent()> canvasSize);

  // The active tab's placed image, or none.
  const FloatWindow* underlayFloat() const;
  // Adjusting counts only while there is an underlay, on the tab where it began.
  bool adjusting() const;
  void setAdjust(bool on);
  // What the canvas draws; nothing while hidden or without an underlay.
  std::optional<UnderlayView> underlayView() const;
  // The placed image's visibility; none without one.
  std::optional<bool> visible() const;

  // Fits the float into the canvas, centred, half opaque, below the drawing, and starts
  // adjusting.
  void place(const std::string& floatId);
  // The frame's new rectangle: its place as given, the scale from its width.
  void setRect(const UnderlayRect& rect);
  void toggle();
  // Shows it and starts adjusting.
  void adjustStart();
  // Back into a floating window.
  void toWindow();
  // Closes the float.
  void remove();
  // Percent, kept within 5..100.
  void setOpacityPercent(double percent);
  void setDesaturate(bool on);
  void setAbove(bool on);

 private:
  void patch(const PlacementPatch& fields);

  FloatList& list_;
  std::function<std::string()> activeTab_;
  std::function<CanvasExtent()> canvasSize_;
  std::optional<std::string> adjustTab_;
};

}  // namespace dad
