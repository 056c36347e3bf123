/*
 * Takes the program from its arguments to a running window. runNormal resolves the documents to
 * open, has startHost build the command table and from it the configuration, then puts the
 * documents into the new state and hands that to the caller's window function. Failure travels as
 * the int side of a variant, passed on unchanged until it is the exit code.
 */
#include "src/lib/startup.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>

#include "src/lib/command_table.h"
#include "src/lib/path_rules.h"
#include "src/lib/path_text.h"

namespace dad::host {
namespace fs = std::filesystem;
namespace {

void writeAll(std::FILE* stream, const std::string& text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// .fenru holds the same document forms; the desktop's open-with hands over both.
bool hasDocumentExtension(const std::string& arg) {
  const std::string ext = asciiLowered(extensionOf(arg));
  return ext == "quv" || ext == "fenru";
}

struct ContextJob {
  const CommandRows* commands = nullptr;
  std::optional<AppConfig> config;
  std::string error;
};

void* buildContext(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  // An exception that left the thread's start function would end the program, so its text is kept
  // instead; an empty config then tells the waiting thread of the failure.
  try {
    job->config = generateAppContext(*job->commands);
  } catch (const std::exception& e) {
    job->error = e.what();
  }
  return nullptr;
}

// The generated context is built on a thread of its own with a large stack, as the
// program always has; the main thread waits for it.
std::variant<AppConfig, int> generateContextOnThread(const CommandRows& commands) {
  // Lives on this stack although the other thread writes to it: the join below comes before the
  // results are read and before job goes away.
  ContextJob job;
  job.commands = &commands;
  pthread_attr_t attr;
  pthread_t thread;
  bool started = pthread_attr_init(&attr) == 0 &&
                 pthread_attr_setstacksize(&attr, std::size_t{8} << 20) == 0 &&
                 pthread_create(&thread, &attr, buildContext, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!started) {
    writeAll(stderr, "unable to create thread with 8MiB stack\n");
    return kFailedStart;
  }
  pthread_join(thread, nullptr);
  if (!job.config) {
    writeAll(stderr, "the generated context failed during creation: " + job.error + "\n");
    return kFailedStart;
  }
  return std::move(*job.config);
}

}  // namespace

bool isBatchMode(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a == "-b" || a == "--batch"; });
}

std::vector<std::string> pendingOpenArgs(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const auto& arg : args) {
    if (!arg.empty() && arg[0] == '-') continue;
    if (!hasDocumentExtension(arg)) continue;
    std::error_code ec;
    // Fails for a path that does not exist, so such an argument is dropped without a message; a
    // relative one is resolved against the current directory.
    const fs::path canonical = fs::canonical(arg, ec);
    if (ec) continue;
    out.push_back(pathText(canonical));
  }
  return out;
}

std::variant<std::unique_ptr<AppState>, int> startHost(bool batchMode, CommandRows moduleRows) {
  CommandRows commands = commandTable(std::move(moduleRows));
  auto context = generateContextOnThread(commands);
  if (auto* code = std::get_if<int>(&context)) return *code;
  // The table is moved only here, because the context thread read it by reference until it was
  // joined.
  return std::make_unique<AppState>(batchMode, std::move(std::get<AppConfig>(context)), std::move(commands));
}

int runNormal(const std::vector<std::string>& args, CommandRows moduleRows, const RunWindow& runWindow) {
  auto pending = pendingOpenArgs(args);
  auto started = startHost(false, std::move(moduleRows));
  if (auto* code = std::get_if<int>(&started)) return *code;
  // The variant keeps ownership, so the state lives until runWindow has returned.
  AppState& app = *std::get<std::unique_ptr<AppState>>(started);
  app.pending.paths = std::move(pending);
  return runWindow(app);
}

}  // namespace dad::host
