/*
 * Asks each agent program for its version and then for its sign-in state, and turns the answers
 * into JSON. Both engines go through probe, which is given the status arguments and a function
 * that reads that engine's report. It returns early, with null members, on a bad override, a
 * program not found or too much output. The combined probe runs the two engines side by side.
 */
#include "src/agent_proc/agent_status.h"

#include <sys/stat.h>
#include <unistd.h>

#include <future>

#include <nlohmann/json.hpp>

#include "src/lib/path_text.h"

namespace dad::host {
namespace fs = std::filesystem;
namespace {

// Nothing when the program wrote more than a version line.
std::optional<Json> cliInfo(const fs::path& program, std::chrono::milliseconds limit) {
  const std::optional<std::string> version = readCliVersion(program, limit);
  if (!version) return std::nullopt;
  return Json{{"path", lossyUtf8(program.native())}, {"version", *version}};
}

// A missing member and a report that is no object both read as null, so the answer keeps its
// members whatever the program printed.
Json memberOrNull(const Json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(key);
  return it == value.end() ? Json(nullptr) : *it;
}

// Only the three members are read; the exit code is not.
Json claudeAuth(const FinishedRun& run) {
  // Parsing without exceptions: text that is not JSON gives a null answer, while valid JSON
  // without the expected members gives `loggedIn` false.
  Json report = Json::parse(run.out, nullptr, false);
  if (report.is_discarded()) return nullptr;
  const Json loggedIn = memberOrNull(report, "loggedIn");
  return Json{{"authMethod", memberOrNull(report, "authMethod")},
              {"loggedIn", loggedIn.is_boolean() && loggedIn.get<bool>()},
              {"subscriptionType", memberOrNull(report, "subscriptionType")}};
}

Json codexAuth(const FinishedRun& run) {
  // The exit code alone decides the sign-in; the text of both streams only picks the method. Code
  // 0 with "ChatGPT" in either stream gives "chatgpt", code 0 without it "api-key", and any other
  // code false with a null method.
  const bool loggedIn = run.code == 0;
  Json method = nullptr;
  if (loggedIn) method = (lossyUtf8(run.out) + lossyUtf8(run.err)).find("ChatGPT") != std::string::npos ? "chatgpt" : "api-key";
  return Json{{"loggedIn", loggedIn}, {"method", method}};
}

using ReadAuth = Json (*)(const FinishedRun&);

// What is wrong with a path the user set for the program, so the panel can say so
// rather than ask for a sign-in the program could never give.
std::optional<const char*> pathProblem(const std::string& path) {
  struct stat info {};
  // Follows symbolic links, so a link is judged by its target and a dangling one is "missing", as
  // is a path that cannot be examined for another reason.
  if (::stat(path.c_str(), &info) != 0) return "missing";
  if (S_ISDIR(info.st_mode)) return "folder";
  if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) return "notProgram";
  return std::nullopt;
}

Json probe(const char* name, std::vector<std::string> statusArgs, ReadAuth readAuth,
           const std::optional<std::string>& override, const CliSearch& search) {
  // An empty override skips this check and then fails in resolveAgentCli, so its answer has no
  // `pathProblem`.
  if (override && !override->empty())
    if (auto problem = pathProblem(*override)) return Json{{"auth", nullptr}, {"cli", nullptr}, {"pathProblem", *problem}};
  auto program = resolveAgentCli(name, override, search);
  if (!program) return Json{{"auth", nullptr}, {"cli", nullptr}};
  // A program that floods its answers is stopped, and the panel says so.
  const Json tooMuch{{"auth", nullptr}, {"cli", nullptr}, {"pathProblem", "tooMuchOutput"}};
  std::optional<Json> cli = cliInfo(*program, search.runLimit);
  if (!cli) return tooMuch;
  auto run = runToEnd(agentCliCommand(*program), statusArgs, search.runLimit);
  if (run && run->tooMuchOutput) return tooMuch;
  // A status run that gave no result leaves `auth` null but keeps `cli`, so an installed program
  // still shows as such.
  return Json{{"auth", run ? readAuth(*run) : Json(nullptr)}, {"cli", std::move(*cli)}};
}

}  // namespace

Json probeClaudeStatus(const std::optional<std::string>& override, const CliSearch& search) {
  return probe("claude", {"auth", "status"}, claudeAuth, override, search);
}

Json probeCodexStatus(const std::optional<std::string>& override, const CliSearch& search) {
  return probe("codex", {"login", "status"}, codexAuth, override, search);
}

Json probeAgentClis(const std::optional<std::string>& claudeOverride, const std::optional<std::string>& codexOverride,
                      const CliSearch& search) {
  // The async policy forces a separate thread, so the wait is that of the slower engine, not the
  // sum. Capturing by reference holds because the future's destructor waits for the thread, even
  // if the other probe throws.
  auto codex = std::async(std::launch::async, [&] { return probeCodexStatus(codexOverride, search); });
  Json claude = probeClaudeStatus(claudeOverride, search);
  return Json{{"auth", claude["auth"]}, {"cli", claude["cli"]}, {"claude", claude}, {"codex", codex.get()}};
}

}  // namespace dad::host
