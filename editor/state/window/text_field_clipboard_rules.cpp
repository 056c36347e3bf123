/*
 * Moves text between the clipboard and the focused element, finishing inside the clipboard's
 * callback when a read or write is needed. Each path of paste and copy reports through finish,
 * which tolerates an empty callback.
 */
#include "editor/state/window/text_field_clipboard_rules.h"

#include <utility>

namespace dad {
namespace {

void finish(const CommandDone& done, Result<> result) {
  if (done) done(std::move(result));
}

// The text a copy takes from the element, "" for nothing.
std::string copyText(const FocusedElement& element) {
  if (!element.isTextField()) return element.pageSelection();
  return element.fieldSelection().value_or("");
}

}  // namespace

void pasteTextIntoFocus(const TextClipboard& clipboard, const FocusLookup& focus, CommandDone done) {
  // The lookup is captured rather than an element, because focus may move before the text arrives.
  clipboard.read([focus, done = std::move(done)](Result<std::string> text) {
    if (!text) return finish(done, fail(std::move(text).error()));
    if (!text->empty()) {
      auto element = focus ? focus() : nullptr;
      if (element && element->isTextField()) element->insertText(*text);
    }
    finish(done, {});
  });
}

void copyFocusedText(const TextClipboard& clipboard, const FocusLookup& focus, bool cut,
                     CommandDone done) {
  // Shared ownership keeps the element alive until the write answers, and lets the lambda be
  // copied as std::function requires.
  std::shared_ptr<FocusedElement> element = focus ? focus() : nullptr;
  const std::string text = element ? copyText(*element) : std::string();
  // Nothing to copy counts as success and leaves the clipboard as it was.
  if (text.empty()) return finish(done, {});
  clipboard.write(text, [element, cut, done = std::move(done)](Result<> written) {
    if (written && cut) element->deleteSelection();
    finish(done, std::move(written));
  });
}

void selectAllInFocus(FocusedElement& element) {
  if (element.isTextField()) {
    element.selectFieldContent();
  } else {
    element.selectPageContent();
  }
}

}  // namespace dad
