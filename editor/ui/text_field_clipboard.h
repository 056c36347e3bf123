#pragma once
// Copy, cut, paste and select-all for the widget with the keyboard focus, run by the
// frame in place of the canvas's own commands while a text field (isTextField of
// key_filter.h) has the focus.

#include <QWidget>

#include "editor/state/window/text_field_clipboard_rules.h"

class QClipboard;

namespace dad {

// The element with the focus, adapted for the commands; a widget that goes away in
// between is left alone.
std::unique_ptr<FocusedElement> focusedElement(QWidget* widget);
// The application's focus widget at the time of each call.
FocusLookup applicationFocus();

// The window system's clipboard, answering at once.
TextClipboard systemClipboardText(QClipboard* clipboard);

// The frame's entry points, each on the current focus.
class TextFieldClipboard {
 public:
  explicit TextFieldClipboard(TextClipboard clipboard, FocusLookup focus = applicationFocus());

  void paste(CommandDone done = {});
  void copy(CommandDone done = {});
  void cut(CommandDone done = {});
  void selectAll();

 private:
  TextClipboard clipboard_;
  FocusLookup focus_;
};

}  // namespace dad
