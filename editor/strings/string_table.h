#pragma once
// The interface's two string tables, Japanese and English, with the same keys. An
// entry is a text, or a function of its arguments (numbers or texts) that picks its
// words by them.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace dad::strings {

enum class Language { Ja, En };

using Arg = std::variant<double, std::string>;
using Args = std::span<const Arg>;
using EntryFn = std::function<std::string(Args)>;

struct Entry {
  std::string text;  // a text entry
  EntryFn fn;        // a function entry, called with `arity` arguments
  int arity = 0;
};

struct StringTable {
  Language language = Language::En;
  std::map<std::string, Entry, std::less<>> entries;
};

// What the per-area files add their entries through.
struct TableBuilder {
  StringTable& table;
  void text(std::string_view key, std::string_view value);
  void fn(std::string_view key, int arity, EntryFn make);
  // A function entry that puts its arguments where `pattern` says {1}, {2}, ...
  void format(std::string_view key, int arity, std::string_view pattern);
};

// `pattern` with {n} replaced by argText(args, n - 1).
std::string fillPattern(std::string_view pattern, Args args);

// The table of a language, built once.
const StringTable& stringTable(Language language);

// "system" follows the system's language ("ja..." gives Japanese); "ja" and "en" pass.
Language resolveLanguage(std::string_view setting, std::string_view systemLanguage);

// The entry's text: a text entry as it is, a function entry called with the arguments
// (missing ones count as empty texts). An unknown key answers the key itself.
std::string lookup(const StringTable& table, std::string_view key, Args args = {});

// Helpers for function entries.
std::string argText(Args args, std::size_t i);  // a number as JavaScript prints it
double argNumber(Args args, std::size_t i);     // a text that is no number gives 0
bool argFlag(Args args, std::size_t i);  // a number other than 0, or a text other than "", "0", "false"
std::string argTwoDigits(Args args, std::size_t i);  // a whole number below 10 with a leading 0 ("07")

// "3 frames", "1 frame": the i-th argument and the word its number asks for.
std::string counted(Args args, std::size_t i, const char* one, const char* many);
// A count with its thousands grouped ("12,345"); any other text passes as it is.
std::string grouped(Args args, std::size_t i);
// A number with one decimal ("12.5", "10.0").
std::string oneDecimal(double value);

}  // namespace dad::strings
