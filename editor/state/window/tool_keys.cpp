/*
 * Turns key presses into tool changes and tracks which keys are held. keyDown updates the modifier
 * and Space flags first, then looks up a tool and switches to it either fully or by a spring that
 * stores the previous tool and the key's code. keyUp recognises that code and either goes back or
 * commits the tap, depending on the time held and on whether pointerDown marked the spring used.
 * The active tool is asked for through the hooks, so changes made elsewhere are noticed.
 */
#include "editor/state/window/tool_keys.h"

#include <algorithm>

namespace dad {

namespace {

using T = ToolId;
constexpr std::array<T, 1> kPen{T::Pen}, kEraser{T::Eraser}, kEyedropper{T::Eyedropper}, kSelectRect{T::SelectRect},
    kSelectLasso{T::SelectLasso}, kSelectWand{T::SelectWand}, kSlice{T::Slice}, kText{T::Text}, kIso{T::IsoShape},
    kTransform{T::Transform}, kPuppet{T::Puppet}, kMesh{T::Mesh}, kMove{T::Move}, kZoom{T::Zoom}, kHand{T::Hand};
constexpr std::array<T, 3> kFill{T::Fill, T::Gradient, T::LassoFill};
constexpr std::array<T, 2> kLine{T::Line, T::Polyline}, kRect{T::Rect, T::RectFill},
    kEllipse{T::Ellipse, T::EllipseFill};

// The spans point at the arrays above, which therefore need static lifetime.
const std::array<ToolKeyBinding, 19> kBindings = {{
    {"tool.pen", kPen},
    {"tool.eraser", kEraser},
    {"tool.fill", kFill},
    {"tool.eyedropper", kEyedropper},
    {"tool.selectRect", kSelectRect},
    {"tool.selectLasso", kSelectLasso},
    {"tool.selectWand", kSelectWand},
    {"tool.slice", kSlice},
    {"tool.text", kText},
    {"tool.line", kLine},
    {"tool.isoShape", kIso},
    {"tool.shapeRect", kRect},
    {"tool.shapeEllipse", kEllipse},
    {"tool.transform", kTransform},
    {"tool.puppet", kPuppet},
    {"tool.mesh", kMesh},
    {"tool.move", kMove},
    {"tool.zoom", kZoom},
    {"tool.hand", kHand},
}};

// These switch fully, never by a spring.
bool switchesFully(ToolId t) {
  return t == T::Text || t == T::Transform || t == T::Puppet || t == T::Mesh || t == T::IsoShape;
}

bool isSpace(const KeyInput& key) { return key.code == "Space" || key.key == " "; }
bool isMeta(const KeyInput& key) { return key.key == "Meta"; }
bool isAlt(const KeyInput& key) { return key.key == "Alt"; }

}  // namespace

std::span<const ToolKeyBinding> toolKeyBindings() { return kBindings; }

void ToolKeys::noteTool(ToolId tool) {
  for (const ToolKeyBinding& b : kBindings)
    if (b.tools.size() > 1 && std::find(b.tools.begin(), b.tools.end(), tool) != b.tools.end())
      lastInFamily_[b.command] = tool;
}

std::optional<ToolId> ToolKeys::target(const KeyInput& key, const ResolvedKeymap& keymap, ToolId current) const {
  const KeyPress press = keyPressOf(key);
  for (const ToolKeyBinding& b : kBindings) {
    if (!keymap.matches(press, b.command)) continue;
    if (b.tools.size() == 1) return b.tools.front();
    const auto at = std::find(b.tools.begin(), b.tools.end(), current);
    // The modulo wraps round: with LassoFill current, at place 2 of 3, the next is place 0, Fill.
    if (at != b.tools.end()) return b.tools[static_cast<std::size_t>(at - b.tools.begin() + 1) % b.tools.size()];
    // Coming from outside the family, the key returns to the member last used, or the first if
    // none was.
    const auto last = lastInFamily_.find(b.command);
    return last != lastInFamily_.end() ? last->second : b.tools.front();
  }
  return std::nullopt;
}

bool ToolKeys::keyDown(const KeyInput& key, const ResolvedKeymap& keymap) {
  if (isMeta(key)) metaDown_ = true;
  if (isAlt(key)) altDown_ = true;
  if (isMeta(key) || isAlt(key)) {
    // Modifiers may go down before or after Space; this handles those that come after.
    zoomMode_ = space_ && (metaDown_ || altDown_);
    return false;
  }
  if (isSpace(key)) {
    space_ = true;
    zoomMode_ = key.meta || key.alt || metaDown_ || altDown_;
    return true;
  }
  // Auto-repeat never picks a tool. Space is handled above, so its repeats are still taken.
  if (key.repeat) return false;
  const ToolId current = hooks_.currentTool();
  noteTool(current);
  const std::optional<ToolId> tool = target(key, keymap, current);
  if (!tool) return false;
  // The key still counts as taken when nothing changes: a spring is already held, the tool is
  // current, or it is unavailable.
  if (spring_ || *tool == current || (hooks_.toolAvailable && !hooks_.toolAvailable(*tool))) return true;
  if (switchesFully(current) || switchesFully(*tool)) {
    hooks_.switchTool(*tool);
  } else {
    spring_ = ToolSpring{current, *tool, key.code, hooks_.nowMs(), false};
    hooks_.setToolDirect(*tool);
  }
  noteTool(*tool);
  return true;
}

void ToolKeys::keyUp(const KeyInput& key) {
  if (isSpace(key)) space_ = zoomMode_ = false;
  if (isMeta(key)) {
    metaDown_ = false;
    // Releasing Meta also drops Space, so panning stops until another Space press arrives.
    space_ = zoomMode_ = false;
  }
  if (isAlt(key)) {
    altDown_ = false;
    zoomMode_ = space_ && metaDown_;
  }
  if (!spring_ || key.code != spring_->code) return;
  // Copied first, because the reset destroys the stored spring.
  const ToolSpring spring = *spring_;
  spring_.reset();
  // A tool chosen by other means during the hold is left in place.
  if (hooks_.currentTool() != spring.tool) return;
  // Without a pointer press, 200 ms is a tap and 400 ms goes back; exactly 300 still counts as a
  // tap.
  if (spring.used || hooks_.nowMs() - spring.at > kSpringTapMs) {
    hooks_.setToolDirect(spring.prev);
  } else if (hooks_.commitTap) {
    hooks_.commitTap(spring.prev);
  }
}

void ToolKeys::pointerDown() {
  if (spring_) spring_->used = true;
}

void ToolKeys::blur() {
  space_ = zoomMode_ = metaDown_ = altDown_ = false;
  if (!spring_) return;
  // Losing focus ends the spring without a tap, so the previous tool returns however short the
  // hold.
  const ToolId prev = spring_->prev;
  spring_.reset();
  hooks_.setToolDirect(prev);
}

}  // namespace dad
