/*
 * Builds the rows through which the editor reaches batch mode. One shared state stands behind all
 * of them, so a file staged by one command can be committed by another under its id.
 */
#include "src/batch/batch_table.h"

#include <memory>

#include "editor/core/command_reply.h"
#include "src/batch/batch_commands.h"
#include "src/batch/batch_options.h"

namespace dad::host {

CommandRows batchCommands(std::optional<BatchArgs> args) {
  using A = ArgType;
  // Every row's handler holds a reference to this state, so it lives until the last copy of the
  // rows is gone.
  auto state = std::make_shared<BatchState>();
  if (args) {
    // The roots are worked out before the options are moved away on the next line. Without options
    // both stay empty.
    state->allowedRoots = allowedOutputRoots(*args);
    state->args = std::move(args);
  }
  CommandRows t;
  t.push_back({"batch_args", Runs::Inline, {},
               [state](AppState&, const CallArgs&) { return CommandReply::success(batchArgsJson(*state)); }});
  t.push_back({"batch_write_file", Runs::Inline, {{"root", A::Text}, {"rel", A::Text}, {"bytes", A::Bytes}},
               [state](AppState&, const CallArgs& a) {
                 return batchWriteFile(*state, a.text("root"), a.text("rel"), a.bytes("bytes"));
               }});
  t.push_back({"batch_stage_file", Runs::Inline, {{"root", A::Text}, {"rel", A::Text}, {"bytes", A::Bytes}},
               [state](AppState&, const CallArgs& a) {
                 return batchStageFile(*state, a.text("root"), a.text("rel"), a.bytes("bytes"));
               }});
  t.push_back({"batch_commit_file", Runs::Inline, {{"id", A::Int32}},
               [state](AppState&, const CallArgs& a) { return batchCommitFile(*state, a.int32("id")); }});
  t.push_back({"batch_finish", Runs::Inline, {{"code", A::Int32}, {"out", A::Text}, {"err", A::Text}},
               [state](AppState&, const CallArgs& a) {
                 return batchFinish(*state, a.int32("code"), a.text("out"), a.text("err"));
               }});
  return t;
}

}  // namespace dad::host
