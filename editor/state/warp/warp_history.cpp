/*
 * Moves whole parameter copies between two stacks, past and future, with the live parameters as
 * the state between them.
 */
#include "editor/state/warp/warp_history.h"

#include <utility>

namespace dad {

void resetWarpHistory(WarpHistory& history) { history = {}; }

void armWarpCheckpoint(WarpHistory& history) { history.armed = true; }

// A push after an undo drops what could be redone. At the limit the oldest copy goes, so a 101st
// push leaves 100.
void pushWarpCheckpoint(WarpHistory& history, const DeformerParams* current, bool force) {
  if (!force && !history.armed) return;
  history.armed = false;
  if (!current) return;
  history.past.push_back(*current);
  if (history.past.size() > kWarpHistoryLimit) history.past.pop_front();
  history.future.clear();
}

bool undoWarpCheckpoint(WarpHistory& history, DeformerParams& current) {
  if (history.past.empty()) return false;
  // The live value is swapped out in one step; the emptied slot is then popped.
  history.future.push_back(std::exchange(current, std::move(history.past.back())));
  history.past.pop_back();
  return true;
}

bool redoWarpCheckpoint(WarpHistory& history, DeformerParams& current) {
  if (history.future.empty()) return false;
  history.past.push_back(std::exchange(current, std::move(history.future.back())));
  history.future.pop_back();
  if (history.past.size() > kWarpHistoryLimit) history.past.pop_front();
  return true;
}

}  // namespace dad
