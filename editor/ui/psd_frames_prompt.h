#pragma once
// The PSD export's question for a document with several frames and no parts: how the
// frames go into the file, one stacked button per frame mode, Cancel focused first.

#include <functional>
#include <string>

#include "editor/state/window_text.h"

class QWidget;

namespace dad {

class ScrimDialog;

// `activeFrame` counts from 1; `onChoose` gets "animation", "current" or "groups" once
// the prompt has closed; Cancel, Escape and a click outside call nothing.
ScrimDialog* showPsdFramesPrompt(QWidget* window, const WindowText& text, int frameCount, int activeFrame,
                                 std::function<void(const std::string& frames)> onChoose);

}  // namespace dad
