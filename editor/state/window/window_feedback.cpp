/*
 * Turns the feedback codes of the editing state into notices. Edit codes are looked up in a table,
 * while ink codes are tested one by one because some of them also name a side of the shade.
 */
#include "editor/state/window/window_feedback.h"

#include <array>

namespace dad {

namespace {

// One edit code and its notice; `refuse` is passed on to the notice, and `named` says whether the
// layer name goes with it as the argument.
struct EditRow {
  std::string_view code;
  std::string_view key;
  NoticeKind kind;
  bool refuse;
  bool named;
};

constexpr std::array<EditRow, 9> kEditRows{{
    {"drawOnHidden", "notice.editHidden", NoticeKind::Error, true, false},
    {"drawOnLocked", "notice.layerLocked", NoticeKind::Error, true, false},
    {"drawOnPlacement", "notice.placementLocked", NoticeKind::Error, true, false},
    {"drawOnTween", "notice.tweenLocked", NoticeKind::Error, true, false},
    {"pasteOnGroup", "notice.pasteOnGroup", NoticeKind::Error, true, false},
    {"nothingToMove", "notice.nothingToMove", NoticeKind::Error, true, true},
    {"nothingToWarp", "notice.nothingToWarp", NoticeKind::Error, true, true},
    {"isoNoRamp", "notice.isoNoRamp", NoticeKind::Info, false, false},
    {"warpLockedSkipped", "notice.warpLockedSkipped", NoticeKind::Info, false, false},
}};

}  // namespace

FeedbackNotice editFeedbackNotice(std::string_view code, const std::optional<std::string>& layerName) {
  for (const auto& row : kEditRows) {
    if (row.code != code) continue;
    // For a layer called Ink, nothingToMove carries "Ink" as its argument, while drawOnLocked
    // drops the name.
    return {std::string(row.key), row.kind, row.refuse, row.named ? layerName : std::nullopt};
  }
  return {"notice.moveLockedSkipped", NoticeKind::Info, false, std::nullopt};
}

InkNotice inkFeedbackNotice(std::string_view code) {
  // No ink notice sets `refuse`, so even the error ones leave the refusal counter alone.
  if (code == "blendPaletteFull") return {FeedbackNotice{"notice.blendPaletteFull", NoticeKind::Info, false, std::nullopt}, {}};
  if (code == "outside") return {FeedbackNotice{"notice.shadeOutside", NoticeKind::Error, false, std::nullopt}, {}};
  if (code == "clampedDark")
    return {FeedbackNotice{"notice.shadeClampedDark", NoticeKind::Error, false, std::nullopt}, ShadeSide::Dark};
  if (code == "clampedLight")
    return {FeedbackNotice{"notice.shadeClampedLight", NoticeKind::Error, false, std::nullopt}, ShadeSide::Light};
  // Both fields stay empty, so any code not listed above is silent too.
  return {};  // shifted
}

}  // namespace dad
