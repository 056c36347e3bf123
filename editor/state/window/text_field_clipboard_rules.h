#pragma once
// Copy, cut, paste and select-all for the element with the keyboard focus, so that the
// editor's own shortcuts edit text while a text field has the focus. The clipboard
// and the focused element come in as interfaces; the interface layer adapts its
// widgets and its clipboard (the shell's inside the desktop shell, else its own).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/core/values/result.h"

namespace dad {

// The clipboard's text. Both calls answer later, and may fail.
struct TextClipboard {
  // The empty text when the clipboard holds no text.
  std::function<void(std::function<void(Result<std::string>)> done)> read;
  std::function<void(std::string text, std::function<void(Result<>)> done)> write;
};

// What the commands need of the focused element.
class FocusedElement {
 public:
  virtual ~FocusedElement() = default;
  // A single-line or multi-line text field.
  virtual bool isTextField() const = 0;
  // A field's selected characters; nothing when either end is unknown or both are equal.
  virtual std::optional<std::string> fieldSelection() const = 0;
  // The window's current selection as text, "" when none.
  virtual std::string pageSelection() const = 0;
  // At the caret as if typed, replacing the selection, undoable in the field.
  virtual void insertText(const std::string& text) = 0;
  // As if by the delete key.
  virtual void deleteSelection() = 0;
  virtual void selectFieldContent() = 0;
  virtual void selectPageContent() = 0;
};

// The element that has the focus at the time of the call, or none.
using FocusLookup = std::function<std::unique_ptr<FocusedElement>()>;
// Clipboard failures reach the caller here; the commands report nothing themselves.
using CommandDone = std::function<void(Result<>)>;

// Reads the clipboard; a non-empty text goes into the text field focused once the
// text has arrived.
void pasteTextIntoFocus(const TextClipboard& clipboard, const FocusLookup& focus, CommandDone done);

// A text field's selected characters (nothing when it has no selection), any other
// element's window selection; an empty text does nothing. With `cut`, the selection
// is deleted from the same element once the write has succeeded.
void copyFocusedText(const TextClipboard& clipboard, const FocusLookup& focus, bool cut,
                     CommandDone done);

// A text field selects its whole content, any other element the window's content.
void selectAllInFocus(FocusedElement& element);

}  // namespace dad
