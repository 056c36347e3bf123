#pragma once
// The rows of a context menu as the views hand them to the menu service: plain
// entries, separators, captions, and custom rows that hold a view of their own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace dad {

// A custom row's view; the interface layer derives the kind it can show.
struct ContextMenuNode {
  virtual ~ContextMenuNode() = default;
};

struct ContextMenuItem {
  enum class Kind { Entry, Separator, Label, Custom };
  Kind kind = Kind::Entry;
  std::string label;
  std::string icon;  // icon-set name, "" for none
  std::string kbd;   // shortcut hint text, "" for none
  std::optional<bool> checked;  // a check mark slot only when set
  bool danger = false;
  bool disabled = false;
  std::function<void()> onSelect;
  std::shared_ptr<ContextMenuNode> node;  // custom rows only

  static ContextMenuItem entry(std::string label, std::function<void()> onSelect) {
    ContextMenuItem item;
    item.label = std::move(label);
    item.onSelect = std::move(onSelect);
    return item;
  }
  // An entry that may be greyed out, or marked as destructive.
  static ContextMenuItem entry(std::string label, std::function<void()> onSelect, bool disabled, bool danger = false) {
    ContextMenuItem item = entry(std::move(label), std::move(onSelect));
    item.disabled = disabled;
    item.danger = danger;
    return item;
  }
  static ContextMenuItem separator() {
    ContextMenuItem item;
    item.kind = Kind::Separator;
    return item;
  }
  static ContextMenuItem caption(std::string label) {
    ContextMenuItem item;
    item.kind = Kind::Label;
    item.label = std::move(label);
    return item;
  }
  static ContextMenuItem custom(std::shared_ptr<ContextMenuNode> node) {
    ContextMenuItem item;
    item.kind = Kind::Custom;
    item.node = std::move(node);
    return item;
  }
};

}  // namespace dad
