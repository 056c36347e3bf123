#pragma once
// The window's one transient notice: a new one replaces the old and is cleared
// 5,000 ms after it was shown.

#include <cstdint>
#include <optional>
#include <string>

#include "editor/state/change_signal.h"
#include "editor/state/scheduler.h"
#include "editor/state/scoped_timer.h"

namespace dad {

enum class NoticeKind { Info, Error };

struct NoticeState {
  std::string text;
  NoticeKind kind = NoticeKind::Info;
  std::int64_t seq = 0;  // one higher for every notice shown
  bool operator==(const NoticeState&) const = default;
};

inline constexpr double kNoticeClearMs = 5000;

class NoticeModel {
 public:
  explicit NoticeModel(Scheduler scheduler);
  NoticeModel(const NoticeModel&) = delete;
  NoticeModel& operator=(const NoticeModel&) = delete;

  void show(std::string text, NoticeKind kind = NoticeKind::Info);
  const std::optional<NoticeState>& current() const { return notice_; }
  // Fires when a notice is shown or cleared.
  ChangeSignal& changed() { return changed_; }

 private:
  Scheduler scheduler_;
  std::optional<NoticeState> notice_;
  std::int64_t seq_ = 0;
  ScopedTimer clear_;
  ChangeSignal changed_;
};

}  // namespace dad
