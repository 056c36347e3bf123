// Any bytes as a request to the MCP server: Beast's parser with the server's limits,
// then the JSON-RPC reading of the body, and the bytes read as a body on their own.
// Every answer is a known status, and every envelope is JSON-RPC 2.0 JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "src/mcp_http/mcp_post.h"

namespace {

namespace http = boost::beast::http;
using namespace dad::host;

void checkEnvelope(const HttpAnswer& a) {
  if (a.status == 202 || a.status == 403) {
    if (a.status == 202 && !a.body.empty()) std::abort();
    return;
  }
  if (a.status != 200 || a.contentType != "application/json") std::abort();
  auto j = nlohmann::json::parse(a.body, nullptr, false);
  if (j.is_discarded() || !j.is_object() || j["jsonrpc"] != "2.0" || !j.contains("id")) std::abort();
  if (j.contains("result") == j.contains("error")) std::abort();
}

void plan(const RequestHeaders& headers, std::string_view body) {
  auto step = planMcpPost(headers, body, "0.19.0");
  if (auto* answer = std::get_if<HttpAnswer>(&step)) return checkEnvelope(*answer);
  const auto& call = std::get<ForwardCall>(step);
  if (call.method != "listTools" && call.method != "callTool") std::abort();
  // The same bytes as the editor's answer, and a plain success.
  auto answer = dad::Json::parse(body, nullptr, false);
  if (answer.is_discarded()) answer = nullptr;
  checkEnvelope(answerForwarded(call, answer));
  checkEnvelope(answerForwarded(call, dad::Json{{"ok", true}, {"result", answer}}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  plan({"localhost", std::nullopt}, bytes);

  http::request_parser<http::string_body> parser;
  parser.header_limit(64 * 1024);
  parser.body_limit(kBodyLimit);
  parser.eager(true);
  boost::system::error_code ec;
  std::string_view rest = bytes;
  while (!rest.empty() && !ec && !parser.is_done()) {
    const std::size_t used = parser.put(boost::asio::buffer(rest.data(), rest.size()), ec);
    if (used == 0) break;
    rest.remove_prefix(used);
  }
  if (ec || !parser.is_done()) return 0;
  const auto& req = parser.get();
  RequestHeaders headers;
  if (auto it = req.find(http::field::host); it != req.end()) headers.host = std::string(it->value());
  if (auto it = req.find(http::field::origin); it != req.end()) headers.origin = std::string(it->value());
  plan(headers, req.body());
  return 0;
}
