#include "editor/state/files/settings_store.h"

#include <exception>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/formats/settings/settings_migration.h"
#include "editor/formats/settings/settings_text.h"

namespace dad {

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Why a stored text is no settings object, or nothing when it is one.
std::optional<std::string> damageOf(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return "the file is empty";
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return "the file is not valid JSON";
  if (!parsed.is_object()) return "the file holds no settings object";
  return std::nullopt;
}

// The local store's write, with a throwing store's failure as a value.
Result<> setLocal(KeyValueStore& store, std::string_view key, std::string_view text) {
  try {
    return store.set(key, text);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace

std::string settingsFileIn(const std::string& homeFolder) {
  return homeFolder + "/.dadoderov/settings.json";
}

std::string damagedCopyOf(const std::string& filePath) { return filePath + ".damaged"; }

SettingsStore::SettingsStore(SettingsStoreContext context) : ctx_(std::move(context)) { load(); }

// No flush: a change less than the delay before the end is not written.
SettingsStore::~SettingsStore() = default;

void SettingsStore::load() {
  std::optional<std::string> text;
  if (insideShell(ctx_.host)) {
    auto read = ctx_.host.files.readText ? ctx_.host.files.readText(ctx_.filePath)
                                         : Result<std::string>(fail("file access is not available"));
    if (read) {
      text = std::move(*read);
    } else {
      ctx_.host.console.error("Settings not read, using the defaults:", read.error());
      // Only a file that is not there may be written; one that is there but could not
      // be read (no permission, too large, refused) holds what the user had.
      if (read.error() != std::make_error_code(std::errc::no_such_file_or_directory).message()) {
        unreadable_ = read.error();
        setSaveProblem(SettingsSaveProblem{true, read.error()});
      }
    }
  } else {
    text = readStored(ctx_.local, kLocalSettingsKey);
  }
  if (text) {
    if (auto damage = damageOf(*text)) {
      ctx_.host.console.error("Settings damaged, using the defaults:", *damage);
      damagedText_ = *text;
    }
  }
  // The legacy key is cleared by writing it empty; an empty value counts as none.
  auto legacy = readStored(ctx_.local, kLegacyPickerModeKey);
  if (legacy && legacy->empty()) legacy.reset();
  auto loaded = loadSettings(text, legacy);
  state_ = std::move(loaded.state);
  index_.clear();
  if (loaded.rewrite && writeText(*loaded.rewrite, "Failed to migrate settings:"))
    writeStored(ctx_.local, kLegacyPickerModeKey, "");
}

const Json& SettingsStore::get(std::string_view key) const {
  static const Json none;
  if (!findSetting(key)) return none;
  // The values keep their order in a list; the index spares a search along it. Adding a
  // key may move them, so the index is made again whenever the count changed.
  if (index_.size() != state_.values.size()) {
    index_.clear();
    for (auto it = state_.values.begin(); it != state_.values.end(); ++it) index_.emplace(it.key(), &*it);
  }
  auto it = index_.find(std::string(key));
  return it == index_.end() ? none : *it->second;
}

std::string SettingsStore::colorSetting(std::string_view key) const {
  const Json& value = get(key);
  return resolveAutoColor(key, value.is_string() ? value.get<std::string>() : std::string());
}

SettingsSource SettingsStore::source() const {
  return [this](std::string_view key) { return get(key); };
}

void SettingsStore::setSetting(std::string_view key, const Json& value) {
  state_.values[std::string(key)] = value;
  scheduleSave();
  changed_.notify();
}

void SettingsStore::setExtras(const ExtrasPatch& patch) {
  applyExtrasPatch(state_.extras, patch);
  scheduleSave();
  changed_.notify();
}

void SettingsStore::scheduleSave() {
  save_.start(ctx_.scheduler, kSettingsSaveDelayMs, [this] { save(); });
}

void SettingsStore::save() { writeText(serializeSettings(state_.values, state_.extras), "Failed to save settings:"); }

void SettingsStore::setSaveProblem(std::optional<SettingsSaveProblem> problem) {
  if (problem == saveProblem_) return;
  saveProblem_ = std::move(problem);
  saveProblemChanged_.notify();
}

bool SettingsStore::writeText(const std::string& text, const char* prefix) {
  if (unreadable_) {
    ctx_.host.console.error(prefix, "the settings file could not be read, so it is left as it is");
    return false;
  }
  const bool shell = insideShell(ctx_.host);
  auto& files = ctx_.host.files;
  auto writeFile = [&](const std::string& path, std::string_view content) -> Result<> {
    if (!files.writeText || !files.makeFolders) return fail("file access is not available");
    if (auto made = files.makeFolders(folderOf(path)); !made) return made;
    return files.writeText(path, content);
  };
  if (damagedText_) {
    // Keep the damaged text before anything replaces it; without the copy, no write.
    Result<> kept = shell ? writeFile(damagedCopyOf(ctx_.filePath), *damagedText_)
                          : setLocal(ctx_.local, damagedCopyOf(std::string(kLocalSettingsKey)), *damagedText_);
    if (!kept) {
      ctx_.host.console.error(prefix, kept.error());
      setSaveProblem(SettingsSaveProblem{false, kept.error()});
      return false;
    }
    damagedText_.reset();
  }
  Result<> written = shell ? writeFile(ctx_.filePath, text) : setLocal(ctx_.local, kLocalSettingsKey, text);
  if (!written) ctx_.host.console.error(prefix, written.error());
  setSaveProblem(written ? std::nullopt : std::optional(SettingsSaveProblem{false, written.error()}));
  return static_cast<bool>(written);
}

}  // namespace dad
