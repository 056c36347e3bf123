#pragma once
// The canvas's cursors by name: the platform's shapes, and the image cursors drawn as
// white strokes under ink (selection modes, pipette, dot, cell, rotate). An unknown
// name gives the crosshair.

#include <string>

#include <QCursor>

namespace dad {

QCursor canvasQCursor(const std::string& name);

}  // namespace dad
