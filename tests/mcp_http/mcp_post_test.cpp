/*
 * Checks how the headers and body of an MCP POST become either a finished HTTP answer or a call to
 * forward to the editor, and how the editor's reply is then wrapped as JSON-RPC. planMcpPost makes
 * the first choice; answerOf and callOf each unwrap one outcome and report a test failure on the
 * other. answerForwarded takes the forwarded call back together with the reply, because the
 * envelope depends on the call's id and method. Bodies are mostly compared as exact text, so key
 * order and number format are part of what is checked.
 */
#include "src/mcp_http/mcp_post.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"

namespace dad::host {
namespace {

// A host that passes the local check, with no origin at all. An absent origin is accepted, while
// the text "null" is refused further down.
const RequestHeaders kLocal{"127.0.0.1:20514", std::nullopt};

// ADD_FAILURE is used because gtest's fatal macros return void and cannot stand in a function that
// returns a value. The test therefore goes on with an empty answer, and later checks in it may
// fail as well.
HttpAnswer answerOf(std::string_view body, const RequestHeaders& headers = kLocal) {
  auto step = planMcpPost(headers, body, "0.19.0");
  if (auto* answer = std::get_if<HttpAnswer>(&step)) return *answer;
  ADD_FAILURE() << "forwarded: " << body;
  return {};
}

ForwardCall callOf(std::string_view body) {
  auto step = planMcpPost(kLocal, body, "0.19.0");
  if (auto* call = std::get_if<ForwardCall>(&step)) return *call;
  ADD_FAILURE() << "answered: " << std::get<HttpAnswer>(step).body;
  return {};
}

// For an object, the presence of the id key decides, not its value: 0, null and even an object are
// echoed with status 200. Without the key the message is a notification and gets 202 with an empty
// body, which is why the tools/call without an id is not forwarded.
TEST(McpPost, AnswersTheHousekeepingItself) {
  struct Case {
    const char* body;
    unsigned status;
    const char* answer;
  };
  // Keys come out sorted, so the id {"b":1,"a":[2]} returns as {"a":[2],"b":1}. Bare values such
  // as 5 count as notifications, but an array is refused as a batch even when it is empty. Method
  // names are case-sensitive: "Ping" is not found, while an empty or non-string method counts as
  // missing.
  const Case cases[] = {
      {R"({"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"probe","version":"1"}},"jsonrpc":"2.0","id":0})",
       200,
       R"({"id":0,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"instructions":"Drives the pixel-art document open in the running Dad Oderov app. Call quv_describe first to aim; every change lands live in the user's editor and is undoable (Cmd+Z).","protocolVersion":"2025-06-18","serverInfo":{"name":"dadoderov","version":"0.19.0"}}})"},
      {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", 200, R"({"id":null,"jsonrpc":"2.0","result":{}})"},
      {R"({"id":{"b":1,"a":[2]},"method":"ping","params":[]})", 200, R"({"id":{"a":[2],"b":1},"jsonrpc":"2.0","result":{}})"},
      {R"({"method":"notifications/initialized","jsonrpc":"2.0"})", 202, ""},
      {R"({"method":"tools/call","params":{"name":"quv_undo"}})", 202, ""},
      {"5", 202, ""},
      {R"("text")", 202, ""},
      {"{", 200, nullptr},  // the reader's text, checked below
      {"[]", 200, R"({"error":{"code":-32600,"message":"batching is not supported"},"id":null,"jsonrpc":"2.0"})"},
      {R"([{"id":1,"method":"ping"}])", 200,
       R"({"error":{"code":-32600,"message":"batching is not supported"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"id":1})", 200, R"({"error":{"code":-32600,"message":"missing method"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"id":1,"method":5})", 200, R"({"error":{"code":-32600,"message":"missing method"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"id":1,"method":""})", 200, R"({"error":{"code":-32600,"message":"missing method"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"id":"x","method":"resources/list"})", 200,
       R"({"error":{"code":-32601,"message":"method not found: resources/list"},"id":"x","jsonrpc":"2.0"})"},
      {R"({"id":1,"method":"Ping"})", 200,
       R"({"error":{"code":-32601,"message":"method not found: Ping"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"id":3,"method":"tools/call"})", 200,
       R"({"error":{"code":-32602,"message":"params.name (tool name) is required"},"id":3,"jsonrpc":"2.0"})"},
      {R"({"id":3,"method":"tools/call","params":["quv_undo"]})", 200,
       R"({"error":{"code":-32602,"message":"params.name (tool name) is required"},"id":3,"jsonrpc":"2.0"})"},
      {R"({"id":3,"method":"tools/call","params":{"name":7}})", 200,
       R"({"error":{"code":-32602,"message":"params.name (tool name) is required"},"id":3,"jsonrpc":"2.0"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    HttpAnswer a = answerOf(c.body);
    EXPECT_EQ(a.status, c.status);
    // Comparing a std::string with a null pointer is undefined behaviour, so the row without an
    // expected text has to skip this check.
    if (c.answer) {
      EXPECT_EQ(a.body, c.answer);
    }
    EXPECT_EQ(a.contentType, a.status == 202 ? "" : "application/json");
  }
}

TEST(McpPost, RefusesForeignRequestsBeforeReadingTheBody) {
  // Reading this body would give a parse error with status 200, so the 403 shows that the headers
  // are judged first.
  HttpAnswer a = answerOf("not json", {"evil.example", std::nullopt});
  EXPECT_EQ(a.status, 403u);
  EXPECT_EQ(a.body, "host header must be local");
  EXPECT_EQ(a.contentType, "text/plain; charset=utf-8");
  // A local host is not enough: a valid ping still fails on its origin. Here "null" is a string
  // the header carried, unlike the nullopt in kLocal.
  a = answerOf(R"({"id":1,"method":"ping"})", {"localhost", "null"});
  EXPECT_EQ(a.status, 403u);
  EXPECT_EQ(a.body, "origin not allowed");
}

TEST(McpPost, NegotiatesOneOfThreeProtocolVersions) {
  // A version that is unknown, missing or of the wrong type is not an error; the answer then names
  // the newest of the three, 2025-06-18.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"protocolVersion":"2024-11-05"})", "2024-11-05"},
      {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
      {R"({"protocolVersion":"2025-06-18"})", "2025-06-18"},
      {R"({"protocolVersion":"2025-11-25"})", "2025-06-18"},
      {R"({"protocolVersion":20250618})", "2025-06-18"},
      {R"({})", "2025-06-18"},
      {R"("2024-11-05")", "2025-06-18"},
  };
  for (const auto& [params, version] : cases) {
    // The params are pasted in as JSON text so that rows can have wrong shapes. The last row
    // spells a known version, but as a bare string instead of an object, so it is ignored.
    auto a = answerOf(std::string(R"({"id":1,"method":"initialize","params":)") + params + "}");
    EXPECT_EQ(nlohmann::json::parse(a.body)["result"]["protocolVersion"], version) << params;
  }
  auto a = answerOf(R"({"id":1,"method":"initialize"})");
  EXPECT_EQ(nlohmann::json::parse(a.body)["result"]["protocolVersion"], "2025-06-18");
}

TEST(McpPost, ReadsStrictJsonOfBoundedDepth) {
  // The id is null even when the broken body spells one out, as in the row with id 1: a body that
  // fails to parse yields no id to echo.
  auto errorOf = [](std::string_view body) -> std::string {
    auto j = nlohmann::json::parse(answerOf(body).body);
    EXPECT_EQ(j["error"]["code"], -32700) << body;
    EXPECT_TRUE(j["id"].is_null());
    return j["error"]["message"];
  };
  // The rows cover empty and cut-off input, text after the value, a leading byte order mark, a
  // number too large for a double and a misspelt literal. In the raw string, \xff stays a
  // backslash and letters, which JSON rejects as an escape.
  for (std::string_view bad : {"", "{", "{} x", "\xEF\xBB\xBF{}", R"({"id":1,"method":"p\xff"})", "1e400", "nul"}) {
    const std::string message = errorOf(bad);
    EXPECT_EQ(message.rfind("parse error: ", 0), 0u) << message;
    EXPECT_GT(message.size(), std::string("parse error: ").size());
  }
  // White space after the value is allowed.
  EXPECT_EQ(answerOf("{\"id\":1,\"method\":\"ping\"} \r\n\t").status, 200u);
  // 128 levels are read, 129 are not.
  auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  // The enclosing object is itself one level, so 127 arrays reach 128 and 128 arrays reach 129.
  const std::string within = R"({"id":1,"method":"ping","params":)" + nested(127) + "}";
  EXPECT_EQ(nlohmann::json::parse(answerOf(within).body)["result"], nlohmann::json::object());
  const std::string beyond = R"({"id":1,"method":"ping","params":)" + nested(128) + "}";
  EXPECT_EQ(errorOf(beyond), "parse error: recursion limit exceeded");
  // A long bad string is not echoed back whole.
  const std::string longBad = "\"" + std::string(100000, 'a') + "\xff\"";
  EXPECT_LT(errorOf(longBad).size(), 400u);
}

TEST(McpPost, ForwardsTheToolMethods) {
  ForwardCall list = callOf(R"({"method":"tools/list","jsonrpc":"2.0","id":1,"params":{"cursor":"x"}})");
  EXPECT_EQ(list.method, "listTools");
  // The client's cursor is dropped: listTools is forwarded with empty params.
  EXPECT_EQ(jsonText(list.params), "{}");
  EXPECT_EQ(list.id, 1);
  // "arguments" is forwarded as "args". Only a missing one becomes {}; an explicit null or an
  // array passes through unchanged, and an empty name is still accepted because it is a string.
  const std::pair<const char*, const char*> calls[] = {
      {R"({"name":"quv_undo","arguments":{"z":1,"a":{"y":[],"b":null}}})",
       R"({"args":{"a":{"b":null,"y":[]},"z":1},"name":"quv_undo"})"},
      {R"({"name":"quv_undo"})", R"({"args":{},"name":"quv_undo"})"},
      {R"({"name":"quv_undo","arguments":null})", R"({"args":null,"name":"quv_undo"})"},
      {R"({"name":"","arguments":[1]})", R"({"args":[1],"name":""})"},
  };
  for (const auto& [params, forwarded] : calls) {
    ForwardCall call = callOf(std::string(R"({"id":"c","method":"tools/call","params":)") + params + "}");
    EXPECT_EQ(call.method, "callTool");
    EXPECT_EQ(jsonText(call.params), forwarded);
    EXPECT_EQ(call.id, "c");
  }
}

TEST(McpPost, WrapsTheEditorsAnswers) {
  const ForwardCall list{"listTools", Json::object(), 1};
  const ForwardCall call{"callTool", Json::object(), 2};
  struct Case {
    const ForwardCall* call;
    const char* appAnswer;
    const char* envelope;
  };
  // A list result is put under "tools", while a call result passes through as it is, so isError
  // stays inside a normal result. An error starting with "unknown tool" becomes -32602 for
  // callTool only, by case-sensitive prefix, so "unknown toolbox" matches too; other failures are
  // -32603. The whole number 256.0 prints as 256. The j delimiter is needed where the text
  // contains a parenthesis followed by a quote, which would end a plain raw string.
  const Case cases[] = {
      {&list, R"({"ok":true,"result":[{"name":"quv_describe","inputSchema":{"type":"object"},"annotations":{}}]})",
       R"({"id":1,"jsonrpc":"2.0","result":{"tools":[{"annotations":{},"inputSchema":{"type":"object"},"name":"quv_describe"}]}})"},
      {&list, R"({"ok":false,"error":"unknown tool: x"})",
       R"({"error":{"code":-32603,"message":"unknown tool: x"},"id":1,"jsonrpc":"2.0"})"},
      {&call, R"({"ok":true,"result":{"isError":true,"content":[{"type":"text","text":"Error: no"}]}})",
       R"({"id":2,"jsonrpc":"2.0","result":{"content":[{"text":"Error: no","type":"text"}],"isError":true}})"},
      {&call, R"({"ok":true,"result":{"width":256.0,"ratio":0.5}})",
       R"({"id":2,"jsonrpc":"2.0","result":{"ratio":0.5,"width":256}})"},
      {&call, R"({"ok":true})", R"({"id":2,"jsonrpc":"2.0","result":null})"},
      {&call, R"({"ok":false,"error":"unknown tool: nope"})",
       R"({"error":{"code":-32602,"message":"unknown tool: nope"},"id":2,"jsonrpc":"2.0"})"},
      {&call, R"({"ok":false,"error":"unknown toolbox"})",
       R"({"error":{"code":-32602,"message":"unknown toolbox"},"id":2,"jsonrpc":"2.0"})"},
      {&call, R"({"ok":false,"error":"Unknown tool: nope"})",
       R"({"error":{"code":-32603,"message":"Unknown tool: nope"},"id":2,"jsonrpc":"2.0"})"},
      {&call, R"j({"error":"the Dad Oderov window did not answer (is it open?)","ok":false})j",
       R"j({"error":{"code":-32603,"message":"the Dad Oderov window did not answer (is it open?)"},"id":2,"jsonrpc":"2.0"})j"},
      {&call, R"([])", R"({"error":{"code":-32603,"message":"malformed response from the app"},"id":2,"jsonrpc":"2.0"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.appAnswer);
    HttpAnswer a = answerForwarded(*c.call, Json::parse(c.appAnswer));
    EXPECT_EQ(a.status, 200u);
    EXPECT_EQ(a.contentType, "application/json");
    EXPECT_EQ(a.body, c.envelope);
  }
}

}  // namespace
}  // namespace dad::host
