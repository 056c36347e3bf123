/*
 * Checks how a tool name with its arguments becomes one call of an editor method, and how the
 * outcome turns into a response. The first tests give dispatchTool a stub in place of the editor;
 * the later ones go through the bridge with the fixture's host and services. On that path a
 * request carries an id, a method and params, and its response comes back through a callback. The
 * last test wires a whole bridge and plays the shell by calling the listener it handed over.
 */
#include "editor/mcp/tool_dispatch.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "editor/mcp/mcp_bridge.h"
#include "tests/mcp/mcp_fixture.h"

namespace dad {
namespace {

using test::McpFixture;

TEST(ToolDispatch, EachToolRunsItsMethodWithItsParameters) {
  struct Row {
    const char* tool;
    const char* method;
    Json passed;  // of args {documentId, path, op, extra}
  };
  const Json args{{"documentId", "tab-2"}, {"path", "/p"}, {"op", Json::object()}, {"extra", 1}};
  // The rows fix which arguments get through: quv_describe keeps documentId alone and
  // quv_read_style adds path, while the rows from quv_read_pixels on pass args whole, the unknown
  // key extra included.
  const Row rows[] = {
      {"quv_describe", "describe", Json{{"documentId", "tab-2"}}},
      {"quv_read_style", "readStyle", Json{{"documentId", "tab-2"}, {"path", "/p"}}},
      {"quv_apply_op", "applyOp", Json{{"op", Json::object()}, {"documentId", "tab-2"}}},
      {"quv_apply_ops", "applyOps", Json{{"documentId", "tab-2"}}},
      {"quv_undo", "undo", Json{{"documentId", "tab-2"}}},
      {"quv_redo", "redo", Json{{"documentId", "tab-2"}}},
      {"quv_read_pixels", "readPixels", args},
      {"quv_export_spritesheet", "exportSpriteSheet", args},
      {"quv_set_reference", "setReference", args},
      {"quv_open_document", "openDocument", args},
      {"quv_save_document", "saveDocument", args},
      {"quv_export_file", "exportFile", args},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tool);
    std::string method;
    Json passed;
    const Json result = dispatchTool(row.tool, args, [&](const std::string& m, const Json& p) {
      method = m;
      passed = p;
      return Json("plain text");
    });
    EXPECT_EQ(method, row.method);
    EXPECT_EQ(passed, row.passed);
    // A string result is used as the text as it stands, without JSON quotes around it.
    EXPECT_EQ(result, (Json{{"content", Json::array({Json{{"type", "text"}, {"text", "plain text"}}})}}));
  }
}

TEST(ToolDispatch, ResultsAndFailuresBecomeContent) {
  // The inner lambda copies value, since the parameter is gone once answering has returned.
  const auto answering = [](Json value) {
    return [value](const std::string&, const Json&) { return value; };
  };
  // A result that is not a string is written as JSON: undone stays ahead of n, and the double 1.0
  // prints as 1.
  EXPECT_EQ(dispatchTool("quv_undo", Json::object(), answering(Json{{"undone", true}, {"n", 1.0}})),
            (Json{{"content", Json::array({Json{{"type", "text"}, {"text", R"({"undone":true,"n":1})"}}})}}));
  // An exception from the method does not leave dispatchTool; its message becomes the text, and
  // isError tells it from a result.
  const Json failed = dispatchTool("quv_undo", Json::object(), [](const std::string&, const Json&) -> Json {
    throw std::runtime_error("nope");
  });
  EXPECT_EQ(failed, (Json{{"content", Json::array({Json{{"type", "text"}, {"text", "Error: nope"}}})},
                          {"isError", true}}));
  // An unknown tool name does throw. The inner catch checks the message and must rethrow, or
  // EXPECT_THROW would see no exception.
  EXPECT_THROW(
      {
        try {
          dispatchTool("quv_nope", Json::object(), answering(Json()));
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "unknown tool: quv_nope");
          throw;
        }
      },
      std::runtime_error);
}

TEST(ToolDispatch, CallToolAndTheOtherMethodsOverTheBridge) {
  McpFixture m;
  EXPECT_EQ(m.failure("callTool", Json{{"name", "quv_nope"}}), "unknown tool: quv_nope");
  EXPECT_EQ(m.failure("frobnicate", Json::object()), "unknown method: frobnicate");
  // Two more than the rows of the first test, so adding a tool to the list means changing this
  // count.
  EXPECT_EQ(m.method("listTools").size(), 14u);
  // Absent or null arguments count as {}.
  const Json undo = m.method("callTool", Json{{"name", "quv_undo"}, {"args", nullptr}});
  // Having nothing to undo is a normal result with false, not an error.
  EXPECT_EQ(McpFixture::text(undo), R"({"undone":false})");
  EXPECT_EQ(McpFixture::text(m.method("callTool", Json{{"name", "quv_redo"}})), R"({"redone":false})");
  // Null params count as {}.
  EXPECT_EQ(handleBridgeMethod(m.host, m.services, "undo", Json()), (Json{{"undone", false}}));
}

TEST(McpBridge, EachRequestIsAnsweredOnce) {
  McpFixture m;
  std::vector<std::pair<std::uint64_t, Json>> answers;
  const McpRespond respond = [&](std::uint64_t id, const Json& response) {
    answers.emplace_back(id, response);
  };
  answerMcpRequest(m.host, m.services, Json{{"id", 7}, {"method", "undo"}, {"params", nullptr}}, respond);
  answerMcpRequest(m.host, m.services, Json{{"id", 8}, {"method", "nope"}}, respond);
  // Both answers are in by the time the calls return, so no wait is needed; the assertion guards
  // the indexing below.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].first, 7u);
  EXPECT_EQ(answers[0].second, (Json{{"ok", true}, {"result", Json{{"undone", false}}}}));
  EXPECT_EQ(answers[1].first, 8u);
  EXPECT_EQ(answers[1].second, (Json{{"ok", false}, {"error", "unknown method: nope"}}));

  // A failing answer is swallowed, not retried.
  int tries = 0;
  answerMcpRequest(m.host, m.services, Json{{"id", 9}, {"method", "undo"}},
                   [&](std::uint64_t, const Json&) {
                     ++tries;
                     throw std::runtime_error("gone");
                   });
  EXPECT_EQ(tries, 1);
}

TEST(McpBridge, TheLoopListensOnlyInsideTheShellAndUsesTheLatestHost) {
  McpFixture m;
  // Outside the shell nothing is installed.
  useMcpBridge(McpBridgeWiring{})();

  McpRequestListener listener;
  bool unsubscribed = false;
  std::vector<Json> answers;
  // The getter below returns this variable by reference, so a later change to it reaches the next
  // request.
  BridgeHost current = m.host;
  std::function<void()> stop = useMcpBridge(McpBridgeWiring{
      [&]() -> const BridgeHost& { return current; },
      m.services,
      [&](McpRequestListener l) {
        listener = std::move(l);
        return std::function<void()>([&] { unsubscribed = true; });
      },
      [&](std::uint64_t, const Json& response) { answers.push_back(response); }});
  // Subscribing happens inside useMcpBridge, so the listener is already set here.
  ASSERT_TRUE(listener);
  listener(Json{{"id", 1}, {"method", "callTool"},
                {"params", Json{{"name", "quv_apply_op"}, {"args", Json{{"op", Json{{"op", "addFrame"}}}}}}}});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0]["ok"], true);
  EXPECT_EQ(m.f.doc().frames.size(), 2u);

  int refreshed = 0;
  // Set after the wiring: a bridge that had copied the host at the start would leave refreshed at
  // 0.
  current.afterChange = [&] { ++refreshed; };
  listener(Json{{"id", 2}, {"method", "undo"}});
  EXPECT_EQ(refreshed, 1);
  stop();
  EXPECT_TRUE(unsubscribed);

  // A subscription that fails leaves agent access without answers.
  std::function<void()> none = useMcpBridge(McpBridgeWiring{
      [&]() -> const BridgeHost& { return current; }, m.services,
      [](McpRequestListener) -> std::function<void()> { throw std::runtime_error("no shell"); },
      [](std::uint64_t, const Json&) {}});
  // The returned function must be callable even now; an empty std::function would throw here.
  none();
}

}  // namespace
}  // namespace dad
