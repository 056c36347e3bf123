#pragma once
// The deformer library: saving the current warp as a named deformer, opening a saved
// one in the warp session to edit it, applying one to the active cel, and copying,
// renaming and deleting saved deformers.

#include <string>
#include <string_view>

#include "editor/core/values/result.h"
#include "editor/state/warp/tween_session.h"

namespace dad {

// The string key of a kind's label; empty for a kind without one.
std::string_view deformerKindKey(std::string_view kind);

// "{kind label} {n}", the label in the interface language, n one past the count.
std::string deformerName(const TweenContext& ctx, std::string_view kind, std::size_t savedCount);

// Nothing without a warp session.
Result<> saveCurrentDeformer(TweenSessions& t);
// Opens the warp session on the active layer's cel in the active frame; rotations
// have nothing to drag, so they open nothing.
bool editDeformer(TweenSessions& t, const std::string& deformerId);
Result<> applyDeformerToLayer(TweenSessions& t, const std::string& deformerId);
Result<> duplicateDeformer(TweenSessions& t, const std::string& deformerId);
Result<> renameDeformer(TweenSessions& t, const std::string& deformerId, const std::string& name);
Result<> deleteDeformer(TweenSessions& t, const std::string& deformerId);

}  // namespace dad
