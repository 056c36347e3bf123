#pragma once
// Restarting the program after an update: the request is recorded, the window closes as
// on Quit, and once the host has shut down the new program file replaces this process.

#include <filesystem>

namespace dad::update {

// The running program's file, found once at start: an install renames a new file over
// it, after which the process can no longer name its own file.
void rememberProgram();
const std::filesystem::path& programFile();

void requestRestart();
// The quit that was to restart was cancelled: a later quit only quits.
void cancelRestart();
bool restartRequested();

// Replaces this process by the program file with the same arguments. Answers only when
// that fails, with the exit code to end with.
int restartProgram(char** argv);

}  // namespace dad::update
