/*
 * Checks how a command travels from its name to its reply: lookup by exact name, the
 * configuration's permission, decoding of the JSON arguments, then the body, which answers at once
 * or from the pool. Tests that only need the usual table share one AppState through normalApp,
 * while those that need another configuration, batch mode or callbacks build their own. The
 * CommandArgs tests call decodeArgs directly with small specs. Error texts are compared word for
 * word, so a change of wording has to be made here too.
 */
#include "src/lib/command_table.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>

#include "editor/core/command_reply.h"
#include "src/batch/batch_table.h"
#include "src/servers/server_table.h"

namespace dad::host {
namespace {

using nlohmann::ordered_json;

// The general commands, the batch module's and the servers'.
CommandRows normalTable() { return commandTable(joinRows(batchCommands(std::nullopt), serverCommands())); }

// Built on the first call and shared by the tests that use it, so they must not change it. The
// configuration and the state each get a table from normalTable, so the two list the same
// commands.
AppState& normalApp() {
  static AppState app(false, generateAppContext(normalTable()), normalTable());
  return app;
}

TEST(CommandTable, HoldsTheTwentyTwoCommandsWithTheirKinds) {
  const auto& table = normalApp().commands;
  // A command added to or taken from any of the joined tables changes this count.
  ASSERT_EQ(table.size(), 22u);
  std::set<std::string_view> tasks;
  for (const auto& e : table)
    if (e.runs == Runs::Task) tasks.insert(e.name);
  EXPECT_EQ(tasks, (std::set<std::string_view>{"fetch_lospec_palette", "sample_screen_color"}));
  // The lookup must return the row itself. That also rules out duplicate names, because two rows
  // with one name would both find the same address.
  for (const auto& e : table) EXPECT_EQ(findCommand(table, e.name), &e);
}

TEST(CommandTable, NamesMatchExactly) {
  // The names differ from real ones by letter case or a trailing space, have a plugin prefix, or
  // are empty. The reply repeats the name as given, with nothing trimmed.
  for (const char* name : {"Read_Dropped_File", "read_dropped_file ", "plugin:fs|read_text_file", ""}) {
    auto reply = invokeCommandNow(normalApp(), name, ordered_json::object());
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "Command " + std::string(name) + " not found");
  }
}

TEST(CommandTable, RefusesCommandsTheConfigurationDoesNotPermit) {
  AppConfig config = generateAppContext(normalTable());
  // The table still holds the full set and only the permission list shrinks. The refusal therefore
  // has its own wording, apart from the one for an unknown name.
  config.permittedCommands = {"batch_args"};
  AppState app(false, config, normalTable());
  EXPECT_TRUE(invokeCommandNow(app, "batch_args", {}).ok);
  auto reply = invokeCommandNow(app, "take_pending_open_files", {});
  EXPECT_EQ(reply.error, "Command take_pending_open_files not allowed by ACL");
}

struct ArgCase {
  const char* command;
  const char* args;
  const char* error;  // empty: the arguments decode and the body runs
};

TEST(CommandTable, DecodesArgumentsBeforeTheBodyRuns) {
  // The numbers sit just past their ranges: 256 is one over the largest u8, and 2147483648 is one
  // over the largest i32. Arguments of null fail like an object without the key. With id 3 the
  // first argument decodes and the missing response is what gets reported.
  const ArgCase cases[] = {
      {"mcp_respond", R"({"id": -1, "response": 1})",
       "invalid args `id` for command `mcp_respond`: invalid value: integer `-1`, expected u64"},
      {"mcp_respond", R"({"id": 1.5, "response": 1})",
       "invalid args `id` for command `mcp_respond`: invalid type: floating point `1.5`, expected u64"},
      {"mcp_respond", R"({"id": 3})",
       "invalid args `response` for command `mcp_respond`: command mcp_respond missing required key response"},
      {"batch_write_file", R"({"root": "/x", "rel": "a", "bytes": [0, 255, 256]})",
       "invalid args `bytes` for command `batch_write_file`: invalid value: integer `256`, expected u8"},
      {"batch_write_file", R"({"root": "/x", "rel": "a", "bytes": {"0": 1}})",
       "invalid args `bytes` for command `batch_write_file`: invalid type: map, expected a sequence"},
      {"read_dropped_file", R"({"path": 5})",
       "invalid args `path` for command `read_dropped_file`: invalid type: integer `5`, expected a string"},
      {"read_dropped_file", R"({})",
       "invalid args `path` for command `read_dropped_file`: command read_dropped_file missing required key path"},
      {"read_dropped_file", R"(null)",
       "invalid args `path` for command `read_dropped_file`: command read_dropped_file missing required key path"},
      {"batch_finish", R"({"code": 2147483648, "out": "", "err": ""})",
       "invalid args `code` for command `batch_finish`: invalid value: integer `2147483648`, expected i32"},
      {"find_style_files", R"({"anchor": null})",
       "invalid args `anchor` for command `find_style_files`: invalid type: null, expected a string"},
      // Keys a command does not read are ignored.
      {"batch_args", R"({"whatever": [1, 2]})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    auto reply = invokeCommandNow(normalApp(), c.command, ordered_json::parse(c.args));
    if (*c.error) {
      EXPECT_EQ(reply.error, c.error);
    } else {
      // The body may still fail for reasons of its own, so only the decoder's wording is ruled
      // out.
      EXPECT_EQ(reply.error.find("invalid args"), std::string::npos) << reply.error;
    }
  }
}

TEST(CommandArgs, AcceptsWholeDoublesAndBinaryBytes) {
  const ArgSpec specs[] = {{"id", ArgType::UnsignedId}, {"bytes", ArgType::Bytes}, {"code", ArgType::Int32}};
  // JSON numbers may arrive as doubles, and one without a fraction counts as an integer: 7.0
  // becomes 7, and -2147483648.0 is exactly the smallest i32.
  ordered_json args = {{"id", 7.0}, {"bytes", ordered_json::binary({1, 2, 3})}, {"code", -2147483648.0}};
  auto decoded = decodeArgs("x", specs, args);
  ASSERT_TRUE(decoded.has_value()) << decoded.error();
  const auto& a = decoded.value();
  EXPECT_EQ(a.unsignedId("id"), 7u);
  EXPECT_EQ(a.bytes("bytes"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(a.int32("code"), INT32_MIN);
  // The literal has no exact double and rounds up, so a cast without a range check would overflow.
  args["id"] = 18446744073709551615.0;  // 2^64 as a double: one past the range
  EXPECT_FALSE(decodeArgs("x", specs, args).has_value());
}

// Optional text: null and absent both mean not given; anything else must be a text.
TEST(CommandArgs, OptionalTextsMayBeNullOrAbsent) {
  const ArgSpec specs[] = {{"engine", ArgType::OptionalText}};
  for (const char* given : {R"({"engine": null})", "{}"}) {
    auto decoded = decodeArgs("x", specs, ordered_json::parse(given));
    ASSERT_TRUE(decoded.has_value()) << given;
    EXPECT_EQ(decoded->optionalText("engine"), std::nullopt) << given;
  }
  EXPECT_EQ(decodeArgs("x", specs, ordered_json::parse(R"({"engine": "codex"})"))->optionalText("engine"), "codex");
  EXPECT_EQ(decodeArgs("x", specs, ordered_json::parse(R"({"engine": 3})")).error(),
            "invalid args `engine` for command `x`: invalid type: integer `3`, expected a string");
}

// Batch mode's table holds only what batch mode serves: no agent rows that answer nothing.
TEST(CommandTable, BatchModeListsNoAgentCommands) {
  // The configuration comes from the same batch table, so an agent name fails as not found rather
  // than as not permitted.
  AppState app(true, generateAppContext(commandTable(batchCommands(std::nullopt))),
               commandTable(batchCommands(std::nullopt)));
  for (const char* name : {"agent_status", "agent_start", "agent_kill", "agent_send", "agent_send_raw", "agent_stop"}) {
    EXPECT_FALSE(findCommand(app.commands, name)) << name;
    // The lookup fails before the arguments are looked at, so one argument object serves all the
    // names.
    EXPECT_EQ(invokeCommandNow(app, name, {{"conversationId", "c"}}).error, "Command " + std::string(name) + " not found");
  }
}

TEST(CommandTable, TaskCommandsAnswerFromThePoolWhileInlineOnesAnswerAtOnce) {
  AppState app(false, generateAppContext(normalTable()), normalTable());
  std::mutex m;
  std::condition_variable cv;
  int taskAnswers = 0;
  for (int i = 0; i < 2; ++i)
    // An invalid slug: refused without a request.
    invokeCommand(app, "fetch_lospec_palette", {{"slug", "-x"}}, [&](CommandReply r) {
      EXPECT_FALSE(r.ok);
      // Count and notify both happen under the lock, so the waiting test cannot return and destroy
      // cv while a callback still uses it.
      std::lock_guard g(m);
      ++taskAnswers;
      cv.notify_all();
    });
  bool inlineAnswered = false;
  // The callback sets a plain bool without a lock, which holds only because an inline command
  // answers on the calling thread.
  invokeCommand(app, "batch_args", {}, [&](CommandReply r) {
    inlineAnswered = r.ok && r.value.is_null();
  });
  EXPECT_TRUE(inlineAnswered);  // answered before invokeCommand returned
  std::unique_lock lock(m);
  // The predicate also covers answers that arrived before the wait began.
  cv.wait(lock, [&] { return taskAnswers == 2; });
}

}  // namespace
}  // namespace dad::host
