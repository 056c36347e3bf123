// The tool keys over the default keymap: families, springs, full switches and Space.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/state/window/tool_keys.h"

namespace dad {
namespace {

struct ToolKeysFixture : ::testing::Test {
  // An empty object holds no overrides, so the default bindings apply.
  ResolvedKeymap keymap = resolvedKeymap(nlohmann::ordered_json::object(), KeyPlatform::Other);
  ToolId tool = ToolId::Pen;
  // A clock the test moves by hand; how long a key was held is the difference between press and
  // release.
  double now = 0;
  std::vector<std::string> calls;
  bool isoAvailable = true;
  // The callbacks capture the fixture and use the members above, which are therefore initialised
  // first. Both switching callbacks log the call and set the tool, so the next press starts from
  // the new one; the tap callback only logs.
  ToolKeys keys{{
      [this] { return tool; },
      [this](ToolId t) {
        calls.push_back("direct:" + std::string(toolName(t)));
        tool = t;
      },
      [this](ToolId t) {
        calls.push_back("switch:" + std::string(toolName(t)));
        tool = t;
      },
      [this](ToolId prev) { calls.push_back("tap:" + std::string(toolName(prev))); },
      [this](ToolId t) { return t != ToolId::IsoShape || isoAvailable; },
      [this] { return now; },
  }};

  static KeyInput key(std::string k, std::string code) { return {std::move(k), std::move(code)}; }
  // Builds the code from the letter, "E" giving "KeyE", so it suits letter keys only; Space and
  // the modifiers go to keyDown directly.
  bool press(const std::string& k) { return keys.keyDown(key(k, "Key" + k), keymap); }
  void release(const std::string& k) { keys.keyUp(key(k, "Key" + k)); }
  void tap(const std::string& k) {
    press(k);
    release(k);
  }
};

TEST_F(ToolKeysFixture, AFamilyKeyWalksItsMembersAndRemembersTheLastOne) {
  std::vector<ToolId> seen;
  // The clock stands still, so each press is a tap that keeps its tool. The fourth wraps from the
  // last member to the first.
  for (int i = 0; i < 4; ++i) {
    tap("F");
    seen.push_back(tool);
  }
  EXPECT_EQ(seen, (std::vector<ToolId>{ToolId::Fill, ToolId::Gradient, ToolId::LassoFill, ToolId::Fill}));
  tap("F");  // gradient
  tap("B");
  EXPECT_EQ(tool, ToolId::Pen);
  tap("F");
  EXPECT_EQ(tool, ToolId::Gradient);
}

TEST_F(ToolKeysFixture, AHeldKeyReturnsATapKeeps) {
  press("E");
  EXPECT_EQ(tool, ToolId::Eraser);
  EXPECT_TRUE(keys.springHeld());
  now = 500;
  release("E");
  EXPECT_EQ(tool, ToolId::Pen);
  // A short hold with a stroke returns too.
  press("E");
  // The key is held for 50, the same as the quick tap below; the pointer press alone makes the
  // tool return.
  keys.pointerDown();
  now = 550;
  release("E");
  EXPECT_EQ(tool, ToolId::Pen);
  // A quick tap keeps the eraser and lets the frame commit.
  calls.clear();
  press("E");
  now = 600;
  release("E");
  EXPECT_EQ(tool, ToolId::Eraser);
  // The tap callback gets the tool that was active before the press.
  EXPECT_EQ(calls, (std::vector<std::string>{"direct:eraser", "tap:pen"}));
}

TEST_F(ToolKeysFixture, ModalToolsSwitchFullyWithoutASpring) {
  tool = ToolId::Rect;
  press("T");
  EXPECT_EQ(calls, (std::vector<std::string>{"switch:text"}));
  EXPECT_FALSE(keys.springHeld());
  release("T");
  press("B");  // leaving the text tool is a full switch too
  EXPECT_EQ(calls.back(), "switch:pen");
  EXPECT_FALSE(keys.springHeld());
}

TEST_F(ToolKeysFixture, RefusedPresses) {
  press("E");
  calls.clear();
  press("M");  // a second key while the spring is held
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(tool, ToolId::Eraser);
  keys.blur();  // losing focus returns the sprung tool
  EXPECT_EQ(tool, ToolId::Pen);
  EXPECT_FALSE(keys.springHeld());
  isoAvailable = false;
  calls.clear();
  press("S");
  EXPECT_EQ(tool, ToolId::Pen);
  KeyInput repeated = key("E", "KeyE");
  // A repeated key-down must not act as a new press, or holding a key would keep switching tools.
  repeated.repeat = true;
  keys.keyDown(repeated, keymap);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ToolKeysFixture, SpacePansAndZoomsWithCmdOrAlt) {
  EXPECT_TRUE(keys.keyDown(key(" ", "Space"), keymap));
  EXPECT_TRUE(keys.spacePan());
  keys.keyDown(key("Alt", "AltLeft"), keymap);
  EXPECT_TRUE(keys.spaceZoom());
  keys.keyUp(key("Alt", "AltLeft"));
  // Space is still down, so letting go of Alt falls back from zooming to panning.
  EXPECT_TRUE(keys.spacePan());
  keys.keyDown(key("Meta", "MetaLeft"), keymap);
  EXPECT_TRUE(keys.spaceZoom());
  keys.keyUp(key("Meta", "MetaLeft"));
  // Releasing Meta ends the pan as well, with no key-up for Space, whereas releasing Alt left it
  // on.
  EXPECT_FALSE(keys.spacePan());
  EXPECT_FALSE(keys.spaceZoom());
}

}  // namespace
}  // namespace dad
