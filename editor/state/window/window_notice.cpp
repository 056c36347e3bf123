#include "editor/state/window/window_notice.h"

#include <utility>

namespace dad {

NoticeModel::NoticeModel(Scheduler scheduler) : scheduler_(std::move(scheduler)) {}

NoticeModel::~NoticeModel() {
  if (timer_) scheduler_.cancel(*timer_);
}

void NoticeModel::show(std::string text, NoticeKind kind) {
  if (timer_) scheduler_.cancel(*timer_);
  notice_ = NoticeState{std::move(text), kind, ++seq_};
  timer_ = scheduler_.after(kNoticeClearMs, [this] {
    timer_.reset();
    notice_.reset();
    changed_.notify();
  });
  changed_.notify();
}

}  // namespace dad
