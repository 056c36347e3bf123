#pragma once
// The settings dialog: a side navigation of six pages (Display, Input, Isometric,
// Shortcuts, Color, AI Agent), the active page, and a footer with the page's reset, the
// version and Close. Every row writes its setting at once; the window follows through
// the store's change signal. Escape and a click on the backdrop close it, except that
// the shortcuts page takes Escape while it captures a key or confirms a preset.

#include <functional>
#include <string>

#include "editor/formats/keymap/key_chord.h"
#include "editor/host/host_services.h"
#include "editor/state/files/settings_dialog_rules.h"
#include "editor/state/files/settings_store.h"
#include "editor/state/scheduler.h"
#include "editor/state/window_text.h"
#include "editor/ui/settings_rows.h"

class QWidget;

namespace dad {

class ScrimDialog;

struct SettingsDialogArgs {
  SettingsStore& settings;
  WindowText text;  // the current language's, read at each use
  KeyPlatform platform = KeyPlatform::Other;
  HostServices host;  // no invoker: outside the shell
  Scheduler scheduler;
  WindowSwitch isoGuide;
  WindowSwitch isoSnap;
  std::function<void(const std::string& url)> openUrl;   // outside the shell
  std::function<bool(const std::string& text)> copyText;  // false when the clipboard refused
  std::function<void()> onClose;
  SettingsPage page = SettingsPage::Display;
};

// Shown at once over the window; it deletes itself once closed.
ScrimDialog* openSettingsDialog(QWidget* window, SettingsDialogArgs args);

}  // namespace dad
