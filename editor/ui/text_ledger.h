#pragma once
// What each text the window's views were given was looked up with, so a change of
// language swaps every shown text for the new language's at once: also the labels,
// tips and names a view set only when it was built. One text can come from several
// keys whose translations differ ("Position", "Export"): each shown text keeps the key it
// was looked up with, not the first key that gave its words.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QPointer>

#include "editor/state/window_text.h"

class QWidget;

namespace dad {

class TextLedger {
 public:
  // The texts shown in `anchor`'s window are the ones kept with their keys.
  explicit TextLedger(QWidget* anchor = nullptr) : anchor_(anchor) {}

  // Notes what a lookup gave. When the same text last came from another lookup, the
  // shown texts that lookup gave are marked with it before the new one is noted.
  void note(std::string_view key, const std::vector<std::string>& args, const std::string& text);
  // Every text, tip, accessible name and placeholder under `root` (its dialogs, menus
  // and tips among them) that a noted lookup gave is looked up again with `text`, and
  // marked with the lookup it now shows.
  void retranslate(QWidget* root, const WindowText& text) const;
  std::size_t size() const { return lookups_.size(); }
  // While held, notes mark nothing: the retranslation marks what it sets itself.
  void holdMarks(bool held) { held_ = held; }

  struct Lookup {
    std::string key;
    std::vector<std::string> args;
    friend bool operator==(const Lookup&, const Lookup&) = default;
  };

 private:
  void mark(const std::string& text, const Lookup& lookup) const;

  QPointer<QWidget> anchor_;
  bool held_ = false;
  // Each text's latest lookup.
  std::unordered_map<std::string, Lookup> lookups_;
};

}  // namespace dad
