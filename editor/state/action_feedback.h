#pragma once
// What the window shows after a selection, layer or timeline action that did not do
// what was asked: the notice, and whether it counts as a refusal. Nothing when the
// action went as asked.

#include <optional>
#include <string>

#include "editor/state/window/window_feedback.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/tools/custom_brush_import.h"

namespace dad {

std::optional<FeedbackNotice> copyFeedback(EditResult result, const std::string& layerName);
// Cut and delete.
std::optional<FeedbackNotice> eraseFeedback(EditResult result, const std::string& layerName);
// Fill with the foreground or the background colour.
std::optional<FeedbackNotice> fillFeedback(EditResult result, const std::string& layerName);
std::optional<FeedbackNotice> trimLayerFeedback(EditResult result);
std::optional<FeedbackNotice> brushFeedback(BrushResult result);
// A brush picture read from a file that is too large or empty: info, not a refusal.
std::optional<FeedbackNotice> brushImageFeedback(BrushImport result);
// Clearing cels that changed nothing, over these layers (by name).
FeedbackNotice clearCelsNothing(const std::vector<std::string>& layerNames);
FeedbackNotice flipNothing();

}  // namespace dad
