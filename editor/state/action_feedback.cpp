/*
 * Turns the result of an editing action into the notice shown to the user, or into nothing when
 * there is nothing to tell. Each function maps one result value to a text key, and two small
 * builders fill the notice: one for refusals, one for plain information. Locked and hidden layers
 * go through one shared helper, which erase and fill ask before falling back to their own "nothing
 * happened" text. No state is kept between calls.
 */
#include "editor/state/action_feedback.h"

#include <string_view>

namespace dad {
namespace {

FeedbackNotice refused(std::string_view key, std::optional<std::string> argument = std::nullopt) {
  return {.key = std::string(key), .kind = NoticeKind::Error, .refuse = true, .argument = std::move(argument)};
}

// Sets just the key, so kind, refuse and argument keep the defaults of FeedbackNotice.
FeedbackNotice info(std::string_view key) {
  FeedbackNotice notice;
  notice.key = key;
  return notice;
}

// The locked and hidden layer texts, which every pixel edit shares.
std::optional<FeedbackNotice> layerStateNotice(EditResult result) {
  if (result == EditResult::Locked) return refused("notice.layerLocked");
  if (result == EditResult::Hidden) return refused("notice.editHidden");
  return std::nullopt;
}

}  // namespace

std::optional<FeedbackNotice> copyFeedback(EditResult result, const std::string& layerName) {
  if (result == EditResult::Ok) return std::nullopt;
  // Locked and hidden get this text too, since copying does not ask layerStateNotice.
  return refused("notice.copyNothing", layerName);
}

std::optional<FeedbackNotice> eraseFeedback(EditResult result, const std::string& layerName) {
  // None stays silent here, while fillFeedback answers it with a notice.
  if (result == EditResult::Ok || result == EditResult::None) return std::nullopt;
  if (auto notice = layerStateNotice(result)) return notice;
  return refused("notice.eraseNothing", layerName);
}

std::optional<FeedbackNotice> fillFeedback(EditResult result, const std::string& layerName) {
  if (result == EditResult::Ok) return std::nullopt;
  if (auto notice = layerStateNotice(result)) return notice;
  if (result == EditResult::PaletteFull) return refused("notice.fillPaletteFull");
  return refused("notice.fillNothing", layerName);
}

// Results other than Locked and Hidden give no notice, so a trim that changed nothing is silent.
std::optional<FeedbackNotice> trimLayerFeedback(EditResult result) { return layerStateNotice(result); }

std::optional<FeedbackNotice> brushFeedback(BrushResult result) {
  switch (result) {
    case BrushResult::Ok: return std::nullopt;
    case BrushResult::NoSelection: return info("notice.brushNoSelection");
    case BrushResult::TooLarge: return refused("notice.brushTooLarge");
    case BrushResult::Empty: return refused("notice.brushEmpty");
  }
  // Reached when the value matches none of the cases.
  return std::nullopt;
}

std::optional<FeedbackNotice> brushImageFeedback(BrushImport result) {
  if (result == BrushImport::TooLarge) return info("notice.brushTooLarge");
  if (result == BrushImport::Empty) return info("notice.brushEmpty");
  return std::nullopt;
}

FeedbackNotice clearCelsNothing(const std::vector<std::string>& layerNames) {
  // One layer is named; otherwise the argument is the count, so three layers give "3" and an empty
  // list gives "0".
  if (layerNames.size() == 1) return refused("notice.clearCelsNothing", layerNames.front());
  return refused("notice.clearCelsNothingLayers", std::to_string(layerNames.size()));
}

FeedbackNotice flipNothing() { return refused("notice.flipNothing"); }

}  // namespace dad
