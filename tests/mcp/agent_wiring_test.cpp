#include "editor/mcp/agent_wiring.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/core/command_reply.h"
#include "editor/state/files/editor_factories.h"
#include "editor/state/files/tab_list.h"
#include "tests/state/editing_state_fixture.h"

namespace dad {
namespace {

// The shell as the window sees it: one event listener, and the commands it was asked.
struct FakeShell {
  EventListener listener;
  std::string listenedTo;
  std::vector<Json> answers;
  std::vector<std::string> anchors;
  std::set<std::uint64_t> givenUp;  // ids the host no longer waits for
  HostServices host;

  // Both host functions hold a pointer to this object, so the fake must stay where it was built
  // and outlive everything that can still call them, the stop function included.
  FakeShell() {
    host.listen = [this](std::string_view name, EventListener l) -> std::function<void()> {
      listenedTo = name;
      listener = std::move(l);
      return [this] { listener = nullptr; };
    };
    host.invoke = [this](std::string_view name, const Json& args) {
      if (name == "mcp_respond") {
        answers.push_back(args);
        return CommandReply::success();
      }
      // Success carries a yes or no: true lets the request run, false means that its id is in
      // givenUp. This is a normal reply, not a failed command.
      if (name == "mcp_begin") return CommandReply::success(!givenUp.contains(args["id"].get<std::uint64_t>()));
      if (name == "find_style_files") {
        anchors.push_back(args["anchor"].get<std::string>());
        return CommandReply::failure("anchor is not an allowed path (pick it with a dialog first)");
      }
      return CommandReply::failure("Command " + std::string(name) + " not found");
    };
  }
};

TEST(AgentWiring, RequestsRunOnTheStateOfTheMomentAndAreAnsweredOnce) {
  test::EditingFixture f;
  FakeShell shell;
  AgentTouches touches;
  const auto stop = useMcpBridge(agentBridgeWiring(f.s(), touches, shell.host));
  ASSERT_EQ(shell.listenedTo, "mcp:request");
  ASSERT_TRUE(shell.listener);

  shell.listener(Json{{"id", 7}, {"method", "applyOp"}, {"params", {{"op", {{"op", "addFrame"}}}}}});
  ASSERT_EQ(shell.answers.size(), 1u);
  EXPECT_EQ(shell.answers[0]["id"], 7);
  EXPECT_EQ(shell.answers[0]["response"]["ok"], true);
  // The fixture starts with one frame, so the added one makes two.
  EXPECT_EQ(documentFrames(f.doc()).size(), 2u);
  EXPECT_EQ(f.steps(), 1u);  // the agent's edit is one undo step of the tab
  EXPECT_TRUE(agentTouchRevision(touches, f.editor()));

  // A document the state attaches later is the one the next request sees.
  f.s().attachEditor(test::otherEditor(5, 3), std::nullopt);
  shell.listener(Json{{"id", 8}, {"method", "describe"}});
  EXPECT_EQ(shell.answers[1]["response"]["result"]["width"], 5);

  // An unknown method still gets an answer, with ok false, so the host is not left waiting on the
  // id.
  shell.listener(Json{{"id", 9}, {"method", "noSuchMethod"}});
  EXPECT_EQ(shell.answers[2]["response"]["ok"], false);

  // One the host gave up on before it began never runs, and is not answered.
  shell.givenUp.insert(10);
  const std::size_t frames = documentFrames(f.doc()).size();
  shell.listener(Json{{"id", 10}, {"method", "applyOp"}, {"params", {{"op", {{"op", "addFrame"}}}}}});
  EXPECT_EQ(shell.answers.size(), 3u);
  EXPECT_EQ(documentFrames(f.doc()).size(), frames);
  // Steps are counted on the editor attached above, which has had no edit; the one step from
  // request 7 belonged to the editor it replaced.
  EXPECT_EQ(f.steps(), 0u);

  stop();
  EXPECT_FALSE(shell.listener);
}

TEST(AgentWiring, StyleFilesComeFromTheShellAndItsRefusalsReachTheAgent) {
  test::EditingFixture f;
  FakeShell shell;
  AgentTouches touches;
  const McpBridgeWiring wiring = agentBridgeWiring(f.s(), touches, shell.host);
  try {
    // The shell's failure reply must come out as a runtime_error with its text unchanged.
    // Returning normally would reach the ADD_FAILURE, since the catch alone could not notice a
    // missing throw.
    wiring.services.findStyleFiles("/art/a.quv");
    ADD_FAILURE() << "the refusal should be thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "anchor is not an allowed path (pick it with a dialog first)");
  }
  EXPECT_EQ(shell.anchors, (std::vector<std::string>{"/art/a.quv"}));
}

TEST(AgentWiring, OutsideTheShellNothingListens) {
  test::EditingFixture f;
  AgentTouches touches;
  const McpBridgeWiring wiring = agentBridgeWiring(f.s(), touches, HostServices{});
  EXPECT_FALSE(wiring.listen);
  useMcpBridge(wiring)();  // installs nothing, removes nothing
}

TEST(AgentWiring, AClosedTabsTouchIsForgotten) {
  TabList tabs(editorFromDocument(createDocument(4, 4)), TabContext{});
  const std::string second = "tab-9";
  tabs.tabs.push_back(Tab{second, "b.quv", "/art/b.quv", editorFromDocument(createDocument(4, 4)), 0, std::nullopt});
  AgentTouches touches;
  for (const Tab& tab : tabs.tabs) noteAgentTouch(touches, *tab.editor);
  // Keeps the editor alive after its tab is erased. Without this shared pointer, the lookup below
  // would dereference an editor that may already be destroyed.
  const std::shared_ptr<Editor> closing = findTab(tabs, second)->editor;
  std::erase_if(tabs.tabs, [&](const Tab& tab) { return tab.id == second; });
  forgetClosedTabs(touches, tabs);
  EXPECT_FALSE(agentTouchRevision(touches, *closing));
  // The tab that stays open keeps its touch, so forgetting is not a plain clearing of the record.
  EXPECT_TRUE(agentTouchRevision(touches, *tabs.tabs[0].editor));
}

}  // namespace
}  // namespace dad
