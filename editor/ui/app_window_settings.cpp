// The window's settings dialog: the store it edits, the window's own iso switches, and
// the system's clipboard and browser.

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "editor/ui/app_window.h"
#include "editor/ui/settings_dialog.h"

namespace dad {

// Opens the settings dialog on the window's own store, handing it callbacks for text lookup,
// refresh, clipboard and browser. The two iso switches read the view's flags directly but change
// them by running the named actions, so a flip here takes the registered action's path.
void AppWindow::openSettings() {
  auto copyText = [](const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(QString::fromStdString(text));
    return true;
  };
  // The fields are filled by position, so their order must follow the struct's declaration.
  SettingsDialogArgs args{
      args_.settings,
      [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); },
      keymap_.platform,
      args_.host,
      args_.scheduler,
      {[this] { return view_.showIsoGuide; }, [this] { actions_.run("onToggleIsoGuide"); }},
      {[this] { return view_.isoSnap; }, [this] { actions_.run("onToggleIsoSnap"); }},
      [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); },
      copyText,
      [this] { refresh(); },
      SettingsPage::Display,
  };
  openSettingsDialog(this, std::move(args));
}

}  // namespace dad
