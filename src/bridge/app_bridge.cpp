/*
 * Connects the WebSocket listener to the editor and to the host's log, converting JSON on the way
 * in and out.
 */
#include "src/bridge/app_bridge.h"

#include <exception>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include "src/bridge/forward_to_app.h"
#include "src/bridge/sorted_json.h"
#include "src/bridge/ws_bridge.h"
#include "src/lib/host_log.h"

namespace dad::host {
namespace {

constexpr const char* kLogTarget = "app_lib::bridge";

ForwardToApp appForwarder(AppState& app, boost::asio::io_context& io) {
  // Both references are kept for later requests, so the app and the io_context must outlive the
  // listener. The parameters are copied because orderedJson empties its source. A failed coroutine
  // answers null, which the listener reports as a malformed response.
  return [&app, &io](const std::string& method, const nlohmann::json& params, AppAnswer done) {
    boost::asio::co_spawn(io, forwardToApp(app, method, orderedJson(nlohmann::json(params))),
                          [done = std::move(done)](std::exception_ptr failure, Json answer) {
                            // Back to sorted maps: every object of the reply comes out sorted.
                            done(failure ? nlohmann::json() : nlohmann::json(answer));
                          });
  };
}

void logRecord(BridgeLogLevel level, const std::string& text) {
  // Indexed by the level's number, so the order must follow BridgeLogLevel's.
  static constexpr LogLevel kLevels[] = {LogLevel::Info, LogLevel::Warn, LogLevel::Error};
  hostLog(kLevels[static_cast<int>(level)], kLogTarget, text);
}

}  // namespace

void startBridgeListener(AppState& app, boost::asio::io_context& io) {
  runWebSocketListener(io, appForwarder(app, io), logRecord);
}

}  // namespace dad::host
