#include "editor/mcp/mcp_bridge.h"

#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/core/values/text_excerpt.h"
#include "editor/mcp/tool_dispatch.h"

namespace dad {

namespace {

constexpr std::size_t kErrorTextLimit = 4096;

// An agent's open reads and builds the document aside and is answered when it lands,
// so that the window answers other requests meanwhile. False when the request is no
// open or the host can only open at once.
bool answerOpenAside(const BridgeHost& host, const std::string& method, const Json& params,
                     std::uint64_t id, const McpRespond& respond) {
  DocumentHost* docs = host.getHost ? host.getHost() : nullptr;
  if (docs == nullptr || !docs->openDocumentAside) return false;
  const Json* name = jsonMember(params, "name");
  const bool tool = method == "callTool" && name != nullptr && jsPlainText(name) == "quv_open_document";
  if (method != "openDocument" && !tool) return false;
  const Json* args = tool ? jsonMember(params, "args") : &params;
  const Json given = args != nullptr && args->is_object() ? *args : Json::object();
  const Json* path = jsonMember(given, "path");
  docs->openDocumentAside(path != nullptr ? *path : Json(), [tool, given, id, respond](Result<Json> opened) {
    Json answer;
    if (tool) {
      const auto landed = [&opened](const std::string&, const Json&) -> Json {
        if (!opened) throw std::runtime_error(opened.error());
        return *opened;
      };
      answer = Json{{"ok", true}, {"result", dispatchTool("quv_open_document", given, landed)}};
    } else {
      answer = opened ? Json{{"ok", true}, {"result", *opened}}
                      : Json{{"ok", false}, {"error", textExcerpt(opened.error(), kErrorTextLimit)}};
    }
    try {
      respond(id, answer);
    } catch (...) {
      // As for any answer: not retried.
    }
  });
  return true;
}

}  // namespace

Json bridgeAnswer(const BridgeHost& host, const BridgeServices& services, const std::string& method,
                  const Json& params) {
  try {
    Json result = handleBridgeMethod(host, services, method, params);
    return Json{{"ok", true}, {"result", std::move(result)}};
  } catch (const std::exception& e) {
    // Whatever a message echoes, the answer stays small.
    return Json{{"ok", false}, {"error", textExcerpt(e.what(), kErrorTextLimit)}};
  } catch (...) {
    return Json{{"ok", false}, {"error", "unknown error"}};
  }
}

void answerMcpRequest(const BridgeHost& host, const BridgeServices& services, const Json& event,
                      const McpRespond& respond, const McpBegin& begin) {
  const Json* id = jsonMember(event, "id");
  const Json* method = jsonMember(event, "method");
  const Json* params = jsonMember(event, "params");
  const bool counted = id != nullptr && (id->is_number_unsigned() ||
                                          (id->is_number_integer() && id->get<std::int64_t>() >= 0));
  const std::uint64_t requestId = counted ? id->get<std::uint64_t>() : 0;
  try {
    if (begin && !begin(requestId)) return;
  } catch (...) {
    return;  // a host that cannot be asked cannot take the answer either
  }
  const std::string name = method != nullptr ? jsPlainText(method) : "";
  const Json given = params != nullptr ? *params : Json::object();
  if (answerOpenAside(host, name, given, requestId, respond)) return;
  const Json answer = bridgeAnswer(host, services, name, given);
  try {
    respond(requestId, answer);
  } catch (...) {
    // A failed answer is not retried; the host stops waiting on its own.
  }
}

std::function<void()> useMcpBridge(McpBridgeWiring wiring) {
  if (!wiring.listen) return [] {};
  auto shared = std::make_shared<McpBridgeWiring>(std::move(wiring));
  try {
    std::function<void()> unlisten = shared->listen([shared](const Json& event) {
      answerMcpRequest(shared->latestHost(), shared->services, event, shared->respond, shared->begin);
    });
    return unlisten ? unlisten : [] {};
  } catch (const std::exception& e) {
    std::cerr << "mcp bridge: failed to listen " << e.what() << '\n';
    return [] {};
  }
}

}  // namespace dad
