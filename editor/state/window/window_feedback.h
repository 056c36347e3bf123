#pragma once
// What the window shows when the editing state refuses an edit or reports how a shade
// stroke went: the notice's text key and kind, whether the canvas plays its refusal,
// and the side of the shade refusal the tool options bar marks.

#include <optional>
#include <string>
#include <string_view>

#include "editor/state/window/window_notice.h"

namespace dad {

struct FeedbackNotice {
  std::string key;
  NoticeKind kind = NoticeKind::Info;
  bool refuse = false;                  // raises the refusal counter
  std::optional<std::string> argument;  // the layer name some texts take
};

// Edit feedback codes; an unknown code shows the locked-layers-skipped text.
FeedbackNotice editFeedbackNotice(std::string_view code, const std::optional<std::string>& layerName);

enum class ShadeSide { Dark, Light };

struct InkNotice {
  std::optional<FeedbackNotice> notice;  // none for a stroke that shifted as asked
  std::optional<ShadeSide> refusedSide;  // the shade ran out on this side
};

InkNotice inkFeedbackNotice(std::string_view code);

inline constexpr double kShadeRefusalClearMs = 1500;

}  // namespace dad
