#pragma once
// The window's size, position and maximised state, kept between runs in
// ".window-state.json" in the per-user application-data folder. Nothing else is kept.

class QMainWindow;

namespace dad::app {

void restoreWindowState(QMainWindow& window);
void saveWindowState(const QMainWindow& window);

}  // namespace dad::app
