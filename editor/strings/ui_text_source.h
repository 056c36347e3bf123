#pragma once
// The editing state's view of a string table.

#include "editor/strings/ui_text.h"
#include "editor/strings/string_table.h"

namespace dad::strings {

// The table's text entries by key; a function entry or a missing key gives nothing,
// so the state falls back to its own wording. The table must outlive the result.
UiText uiTextOf(const StringTable& table);

}  // namespace dad::strings
