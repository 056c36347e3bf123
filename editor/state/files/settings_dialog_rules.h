#pragma once
// What the settings dialog shows and what its input means: the six pages with the keys
// each one resets, every page's rows in order, the raw-text rules of the number and
// colour fields, and the rows of the shortcuts page. The rows write through the
// settings store at once; there is no apply step.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/core/values/json.h"
#include "editor/formats/keymap/resolved_keymap.h"
#include "editor/formats/settings/settings_extras.h"

namespace dad {

enum class SettingsPage { Display, Input, Iso, Shortcuts, Colour, Agent };

struct SettingsPageInfo {
  SettingsPage page;
  std::string_view labelKey;
  std::vector<std::string_view> resetKeys;  // empty for the shortcuts page, which resets the keymap
};

// In the navigation's order; Display first.
const std::vector<SettingsPageInfo>& settingsPages();
const SettingsPageInfo& settingsPageInfo(SettingsPage page);

// What "Reset this category to defaults" writes: each listed key back to its default, or
// on the shortcuts page the removal of every command's keymap override.
struct SettingsReset {
  std::vector<std::pair<std::string, Json>> values;
  ExtrasPatch extras;
};
SettingsReset settingsReset(SettingsPage page);
// Whether the page has the reset button: every page but the one without keys.
bool pageResets(SettingsPage page);

enum class RowKind {
  Section,     // a heading over the rows that follow
  Note,        // a paragraph
  Select,      // one of `options`
  Number,      // a whole number in min..max, from raw text
  Checkbox,    // true or false
  Text,        // written as typed
  Colour,      // "#" and 6 or 8 hex digits
  AutoColour,  // "auto" or a colour
  WindowSwitch, // a switch of the window's own, not a setting (`key` names it)
};

struct RowOption {
  std::string value;
  std::string label;     // a string key, or the text itself when `literal`
  bool literal = false;  // names and marks shown as they are
};

struct SettingRow {
  RowKind kind = RowKind::Note;
  std::string_view labelKey;  // the text of a section or a note
  std::string_view key;       // the setting; "isoGuide" or "isoSnap" for a window switch
  int min = 0;
  int max = 0;
  std::vector<RowOption> options;
  std::string_view noteKey;  // shown under the row when not empty
};

// The rows of a page of settings, in order; the shortcuts and agent pages have views of
// their own and answer none.
std::vector<SettingRow> settingsRows(SettingsPage page);

// A number field's text: read as JavaScript's Number reads it (the empty text is 0),
// rounded, clamped to min..max; none for text that is not a finite number.
std::optional<int> numberFieldValue(std::string_view text, int min, int max);

// A colour field's text: trimmed, in lower case, "#" put in front when missing; none
// unless it is then "#" and 6 or 8 hex digits.
std::optional<std::string> colorFieldValue(std::string_view text);

// One command's row on the shortcuts page.
struct KeymapRow {
  std::string command;
  std::string labelKey;
  bool spring = false;                      // "Hold for temporary switch"
  std::optional<std::string> conflictKey;   // the label key of the command it conflicts with
  std::string aliases;                      // the chords after the first, "" when none
  std::string display;                      // the primary chord as the platform shows it
};

struct KeymapSection {
  std::string_view labelKey;
  std::vector<KeymapRow> rows;
};

std::vector<KeymapSection> keymapSections(const ResolvedKeymap& keymap);

struct ReservedKey {
  std::string_view mark;
  std::string_view labelKey;
};
// Return is "↩" on a Mac.
std::vector<ReservedKey> reservedKeys(KeyPlatform platform);

}  // namespace dad
