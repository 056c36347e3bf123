/*
 * Edits the reference image placed in the active tab and does the geometry of its adjusting frame.
 * A handle from underlayHandleAt goes into dragUnderlayRect with the drag distance, and setRect
 * turns a rectangle back into a position and a scale. Changes of place, look and visibility end in
 * patch, which looks the image up again each time, so no FloatWindow pointer is held between
 * calls. The one piece of state kept here is adjustTab_, the tab where adjusting began.
 */
#include "editor/state/canvas/underlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/core/values/js_value.h"
#include "editor/state/canvas/session_bar_rules.h"

namespace dad {

// Dragging SE of {10, 10, 20, 10} by (10, 2) takes the x factor 30 / 20 = 1.5 and gives {10, 10,
// 30, 15}.
UnderlayRect dragUnderlayRect(const UnderlayRect& start, UnderlayHandle handle, double a, double b) {
  if (handle == UnderlayHandle::Frame) return {start.x + a, start.y + b, start.w, start.h};
  // Negated comparisons turn away NaN sizes as well as zero ones, which the divisions below could
  // not take.
  if (!(start.w > 0) || !(start.h > 0)) return start;
  const double sx = handle == UnderlayHandle::NE || handle == UnderlayHandle::SE ? 1 : -1;
  const double sy = handle == UnderlayHandle::SE || handle == UnderlayHandle::SW ? 1 : -1;
  const double fixedX = sx > 0 ? start.x : start.x + start.w;
  const double fixedY = sy > 0 ? start.y : start.y + start.h;
  const double fw = (start.w + sx * a) / start.w;
  const double fh = (start.h + sy * b) / start.h;
  // The axis dragged further sets the factor. The lower bound also stops a drag past the opposite
  // corner from turning the rectangle inside out.
  const double f = std::max(std::abs(a) >= std::abs(b) ? fw : fh, 1 / std::max(start.w, start.h));
  const double w = start.w * f, h = start.h * f;
  return {sx > 0 ? fixedX : fixedX - w, sy > 0 ? fixedY : fixedY - h, w, h};
}

std::optional<UnderlayHandle> underlayHandleAt(const UnderlayRect& r, double P, double x, double y) {
  const double left = r.x * P, top = r.y * P, right = (r.x + r.w) * P, bottom = (r.y + r.h) * P;
  const struct {
    UnderlayHandle handle;
    double cx, cy;
  } corners[] = {{UnderlayHandle::NW, left, top},
                 {UnderlayHandle::NE, right, top},
                 {UnderlayHandle::SE, right, bottom},
                 {UnderlayHandle::SW, left, bottom}};
  const double half = kUnderlayHandleSize / 2;
  // On a frame so small that the handles overlap, the first match in the order NW, NE, SE, SW
  // wins.
  for (const auto& c : corners)
    if (std::abs(x - c.cx) <= half && std::abs(y - c.cy) <= half) return c.handle;
  if (x >= left && x <= right && y >= top && y <= bottom) return UnderlayHandle::Frame;
  return std::nullopt;
}

FloatImage grayscaleImage(const FloatImage& image) {
  FloatImage out = image;
  for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
    const double luma = 0.299 * out.rgba[i] + 0.587 * out.rgba[i + 1] + 0.114 * out.rgba[i + 2];
    const auto v = static_cast<std::uint8_t>(std::clamp(jsRound(luma), 0.0, 255.0));
    out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = v;
  }
  return out;
}

ReferenceFloats::ReferenceFloats(FloatList& list, std::function<std::string()> activeTab,
                                 std::function<CanvasExtent()> canvasSize)
    : list_(list), activeTab_(std::move(activeTab)), canvasSize_(std::move(canvasSize)) {}

const FloatWindow* ReferenceFloats::underlayFloat() const { return placedImage(list_, activeTab_()); }

// Switching tabs does not clear adjustTab_, so coming back resumes adjusting if an image is still
// placed.
bool ReferenceFloats::adjusting() const { return adjustTab_ && *adjustTab_ == activeTab_() && underlayFloat(); }

void ReferenceFloats::setAdjust(bool on) {
  if (on) adjustTab_ = activeTab_();
  else adjustTab_.reset();
}

std::optional<UnderlayView> ReferenceFloats::underlayView() const { return dad::underlayView(list_, activeTab_()); }

std::optional<bool> ReferenceFloats::visible() const {
  const FloatWindow* f = underlayFloat();
  return f ? std::optional<bool>(f->placed->visible) : std::nullopt;
}

void ReferenceFloats::place(const std::string& floatId) {
  const FloatWindow* f = list_.find(floatId);
  if (!f || f->kind != FloatKind::Image) return;
  const CanvasExtent canvas = canvasSize_();
  if (list_.placeFloat(floatId, fittedPlacement(f->width, f->height, f->rot, canvas.width, canvas.height)))
    setAdjust(true);
}

void ReferenceFloats::setRect(const UnderlayRect& rect) {
  const FloatWindow* f = underlayFloat();
  if (!f) return;
  // An odd number of quarter turns swaps the sides: a 100 x 50 image turned once is 50 wide, so a
  // rectangle 100 wide means scale 2.
  const int orientedW = f->rot % 2 != 0 ? f->height : f->width;
  if (orientedW <= 0 || !std::isfinite(rect.w) || !(rect.w > 0)) return;
  patch({rect.x, rect.y, rect.w / orientedW, {}, {}, {}, {}});
}

void ReferenceFloats::toggle() {
  if (const auto shown = visible()) patch({{}, {}, {}, {}, {}, {}, !*shown});
}

void ReferenceFloats::adjustStart() {
  if (!underlayFloat()) return;
  patch({{}, {}, {}, {}, {}, {}, true});
  setAdjust(true);
}

void ReferenceFloats::toWindow() {
  if (const FloatWindow* f = underlayFloat()) list_.unplaceFloat(std::string(f->id));
  setAdjust(false);
}

void ReferenceFloats::remove() {
  if (const FloatWindow* f = underlayFloat()) list_.closeFloat(std::string(f->id));
  setAdjust(false);
}

void ReferenceFloats::setOpacityPercent(double percent) {
  patch({{}, {}, {}, kUnderlayOpacity.clamp(percent) / 100.0, {}, {}, {}});
}

void ReferenceFloats::setDesaturate(bool on) { patch({{}, {}, {}, {}, {}, on, {}}); }

void ReferenceFloats::setAbove(bool on) { patch({{}, {}, {}, {}, on, {}, {}}); }

// Callers fill PlacementPatch by position: x, y, scale, opacity, above, desaturate, visible; {}
// marks a field they do not set.
void ReferenceFloats::patch(const PlacementPatch& fields) {
  if (const FloatWindow* f = underlayFloat()) list_.patchPlacement(std::string(f->id), fields);
}

}  // namespace dad
