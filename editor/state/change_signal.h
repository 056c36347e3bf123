#pragma once
// How views learn that the editing state changed: each connects a callback and
// re-reads what it shows when it is called. No Qt: the views' adapters turn it into
// their own signals.
//
// A connection lasts as long as the ScopedConnection that connect answers: whoever
// keeps the callback's captures alive keeps the connection, and nobody disconnects by
// hand. Either side may go first.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dad {

namespace change_signal_detail {

struct Slot {
  std::function<void()> call;
  bool live = true;
};
using Slots = std::vector<std::shared_ptr<Slot>>;

}  // namespace change_signal_detail

// Move-only; ends its connection when it goes, is reassigned or is disconnected. Once
// the signal is gone it does nothing.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&& other) noexcept
      : slots_(std::move(other.slots_)), slot_(std::move(other.slot_)) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      slots_ = std::move(other.slots_);
      slot_ = std::move(other.slot_);
    }
    return *this;
  }
  ~ScopedConnection() { disconnect(); }

  // The callback is not called again, not even later in a notify that is running.
  void disconnect() {
    const std::shared_ptr<change_signal_detail::Slot> slot = slot_.lock();
    const std::shared_ptr<change_signal_detail::Slots> slots = slots_.lock();
    slot_.reset();
    slots_.reset();
    if (!slot) return;
    slot->live = false;
    if (slots) std::erase(*slots, slot);
    // The callback goes with `slot` here, unless a running notify still holds it.
  }

 private:
  friend class ChangeSignal;
  ScopedConnection(std::weak_ptr<change_signal_detail::Slots> slots, std::weak_ptr<change_signal_detail::Slot> slot)
      : slots_(std::move(slots)), slot_(std::move(slot)) {}

  std::weak_ptr<change_signal_detail::Slots> slots_;
  std::weak_ptr<change_signal_detail::Slot> slot_;
};

class ChangeSignal {
 public:
  ChangeSignal() = default;
  ChangeSignal(const ChangeSignal&) = delete;
  ChangeSignal& operator=(const ChangeSignal&) = delete;
  // A notify that is running when the signal goes calls no further callback.
  ~ChangeSignal() {
    for (const auto& slot : *slots_) slot->live = false;
  }

  [[nodiscard]] ScopedConnection connect(std::function<void()> call) {
    auto slot = std::make_shared<change_signal_detail::Slot>(change_signal_detail::Slot{std::move(call)});
    slots_->push_back(slot);
    return ScopedConnection(slots_, slot);
  }
  // A callback connected while it runs is first called by the next notify; one
  // disconnected while it runs is not called again. A callback may end the signal.
  void notify() const {
    const change_signal_detail::Slots slots = *slots_;
    for (const auto& slot : slots)
      if (slot->live) slot->call();
  }

 private:
  std::shared_ptr<change_signal_detail::Slots> slots_ = std::make_shared<change_signal_detail::Slots>();
};

}  // namespace dad
