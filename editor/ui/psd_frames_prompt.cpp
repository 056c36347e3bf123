/*
 * Turns the shared list of frame options into a stack of prompt buttons with Cancel at the end,
 * and passes the picked option's value to the caller.
 */
#include "editor/ui/psd_frames_prompt.h"

#include <utility>

#include "editor/state/parts/psd_parts_export.h"
#include "editor/ui/window_prompt.h"

namespace dad {

ScrimDialog* showPsdFramesPrompt(QWidget* window, const WindowText& text, int frameCount, int activeFrame,
                                 std::function<void(const std::string& frames)> onChoose) {
  PromptContent prompt;
  prompt.title = text("dialog.psdExport.title", {});
  prompt.body = text("dialog.psdExport.body", {std::to_string(frameCount)});
  prompt.footerLayout = ScrimDialog::FooterLayout::Stack;
  for (const PsdFramesOption& option : kPsdFramesOptions) {
    // Compares addresses, so the loop variable has to stay a reference: a copy would never match
    // front(), and no button would be primary.
    const bool primary = &option == &kPsdFramesOptions.front();  // the timeline
    prompt.buttons.push_back({psdFramesLabel(text, option, activeFrame), primary ? "primary" : "",
                              [onChoose, value = std::string(option.value)] {
                                if (onChoose) onChoose(value);
                              },
                              false});
  }
  prompt.buttons.push_back({text("dialog.common.cancel", {}), "", {}, true});
  return showPrompt(window, std::move(prompt));
}

}  // namespace dad
