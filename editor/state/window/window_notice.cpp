/*
 * Stores the newest notice and times its removal, notifying listeners after each of the two
 * changes.
 */
#include "editor/state/window/window_notice.h"

#include <utility>

namespace dad {

NoticeModel::NoticeModel(Scheduler scheduler) : scheduler_(std::move(scheduler)) {}

void NoticeModel::show(std::string text, NoticeKind kind) {
  // The rising seq makes the same text shown twice compare as two different notices.
  notice_ = NoticeState{std::move(text), kind, ++seq_};
  clear_.start(scheduler_, kNoticeClearMs, [this] {
    notice_.reset();
    changed_.notify();
  });
  changed_.notify();
}

}  // namespace dad
