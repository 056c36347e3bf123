#pragma once
// The user's settings for the life of the window: loaded once before any view exists
// (migrated and validated), changed through setSetting and setExtras, and written back
// 500 ms after the last change. Inside the desktop shell they live in a file; outside
// it under one key of the local store.
//
// Settings are preferences: a missing, damaged or unreadable file loads as the
// defaults, and a failed write is logged and tried again at the next change. A damaged
// file is copied aside before it is first replaced, and one that could not be read is
// never replaced in this run, so nothing the user had is lost.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "editor/core/values/json.h"
#include "editor/formats/settings/settings_extras.h"
#include "editor/formats/settings/settings_schema.h"
#include "editor/state/change_signal.h"
#include "editor/host/host_services.h"
#include "editor/host/key_value_store.h"
#include "editor/state/scheduler.h"
#include "editor/state/scoped_timer.h"
#include "editor/state/settings_source.h"

namespace dad {

// Where the settings text lives outside the shell.
inline constexpr std::string_view kLocalSettingsKey = "dadoderov.settings";
inline constexpr double kSettingsSaveDelayMs = 500;

struct SettingsStoreContext {
  HostServices host;      // files inside the shell; console for the messages
  KeyValueStore& local;   // the text outside the shell; the legacy picker mode
  Scheduler scheduler;
  std::string filePath;   // the settings file inside the shell
};

// The settings file in the home folder: <home>/.dadoderov/settings.json.
std::string settingsFileIn(const std::string& homeFolder);
// Where a damaged settings file is kept: beside it, with ".damaged" added.
std::string damagedCopyOf(const std::string& filePath);

struct SettingsSaveProblem {
  bool unreadable = false;  // the file is there but was not read: it is left alone
  std::string reason;       // the platform's or the host's words
  bool operator==(const SettingsSaveProblem&) const = default;
};

class SettingsStore {
 public:
  // Loads at once; a migrated legacy picker mode is written back at once.
  explicit SettingsStore(SettingsStoreContext context);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const SettingsState& state() const { return state_; }
  // The key's value; null for a key the schema does not know. Valid until the next change.
  const Json& get(std::string_view key) const;
  // A colour key with "auto" resolved to its auto colour.
  std::string colorSetting(std::string_view key) const;
  // Reads this store at call time; valid while the store lives.
  SettingsSource source() const;

  // Stored as given; the schema's check applies at the next load.
  void setSetting(std::string_view key, const Json& value);
  void setExtras(const ExtrasPatch& patch);

  // Why the settings are not being saved: the file could not be read (kept as it is),
  // or the last write failed. Nothing once a write succeeds.
  const std::optional<SettingsSaveProblem>& saveProblem() const { return saveProblem_; }
  // Fires when the problem appears, changes or goes.
  ChangeSignal& saveProblemChanged() { return saveProblemChanged_; }

  // Fires after every change.
  ChangeSignal& changed() { return changed_; }
  bool savePending() const { return save_.pending(); }

 private:
  void load();
  void scheduleSave();
  void save();
  bool writeText(const std::string& text, const char* prefix);

  SettingsStoreContext ctx_;
  SettingsState state_;
  ScopedTimer save_;
  void setSaveProblem(std::optional<SettingsSaveProblem> problem);

  std::optional<std::string> damagedText_;  // copied aside before the first write
  std::optional<std::string> unreadable_;   // why the file was not read; it is left alone
  std::optional<SettingsSaveProblem> saveProblem_;
  ChangeSignal saveProblemChanged_;
  // Where each key's value sits in state_.values, made again when a key is added.
  mutable std::unordered_map<std::string, const Json*> index_;
  ChangeSignal changed_;
};

}  // namespace dad
