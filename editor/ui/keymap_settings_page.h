#pragma once
// The settings dialog's shortcuts page: the two presets with their confirmation, one
// row per command under its group (spring mark, conflict, aliases and the key button),
// and the reserved keys. A key button captures the next key press before the window's
// keys and the tool keys see it; Escape ends the capture and leaves the dialog open.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "editor/formats/keymap/key_chord.h"
#include "editor/formats/keymap/keymap_tables.h"
#include "editor/state/change_signal.h"
#include "editor/state/files/settings_store.h"
#include "editor/state/window_text.h"

class QLabel;
class QPushButton;

namespace dad {

class ScrimDialog;

class KeymapSettingsPage : public QWidget {
 public:
  KeymapSettingsPage(SettingsStore& settings, WindowText text, KeyPlatform platform, QWidget* parent = nullptr);
  ~KeymapSettingsPage() override;

  // The command whose key is being captured, if any.
  const std::optional<std::string>& capturing() const { return capturing_; }
  // The preset awaiting confirmation, if any.
  std::optional<KeymapPreset> confirming() const { return confirming_; }
  // Starts or, for the same command, stops capturing.
  void toggleCapture(const std::string& command);

 private:
  friend class CaptureKeys;
  struct Row {
    std::string command;
    QPointer<QLabel> conflict;
    QPointer<QLabel> aliases;
    QPointer<QPushButton> key;
  };
  void refresh();
  void stopCapture();
  // A key press while capturing; true when it was taken.
  bool capturePress(QKeyEvent* event);
  void askPreset(KeymapPreset preset);
  void closeConfirmation(bool apply);
  void updateKeyFilter();

  SettingsStore& settings_;
  WindowText text_;
  KeyPlatform platform_;
  std::vector<Row> rows_;
  QPointer<QLabel> fnNote_;
  std::optional<std::string> capturing_;
  std::optional<KeymapPreset> confirming_;
  QPointer<ScrimDialog> confirmation_;
  std::unique_ptr<QObject> keys_;  // the application-wide key filter, while capturing or confirming
  ScopedConnection listening_;
};

}  // namespace dad
