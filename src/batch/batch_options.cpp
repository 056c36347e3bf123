/*
 * Turns the batch command line into BatchArgs, or into an exit with a code and text. Arguments are
 * read left to right: two tables map names to actions, one for bare flags and one for options that
 * consume the next argument, and what matches neither is an input file or an error. The first
 * failure stops the reading. Inputs and the output folder are stored as canonical paths, and
 * allowedOutputRoots derives from them the folders that writes may go to.
 */
#include "src/batch/batch_options.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

#include "editor/formats/export/export_kinds.h"
#include "src/lib/path_rules.h"

namespace dad::host {
namespace fs = std::filesystem;

std::string_view batchUsage() {
  // Built on the first call and kept until the program ends, so the returned view stays valid.
  static const std::string text =
    "Dad Oderov batch mode\n"
    "\n"
    "  dadoderov -b <file.quv>... [--recipe <name>]... [--out <dir>] [--list]\n"
    "  dadoderov -b <file.quv>... --kind " + exportKindNames("|", true) + " [--tag <name>]\n"
    "             [--split tags|layers] [--scale 1|2|4|8] [--template <pattern>]\n"
    "             [--dir <subfolder>] [--no-json] [--out <dir>]\n"
    "\n"
    "  Without --recipe / --kind every recipe saved in the document runs.\n"
    "  --recipe    run the named saved recipe (repeatable)\n"
    "  --kind      run an ad-hoc recipe instead of a saved one\n"
    "              (psd: the whole document as a frame animation; each part is exploded\n"
    "              into a folder or baked as chosen in the app's PSD export dialog)\n"
    "  --template  file-name pattern without extension; tokens {title} {tag} {layer} {frame} "
    "{frame0}\n"
    "  --dir       output subfolder (relative); --out an absolute output root (default: next "
    "to each .quv)\n"
    "  --list      print each document's saved recipes, tags and layers as JSON and exit\n";
  return text;
}

namespace {

struct Parse {
  BatchArgs args;
  // Only noted while reading; a bad argument after "-h" still ends in a failure.
  bool usage = false;
};

// The message that stops parsing, when there is one.
using Failure = std::optional<std::string>;

struct Flag {
  std::string_view name;
  void (*apply)(Parse&);
};

constexpr Flag kFlags[] = {
    {"-b", [](Parse&) {}},
    {"--batch", [](Parse&) {}},
    {"-h", [](Parse& p) { p.usage = true; }},
    {"--help", [](Parse& p) { p.usage = true; }},
    {"--no-json", [](Parse& p) { p.args.json = false; }},
    {"--list", [](Parse& p) { p.args.list = true; }},
};

// Digits only after one optional "+"; from_chars refuses what does not fit.
std::optional<int> scaleValue(std::string_view text) {
  // from_chars takes no "+", so one is dropped here: "+4" gives 4, while "++4" fails the digit
  // check.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Needed because from_chars stops quietly at the first other character and would read "4x" as 4.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  unsigned long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{}) return std::nullopt;
  // Compares the number, not its spelling, so "04" passes as 4.
  if (value != 1 && value != 2 && value != 4 && value != 8) return std::nullopt;
  return static_cast<int>(value);
}

Failure setScale(Parse& p, const std::string& value) {
  const auto scale = scaleValue(value);
  if (!scale) return "--scale must be 1, 2, 4 or 8 (got " + value + ")";
  p.args.scale = scale;
  return std::nullopt;
}

Failure setOut(Parse& p, const std::string& value) {
  std::error_code ec;
  // The folder has to exist before fs::canonical can resolve it. It is created while parsing, so
  // it remains even when a later argument is refused.
  fs::create_directories(value, ec);
  if (ec) return "--out " + value + ": " + ec.message();
  const fs::path canonical = fs::canonical(value, ec);
  if (ec) return "--out " + value + ": " + ec.message();
  // Relative parts and links are resolved: "--out out" run in /work is stored as "/work/out" when
  // no links are involved. Batch writes must name the root in this form.
  p.args.out = canonical.string();
  return std::nullopt;
}

struct ValueOption {
  std::string_view name;
  Failure (*apply)(Parse&, const std::string&);
};

// Repeats add up in the order given, duplicates included.
Failure addRecipe(Parse& p, const std::string& value) {
  p.args.recipes.push_back(value);
  return std::nullopt;
}

// A repeated option replaces the earlier value.
template <std::optional<std::string> BatchArgs::*Field>
Failure setText(Parse& p, const std::string& value) {
  p.args.*Field = value;
  return std::nullopt;
}

// Only --scale and --out check their value here; the text options accept any string.
constexpr ValueOption kValueOptions[] = {
    {"--recipe", addRecipe},
    {"--kind", setText<&BatchArgs::kind>},
    {"--tag", setText<&BatchArgs::tag>},
    {"--split", setText<&BatchArgs::split>},
    {"--template", setText<&BatchArgs::templ>},
    {"--dir", setText<&BatchArgs::dir>},
    {"--scale", setScale},
    {"--out", setOut},
};

Failure addInput(Parse& p, const std::string& arg) {
  // Exactly "quv": unlike normal mode, batch mode does not fold letter case.
  if (extensionOf(fs::path(arg)) != "quv") return arg + ": batch mode takes .quv files";
  std::error_code ec;
  // Fails for a file that does not exist, so a missing input is reported before any work starts.
  // For a link, the folder of the real file later becomes the output root.
  const fs::path canonical = fs::canonical(arg, ec);
  if (ec) return arg + ": " + ec.message();
  p.args.files.push_back(canonical.string());
  return std::nullopt;
}

template <typename Table>
auto findOption(const Table& table, std::string_view name) -> decltype(std::begin(table)) {
  // Names must match whole, so "--scale=2" is not found and ends as an unknown option.
  return std::find_if(std::begin(table), std::end(table),
                      [&](const auto& option) { return option.name == name; });
}

// Reads the argument at i (and its value, advancing i); answers the failure, if any.
Failure readArgument(Parse& p, const std::vector<std::string>& args, std::size_t& i) {
  const std::string& arg = args[i];
  if (const auto flag = findOption(kFlags, arg); flag != std::end(kFlags)) {
    flag->apply(p);
    return std::nullopt;
  }
  if (const auto option = findOption(kValueOptions, arg); option != std::end(kValueOptions)) {
    if (i + 1 >= args.size()) return arg + " needs a value";
    // The next argument is taken as it is, even when it looks like an option: "--tag --list" sets
    // the tag to "--list". Advancing i keeps the caller's loop from reading it again.
    return option->apply(p, args[++i]);
  }
  // A lone "-" is not treated as an option and goes on as a file name.
  if (arg.size() >= 2 && arg.front() == '-')
    return "unknown option: " + arg + "\n\n" + std::string(batchUsage());
  return addInput(p, arg);
}

BatchExit failed(const std::string& message) { return {2, {}, "dadoderov: " + message + "\n"}; }

}  // namespace

std::variant<BatchArgs, BatchExit> parseBatchOptions(const std::vector<std::string>& args) {
  Parse p;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (const Failure failure = readArgument(p, args, i)) return failed(*failure);
  }
  // Comes before the check for inputs, so "-h" alone succeeds with the help text.
  if (p.usage) return BatchExit{0, std::string(batchUsage()), {}};
  if (p.args.files.empty()) return failed("no .quv file given\n\n" + std::string(batchUsage()));
  return std::move(p.args);
}

std::vector<fs::path> allowedOutputRoots(const BatchArgs& args) {
  // An explicit --out replaces the input folders, so nothing may then be written beside the
  // inputs.
  if (args.out) return {fs::path(*args.out)};
  std::vector<fs::path> roots;
  for (const auto& file : args.files) {
    fs::path parent = fs::path(file).parent_path();
    // Two inputs in one folder list it twice; that does no harm, as the lookup takes the first
    // match.
    if (!parent.empty()) roots.push_back(std::move(parent));
  }
  return roots;
}

}  // namespace dad::host
