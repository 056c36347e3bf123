#pragma once
// The handlers that menu entries and keys name: action name to a function of no
// arguments, filled by the frame. Entries and keys look a handler up when they run,
// so a handler set later is the one that runs.

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace dad {

class MenuActions {
 public:
  void set(std::string_view name, std::function<void()> handler) {
    handlers_.insert_or_assign(std::string(name), std::move(handler));
  }
  bool has(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }
  // Runs the named handler; a name without one does nothing. True when one ran.
  bool run(std::string_view name) const {
    auto it = handlers_.find(name);
    if (it == handlers_.end() || !it->second) return false;
    const auto handler = it->second;  // a handler may replace itself while it runs
    handler();
    return true;
  }

 private:
  std::map<std::string, std::function<void()>, std::less<>> handlers_;
};

// The actions that export; their keys as well go through the deferral below.
inline constexpr std::array<std::string_view, 10> exportActionNames{
    "onExportPng",    "onExportVariants",  "onExportGif",      "onExportSequence", "onExportSpriteSheet",
    "onExportRecipe", "onRepeatExport",    "onExportAutotile", "onExportAse",      "onExportPsd"};

inline bool isExportAction(std::string_view name) {
  return std::find(exportActionNames.begin(), exportActionNames.end(), name) != exportActionNames.end();
}

// Exports come from the main document: one asked for inside a part waits until every
// part level is left, then runs once from the handlers in force.
class DeferredExport {
 public:
  // True when the export must wait: it is kept (replacing one already waiting), and the
  // caller leaves the part levels and says so.
  bool defer(std::string_view action, bool insidePart) {
    if (!insidePart) return false;
    pending_ = std::string(action);
    return true;
  }
  // After each refresh: with no part entered, the waiting export runs.
  void afterRefresh(bool insidePart, const MenuActions& actions) {
    if (insidePart || !pending_) return;
    const std::string action = std::move(*pending_);
    pending_.reset();
    actions.run(action);
  }
  const std::optional<std::string>& pending() const { return pending_; }

 private:
  std::optional<std::string> pending_;
};

}  // namespace dad
