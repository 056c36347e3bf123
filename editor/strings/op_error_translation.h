#pragma once
// The fixed English failures of the ops, the terrain code and the autotile export,
// turned into the interface language's texts. A message no pattern knows is shown as
// it is.

#include <string>
#include <string_view>

#include "editor/strings/string_table.h"

namespace dad::strings {

std::string translateOpError(std::string_view message, const StringTable& table);
std::string translateTerrainError(std::string_view message, const StringTable& table);
std::string translateAutotileError(std::string_view message, const StringTable& table);

}  // namespace dad::strings
