/*
 * Carries a batch run from its arguments to an exit code. The options are parsed before the host
 * starts, so a usage request or a wrong command line ends here without one.
 */
#include "src/batch/batch_startup.h"

#include <cstdio>
#include <memory>
#include <variant>

#include "editor/formats/batch/batch_run.h"
#include "src/batch/batch_options.h"
#include "src/batch/batch_table.h"
#include "src/lib/command_table.h"
#include "src/lib/startup.h"

namespace dad::host {
namespace {

void writeAll(std::FILE* stream, const std::string& text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

int runBatch(const std::vector<std::string>& args) {
  auto parsed = parseBatchOptions(args);
  if (auto* exit = std::get_if<BatchExit>(&parsed)) {
    writeAll(stdout, exit->out);
    writeAll(stderr, exit->err);
    return exit->code;
  }
  // The parsed options move into the command rows, so nothing after this line may read them.
  auto started = startHost(true, batchCommands(std::move(std::get<BatchArgs>(parsed))));
  // A plain number in place of the state is a start that already ended, with its exit code.
  if (auto* code = std::get_if<int>(&started)) return *code;
  runBatchMode(inlineInvoker(*std::get<std::unique_ptr<AppState>>(started)));
  return 1;  // batch_finish ends the process; reaching here is a fault of the run
}

}  // namespace dad::host
