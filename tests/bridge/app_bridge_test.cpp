/*
 * Runs the bridge inside a real AppState: a client takes port and token from the discovery file
 * and gets the host's forwarding error as its answer.
 */
#include "src/bridge/app_bridge.h"

#include <cstdlib>

#include "src/lib/command_table.h"
#include "src/lib/task_context.h"
#include "tests/bridge/bridge_fixture.h"

namespace dad::host::testing {
namespace {

// Without a window the host's forwarding fails at once, and the bridge says so.
TEST(AppBridge, ForwardsThroughTheHostsRendezvous) {
  TempFolder home;
  std::optional<std::string> oldHome;
  if (const char* old = std::getenv("HOME")) oldHome = old;
  ::setenv("HOME", home.path().c_str(), 1);
  {
    // The enclosing block destroys the app while HOME still names the temporary folder; only then
    // is the old value put back.
    AppState app(false, generateAppContext(commandTable({})), commandTable({}));
    startBridgeListener(app, taskContext(app.tasks));
    const auto file = home.path() / ".dadoderov" / "bridge.json";
    // Waits up to 400 times 5 ms, about two seconds, for the listener's file.
    for (int i = 0; i < 400 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const json discovery = json::parse(readFile(file));
    BridgeClient c(discovery.at("port").get<std::uint16_t>(), "/?token=" + discovery.at("token").get<std::string>());
    EXPECT_EQ(c.ask(R"({"id":1,"method":"describe"})"),
              R"({"error":"emit failed: no window is attached","id":1,"ok":false})");
    c.close();
  }
  oldHome ? ::setenv("HOME", oldHome->c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace dad::host::testing
