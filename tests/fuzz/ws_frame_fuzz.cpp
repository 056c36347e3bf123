// Any bytes as what a client sends the WebSocket bridge after its handshake: the frame
// reader with the bridge's message limit, message after message until the bytes run
// out or the reader refuses them. It may end in any error, never in a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "src/bridge/ws_bridge.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// The upgrade request the handshake accepts, already read.
websocket::request_type upgradeRequest() {
  websocket::request_type req{beast::http::verb::get, "/?token=t", 11};
  req.set(beast::http::field::host, "127.0.0.1");
  req.set(beast::http::field::upgrade, "websocket");
  req.set(beast::http::field::connection, "upgrade");
  req.set(beast::http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
  req.set(beast::http::field::sec_websocket_version, "13");
  return req;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  boost::asio::io_context io;
  beast::test::stream local(io);
  beast::test::stream remote(io);
  local.connect(remote);
  local.append(std::string_view(reinterpret_cast<const char*>(data), size));
  local.close_remote();  // the bytes, then the end of the stream

  websocket::stream<beast::test::stream&> ws(local);
  ws.read_message_max(dad::host::kBridgeMessageLimit);
  boost::system::error_code ec;
  ws.accept(upgradeRequest(), ec);
  for (int messages = 0; !ec && messages < 4096; ++messages) {
    beast::flat_buffer message;
    ws.read(message, ec);
  }
  return 0;
}
