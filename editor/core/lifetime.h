#pragma once
// How long an owner of deferred work lasts. The owner keeps one as a member and hands it
// with each callback it defers (a display frame, work run aside, a timer); a callback
// whose owner has gone by the time it is due does nothing, so it never reaches a
// destroyed object. Like a scoped connection, nobody cancels by hand.
//
// A bound callback may be carried to any thread, but is run, and its owner destroyed, on
// the owner's own thread.

#include <memory>
#include <utility>

namespace dad {

class Lifetime {
 public:
  Lifetime() = default;
  // The owner's callbacks point at the owner: the lifetime stays where it was made.
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // `call`, run only while this lifetime lasts (with whatever arguments it is given).
  template <typename Call>
  [[nodiscard]] auto bind(Call call) const {
    return [token = std::weak_ptr<const int>(token_), call = std::move(call)](auto&&... args) mutable {
      if (!token.expired()) call(std::forward<decltype(args)>(args)...);
    };
  }

  // Ends it before the owner goes: what it bound does nothing from now on.
  void end() { token_.reset(); }
  // Ends what it bound so far and lasts on for what it binds from now: a restarted run
  // drops the callbacks of the run before.
  void renew() { token_ = std::make_shared<const int>(0); }

 private:
  std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

}  // namespace dad
