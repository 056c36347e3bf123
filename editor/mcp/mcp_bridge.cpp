#include "editor/mcp/mcp_bridge.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/core/values/text_excerpt.h"

namespace dad {

namespace {

constexpr std::size_t kErrorTextLimit = 4096;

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
  const Json answer = bridgeAnswer(host, services, method != nullptr ? jsPlainText(method) : "",
                                   params != nullptr ? *params : Json::object());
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
