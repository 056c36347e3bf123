#pragma once
// The per-user application-data folder named after the program's identifier: where
// the window state and the local storage live. The window module and the host find it
// here alike.

#include <filesystem>
#include <string_view>

namespace dad::host {

// $XDG_DATA_HOME/identifier, or ~/.local/share/identifier when that variable is unset
// or relative (the folder Qt calls the application-data location). Empty when neither
// names an absolute folder or the identifier is no plain name.
std::filesystem::path appDataFolder(std::string_view identifier);

}  // namespace dad::host
