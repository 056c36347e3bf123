#pragma once
// The checkpoints of an open warp session: copies of its parameters that give the
// session its own undo and redo while it is open. A pointer drag arms the history, so
// the many edits of one drag leave one checkpoint.

#include <deque>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

inline constexpr std::size_t kWarpHistoryLimit = 100;

struct WarpHistory {
  std::deque<DeformerParams> past;  // newest last
  std::vector<DeformerParams> future;  // newest last
  bool armed = false;
};

// Empties both lists and disarms.
void resetWarpHistory(WarpHistory& history);
void armWarpCheckpoint(WarpHistory& history);
// Unless forced, nothing happens while disarmed. Otherwise disarms and, when a session
// is open (current is set), keeps a copy of its parameters and empties the future.
void pushWarpCheckpoint(WarpHistory& history, const DeformerParams* current, bool force = false);

// Steps the parameters back to the newest checkpoint, keeping the current ones for
// redo; false when there is none.
bool undoWarpCheckpoint(WarpHistory& history, DeformerParams& current);
// The other way; false when nothing was undone.
bool redoWarpCheckpoint(WarpHistory& history, DeformerParams& current);

}  // namespace dad
