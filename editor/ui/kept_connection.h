#pragma once
// A connection that lasts as long as a Qt object, for the pop-ups and boxes that follow
// the editing state without a class of their own to keep it in.

#include "editor/state/change_signal.h"

class QObject;

namespace dad {

// The connection ends when `owner` is deleted.
void keepWhileAlive(QObject& owner, ScopedConnection connection);

}  // namespace dad
