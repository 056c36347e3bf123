#pragma once
// What each text the window's views were given was looked up with, so a change of
// language swaps every shown text for the new language's at once: also the labels,
// tips and names a view set only when it was built.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/state/window_text.h"

class QWidget;

namespace dad {

class TextLedger {
 public:
  // Notes what a lookup gave; the first lookup of a text is the one kept.
  void note(std::string_view key, const std::vector<std::string>& args, const std::string& text);
  // Every text, tip, accessible name and placeholder under `root` (its dialogs, menus
  // and tips among them) that a noted lookup gave is looked up again with `text`.
  void retranslate(QWidget* root, const WindowText& text) const;
  std::size_t size() const { return lookups_.size(); }

 private:
  struct Lookup {
    std::string key;
    std::vector<std::string> args;
  };
  std::unordered_map<std::string, Lookup> lookups_;
};

}  // namespace dad
