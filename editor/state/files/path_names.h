#pragma once
// Names taken from platform path texts, whichever separator the platform uses.

#include <string>
#include <string_view>

namespace dad {

// The text after the last "/" or "\" (the whole text without either; "" after a final
// separator).
std::string baseName(std::string_view path);
// The name without its last "." and what follows; a name without a dot stays whole.
std::string withoutExtension(std::string_view name);
// The name without a final suffix such as ".png", matched in any letter case.
std::string withoutSuffix(std::string_view name, std::string_view suffix);
// Whether the name ends with the suffix, in any letter case.
bool endsWithNoCase(std::string_view name, std::string_view suffix);
// Whether the text holds U+0000 to U+001F or U+007F, which no save writes into a name.
bool holdsControlCharacter(std::string_view text);
// The name with each such character made "_".
std::string withoutControlCharacters(std::string name);

}  // namespace dad
