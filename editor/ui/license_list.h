#pragma once
// The licence list: one collapsed row per component (name, version, licence), opened to
// its licence text. Read from the file table when it opens; its close returns to About.

#include <functional>

#include "editor/state/window_text.h"
#include "editor/ui/icon_source.h"

class QWidget;

namespace dad {

void openLicenseList(QWidget* window, const WindowText& text, const AssetText& assets, std::function<void()> onBack);

}  // namespace dad
