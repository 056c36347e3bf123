#pragma once
// The handlers that menu entries and keys name: action name to a function of no
// arguments, filled by the frame. Entries and keys look a handler up when they run,
// so a handler set later is the one that runs.

#include <functional>
#include <map>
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

}  // namespace dad
