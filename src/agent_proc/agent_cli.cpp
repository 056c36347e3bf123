/*
 * Finds the file of a named program, builds the environment it runs in and reads its version. A
 * lookup uses the override alone when there is one; otherwise it asks the shells in order, then
 * searches a PATH value, and the first existing path wins. The path found goes to agentCliCommand,
 * which readCliVersion uses too. Output of child processes is decoded to valid UTF-8 before it is
 * trimmed or split, because the code point decoder relies on that.
 */
#include "src/agent_proc/agent_cli.h"

#include <cstdint>
#include <cstdlib>


#include "src/agent_proc/process_v2.h"
#include "src/lib/path_text.h"
#include "src/lib/valid_utf8.h"

namespace dad::host {
namespace fs = std::filesystem;
namespace {

// Takes the error code so that a failed status call does not throw and end the lookup. A folder
// counts as existing too.
bool pathExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::status(path, ec));
}

// Decodes one code point of valid UTF-8 at `i`, moving past it.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  // The lead byte's length marker is masked off, then each following byte adds six bits. The bytes
  // E2 80 AF have length 3: E2 & 0F is 2, adding 80 gives 0x80, and adding AF gives 0x202F, one of
  // the spaces below.
  char32_t c = length == 1 ? b : b & (0x7F >> length);
  for (int k = 1; k < length && i + static_cast<std::size_t>(k) < s.size(); ++k)
    c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
  i += static_cast<std::size_t>(length);
  return c;
}

// Unicode's White_Space property.
bool isUnicodeSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The words of valid UTF-8 text, split at Unicode whitespace.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    if (isUnicodeSpace(nextCodePoint(text, i))) {
      if (start != std::string_view::npos) out.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) out.push_back(text.substr(start));
  return out;
}

// The output decoded, without the whitespace around it.
std::string trimmedOutput(std::string_view raw) {
  const std::string text = lossyUtf8(raw);
  // Starting with `begin` at the far end and `end` at 0 makes blank text come out empty. For " a
  // b" and a newline, `begin` becomes 1 and `end` 4, which keeps "a b".
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    if (!isUnicodeSpace(nextCodePoint(text, i))) {
      begin = std::min(begin, at);
      end = i;
    }
  }
  return begin < end ? text.substr(begin, end - begin) : std::string();
}

std::optional<fs::path> viaShell(const fs::path& shell, std::string_view name, std::chrono::milliseconds limit) {
  ChildCommand command{shell, inheritedEnvironment()};
  auto run = runToEnd(command, {"-lc", "command -v " + std::string(name)}, limit);
  if (!run || run->code != 0 || run->tooMuchOutput) return std::nullopt;
  const std::string found = trimmedOutput(run->out);
  // For an alias or a function, `command -v` prints a definition or a bare name, and startup files
  // may print text of their own. Such output normally names no file, so the search moves on.
  if (found.empty() || !pathExists(found)) return std::nullopt;
  return fs::path(found);
}

std::optional<fs::path> viaPath(std::string_view name, const std::string& pathValue) {
  namespace env = boost::process::v2::environment;
  // With this one-entry environment the search follows the given PATH value, not the one of this
  // process.
  const std::vector<env::key_value_pair> search{env::key_value_pair("PATH", pathValue)};
  fs::path found = env::find_executable(std::string(name), search);
  if (found.empty() || !pathExists(found)) return std::nullopt;
  return found;
}

std::string hostPath() {
  const char* value = std::getenv("PATH");
  if (!value || !isValidUtf8(value)) return "/usr/bin:/bin";
  return value;
}

}  // namespace

CliSearch hostCliSearch() {
  CliSearch search;
  search.shells.emplace_back("/bin/zsh");
  const char* shell = std::getenv("SHELL");
  if (shell && *shell && fs::path(shell) != "/bin/zsh") search.shells.emplace_back(shell);
  const char* path = std::getenv("PATH");
  search.path = path ? path : "";
  return search;
}

std::optional<fs::path> resolveAgentCli(std::string_view name, const std::optional<std::string>& override,
                                          const CliSearch& search) {
  // An empty override counts as a failed one; it does not fall back to the lookup.
  if (override) {
    if (override->empty() || !pathExists(*override)) return std::nullopt;
    return fs::path(*override);
  }
  // Each shell gets the full time limit, so with two shells and a limit of 5 seconds about 10 may
  // pass before PATH is searched.
  for (const auto& shell : search.shells)
    if (auto found = viaShell(shell, name, search.runLimit)) return found;
  return viaPath(name, search.path);
}

ChildCommand agentCliCommand(const fs::path& program) {
  ChildCommand command{program, {}};
  const bool hasFolder = program.has_parent_path();
  for (auto& entry : inheritedEnvironment()) {
    // The inherited PATH is left out here because a new one is added after the loop; keeping both
    // would leave two entries of one name.
    if (hasFolder && entry.rfind("PATH=", 0) == 0) continue;
    command.environment.push_back(std::move(entry));
  }
  if (hasFolder) command.environment.push_back("PATH=" + program.parent_path().string() + ":" + hostPath());
  return command;
}

std::string versionWord(std::string_view output) {
  // The words are views into this string, so it has to outlive the loop. They are never empty,
  // which makes reading `word[0]` valid. "tool v2 1.4.0" gives "1.4.0", as "v2" starts with a
  // letter.
  const std::string text = lossyUtf8(output);
  for (std::string_view word : words(text))
    if (word[0] >= '0' && word[0] <= '9') return std::string(word);
  return "";
}

std::optional<std::string> readCliVersion(const fs::path& program, std::chrono::milliseconds limit) {
  auto run = runToEnd(agentCliCommand(program), {"--version"}, limit);
  // Tested before the exit code, since a program stopped for flooding may also have a failing code
  // and would then pass for one without a version.
  if (run && run->tooMuchOutput) return std::nullopt;
  if (!run || run->code != 0) return "";
  return versionWord(run->out);
}

}  // namespace dad::host
