#pragma once
// The WebSocket bridge: a listener on 127.0.0.1 that hands raw bridge methods to the
// editor. Each connection must present the token of the discovery file in its
// handshake, and is served by its own task, one request at a time: one Text message
// in, its forwarding, one compact JSON reply with sorted keys out.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "editor/core/values/result.h"

namespace boost::asio {
class io_context;
}

namespace dad::host {

// The editor's answer to one forwarded request, or the forwarding's own failure object.
using AppAnswer = std::function<void(nlohmann::json answer)>;
// Hands a bridge method and its parameters to the editor. `done` runs exactly once, on
// any thread; it may run before the call returns.
using ForwardToApp =
    std::function<void(const std::string& method, const nlohmann::json& params, AppAnswer done)>;

enum class BridgeLogLevel { info, warn, error };
// The bridge's log records (target app_lib::bridge), made on pool threads. No sink is
// installed in the program; the token never appears in a record.
using BridgeLog = std::function<void(BridgeLogLevel level, const std::string& text)>;

inline constexpr std::size_t kBridgeMessageLimit = 32u << 20;  // a large reference PNG fits
inline constexpr int kBridgeJsonDepth = 128;                   // deeper requests are invalid JSON

struct BridgeSetup {
  ForwardToApp forward;
  BridgeLog log;  // may be empty
  std::optional<std::filesystem::path> discoveryFile;  // nothing: no home folder
  // A connection that has not finished its handshake by then is closed, so clients that
  // never finish cannot hold the descriptors.
  std::chrono::milliseconds handshakeWait = std::chrono::seconds(10);
  // The most handshaken connections open at once, and apart from them the most still in
  // their handshake: a client that keeps opening sockets holds no more descriptors than
  // both. At the second cap a new socket closes the oldest of those in their handshake;
  // at the first a handshake closes the connection idle longest, idle for `idleGrace` at
  // least, and only when none may go is it refused, with 503 and a retry-after.
  std::size_t maxConnections = 64;
  std::size_t maxHandshaking = 16;
  std::chrono::milliseconds idleGrace = std::chrono::seconds(1);
};

struct BridgeListening {
  std::uint16_t port = 0;
  std::filesystem::path discoveryFile;
};

// Binds 127.0.0.1 at a port the system chooses, makes the token, writes the discovery
// file and logs where it listens; then accepts on `io` for as long as it runs. A failed
// start is logged and answered; a discovery file already written stays.
Result<BridgeListening> startWebSocketListener(boost::asio::io_context& io, BridgeSetup setup);

// The listener as normal mode starts it: posted to `io`, not awaited, the discovery
// file at bridge_discovery_path().
void runWebSocketListener(boost::asio::io_context& io, ForwardToApp forward, BridgeLog log = {});

// Whether the handshake's request target carries `expected` ("token=" and the token) as
// one whole piece of its raw, undecoded query.
bool checkBridgeToken(std::string_view target, std::string_view expected);

}  // namespace dad::host
