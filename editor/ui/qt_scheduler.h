#pragma once
// The editing state's timers and display frames on the GUI thread's event loop.

#include <QObject>

#include "editor/state/scheduler.h"

namespace dad {

// Timers belong to `owner` and end with it; a display frame is about 16 ms away.
Scheduler qtScheduler(QObject* owner);

}  // namespace dad
