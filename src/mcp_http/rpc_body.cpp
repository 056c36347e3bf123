#include "src/mcp_http/rpc_body.h"

#include <string>

namespace dad::host {
namespace {

struct TooDeep {};

// The reader's own text names the position first; ours puts the fault first, and a
// long "last read" excerpt is cut so an answer never echoes a whole body back.
std::string faultText(const nlohmann::json::exception& e) {
  std::string text = e.what();
  if (auto bracket = text.find("] "); text.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
    text.erase(0, bracket + 2);
  constexpr std::string_view kLead = "parse error at ";
  if (text.rfind(kLead, 0) == 0) {
    if (auto colon = text.find(": "); colon != std::string::npos)
      text = text.substr(colon + 2) + " at " + text.substr(kLead.size(), colon - kLead.size());
  }
  constexpr std::size_t kMaxFault = 200;
  if (text.size() > kMaxFault) text = text.substr(0, kMaxFault) + "...";
  return text;
}

}  // namespace

Result<nlohmann::json> readRpcBody(std::string_view body) {
  // A byte-order mark is not JSON, though the reader would skip it.
  if (body.rfind("\xEF\xBB\xBF", 0) == 0) return fail("expected value at line 1, column 1");
  auto depthGuard = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                       event == nlohmann::json::parse_event_t::array_start;
    // depth counts the containers already open around this one.
    if (opens && depth >= kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return nlohmann::json::parse(body.begin(), body.end(), depthGuard);
  } catch (const TooDeep&) {
    return fail("recursion limit exceeded");
  } catch (const nlohmann::json::exception& e) {
    return fail(faultText(e));
  }
}

}  // namespace dad::host
