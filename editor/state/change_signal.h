#pragma once
// How views learn that the editing state changed: each connects a callback and
// re-reads what it shows when it is called. No Qt: the views' adapters turn it into
// their own signals.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace dad {

class ChangeSignal {
 public:
  using Slot = std::function<void()>;
  using Connection = std::uint64_t;

  Connection connect(Slot slot) {
    slots_.emplace_back(++last_, std::move(slot));
    return last_;
  }
  // An unknown or spent connection is ignored.
  void disconnect(Connection id) {
    std::erase_if(slots_, [id](const auto& entry) { return entry.first == id; });
  }
  // Slots connected or disconnected while it runs take effect from the next call.
  void notify() const {
    const auto slots = slots_;
    for (const auto& entry : slots) entry.second();
  }

 private:
  std::vector<std::pair<Connection, Slot>> slots_;
  Connection last_ = 0;
};

}  // namespace dad
