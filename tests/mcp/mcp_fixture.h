#pragma once
// An editing state with one background tab ("tab-2") the agents can name, the bridge
// host over both, and helpers that call tools as an MCP client does.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"
#include "editor/mcp/bridge_methods.h"
#include "tests/state/editing_state_fixture.h"

namespace dad::test {

struct McpFixture {
  std::shared_ptr<Editor> background = otherEditor(8, 8);
  DocumentHost documents{[this](const std::string& id) -> std::optional<DocumentTarget> {
    if (id == "tab-2") return DocumentTarget{background.get(), false, "/art/b.quv"};
    if (id == "tab-1") return DocumentTarget{&f.editor(), true, std::nullopt};
    return std::nullopt;
  }, {}, {}, {}, {}};
  bool withHost = true;
  std::optional<DescribeContext> context;
  std::optional<Json> reference;  // what the frame's reference read answers
  double askedMaxPx = 0;
  EditingFixture f{argsWithHost()};
  AgentTouches touches;
  BridgeServices services{&touches, {}};
  BridgeHost host = f.s().bridgeHost();
  int folds = 0;

  explicit McpFixture(int width = 32, int height = 32) : f{argsWithHost(width, height)} {
    host = f.s().bridgeHost();
    host.foldMoveSession = [this] {
      ++folds;
      return false;
    };
  }

  EditingStateArgs argsWithHost(int width = 32, int height = 32) {
    EditingStateArgs args = sizedArgs(width, height);
    args.getHost = [this] { return withHost ? &documents : nullptr; };
    args.getDescribeContext = [this] { return context; };
    args.getReference = [this](double maxPx) {
      askedMaxPx = maxPx;
      return reference;
    };
    return args;
  }

  Json method(const std::string& name, const Json& params = Json::object()) {
    return handleBridgeMethod(host, services, name, params);
  }
  // The ToolResult of tools/call.
  Json tool(const std::string& name, const Json& args = Json::object()) {
    return method("callTool", Json{{"name", name}, {"args", args}});
  }
  // The message a method fails with, or "" when it does not.
  std::string failure(const std::string& name, const Json& params) {
    try {
      method(name, params);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  static std::string text(const Json& toolResult, std::size_t block = 0) {
    return toolResult["content"][block]["text"].get<std::string>();
  }
  double agentOps(Editor& editor) {
    return editor.doc().agent ? editor.doc().agent->ops : 0;
  }
};

}  // namespace dad::test
