#pragma once
// The frame's prompts (closing a dirty tab, quitting with unsaved tabs): a modal box
// over the scrim with a title, a body, an optional list and a row of buttons. Escape
// and a click on the scrim dismiss it. Never a nested event loop.

#include <functional>
#include <string>
#include <vector>

#include "editor/ui/scrim_dialog.h"

namespace dad {

struct PromptButton {
  std::string label;
  std::string role;  // "", "danger" or "primary"
  std::function<void()> onClick;
  bool initialFocus = false;
};

struct PromptContent {
  std::string title;
  std::string body;
  std::vector<std::string> list;  // one line each under the body
  std::vector<PromptButton> buttons;
  ScrimDialog::FooterLayout footerLayout = ScrimDialog::FooterLayout::Row;
  std::function<void()> onDismiss;
};

// Shown at once over the window; a button or a dismissal closes it (it deletes itself)
// before its handler runs.
ScrimDialog* showPrompt(QWidget* window, PromptContent content);

}  // namespace dad
