/*
 * Forwards a chosen part of the editing state to the tool widgets, call for call, with no data or
 * logic of its own. Reads return references or values straight from the state and writes go
 * directly to its setters, so several views of one state agree at once. Checks on the arguments
 * are left to the state.
 */
#pragma once
// What the tool rail and the tool options bar may touch of the editing state: the
// tool, its stored options, symmetry and wrap, the colours and ramps the inks read, and
// the selection mode. Any editing state narrows to it; it must outlive the widgets.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "editor/state/editing_state.h"

namespace dad {

// The methods are const because they leave the view itself alone, not the state behind it: a const
// view can still switch the tool.
class ToolsStateView {
 public:
  // Left implicit, so an EditingState can be passed wherever a view is expected.
  ToolsStateView(EditingState& state) : s_(state) {}

  // Hands out the signal itself, not const, even through a const view.
  ChangeSignal& changed() const { return s_.changed(); }
  const RenderSnapshotP& snapshot() const { return s_.snapshot(); }
  const std::string& currentColor() const { return s_.currentColor(); }
  const std::optional<std::string>& activeRampId() const { return s_.activeRampId(); }

  ToolId currentTool() const { return s_.currentTool(); }
  void setCurrentTool(ToolId tool) const { s_.setCurrentTool(tool); }

  const ToolOptions& toolOptions() const { return s_.toolOptions(); }
  // Passes on the state's bool, where the setters around it return nothing.
  bool setToolBrush(ToolId tool, const BrushChange& change) const { return s_.setToolBrush(tool, change); }
  void setToolInk(InkTool kind, Ink ink) const { s_.setToolInk(kind, ink); }
  void setDitherPattern(const std::string& pattern) const { s_.setDitherPattern(pattern); }
  void setDitherBg(DitherBg bg) const { s_.setDitherBg(bg); }
  void setShadeDir(ShadeDir dir) const { s_.setShadeDir(dir); }
  void setGradientOpts(const GradientChange& change) const { s_.setGradientOpts(change); }
  void setPixelPerfect(bool on) const { s_.setPixelPerfect(on); }
  void setShapeOutline(bool on) const { s_.setShapeOutline(on); }
  void setIsoShapeKind(IsoShapeKind kind) const { s_.setIsoShapeKind(kind); }
  void setIsoShapeEdges(bool on) const { s_.setIsoShapeEdges(on); }
  void setIsoShapeChamfer(double chamfer) const { s_.setIsoShapeChamfer(chamfer); }
  void setLassoFillMode(LassoMode mode) const { s_.setLassoFillMode(mode); }
  void setLassoSelectMode(LassoMode mode) const { s_.setLassoSelectMode(mode); }
  void setFillSampleAllLayers(bool on) const { s_.setFillSampleAllLayers(on); }
  void setMoveScope(MoveScope scope) const { s_.setMoveScope(scope); }
  void setWandContiguous(bool on) const { s_.setWandContiguous(on); }
  void setWandSampleAllLayers(bool on) const { s_.setWandSampleAllLayers(on); }
  void renameCustomBrush(const std::string& id, const std::string& name) const { s_.renameCustomBrush(id, name); }
  void deleteCustomBrush(const std::string& id) const { s_.deleteCustomBrush(id); }

  const std::optional<Symmetry>& symmetry() const { return s_.symmetry(); }
  void toggleMirror(std::string_view axis) const { s_.toggleMirror(axis); }
  const std::optional<std::string>& tile() const { return s_.tile(); }
  void toggleTileAxis(std::string_view axis) const { s_.toggleTileAxis(axis); }

  const SelectionState& selectionState() const { return s_.selectionState(); }
  // Being a template, it takes a lambda of any type without wrapping it. The forward keeps a
  // temporary callable a temporary, and decltype(auto) returns exactly what the state returns, so
  // a reference stays a reference.
  template <class Edit>
  decltype(auto) editSelection(Edit&& edit) const {
    return s_.editSelection(std::forward<Edit>(edit));
  }

 private:
  // A reference member lets a view be copied but not assigned, so a view cannot be pointed at
  // another state later.
  EditingState& s_;
};

}  // namespace dad
