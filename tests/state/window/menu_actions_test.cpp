#include "editor/state/window/menu_actions.h"

#include <vector>

#include <gtest/gtest.h>

namespace dad {
namespace {

// The handler of an export, as a frame writes it: inside a part it leaves the parts
// and waits; otherwise it exports.
struct ExportFrame {
  MenuActions actions;
  DeferredExport deferred;
  bool insidePart = true;
  int leaves = 0;
  std::vector<std::string> exported;

  ExportFrame() {
    for (auto name : exportActionNames)
      actions.set(name, [this, name] {
        if (deferred.defer(name, insidePart)) {
          ++leaves;
          return;
        }
        exported.emplace_back(name);
      });
  }
};

TEST(DeferredExport, WaitsForThePartsToBeLeftThenRunsOnce) {
  ExportFrame frame;
  frame.actions.run("onExportPng");
  EXPECT_EQ(frame.leaves, 1);
  EXPECT_TRUE(frame.exported.empty());

  frame.deferred.afterRefresh(true, frame.actions);  // still inside: keeps waiting
  EXPECT_TRUE(frame.exported.empty());
  frame.insidePart = false;
  frame.deferred.afterRefresh(false, frame.actions);
  frame.deferred.afterRefresh(false, frame.actions);
  EXPECT_EQ(frame.exported, (std::vector<std::string>{"onExportPng"}));
  EXPECT_FALSE(frame.deferred.pending());

  frame.actions.run("onExportGif");  // from the main document it runs at once
  EXPECT_EQ(frame.exported.back(), "onExportGif");
}

TEST(DeferredExport, TheLatestRequestWins) {
  ExportFrame frame;
  frame.actions.run("onExportPng");
  frame.actions.run("onExportPsd");
  frame.insidePart = false;
  frame.deferred.afterRefresh(false, frame.actions);
  EXPECT_EQ(frame.exported, (std::vector<std::string>{"onExportPsd"}));
}

TEST(MenuActions, UnknownNamesDoNothing) {
  MenuActions actions;
  int runs = 0;
  actions.set("onSave", [&] { ++runs; });
  EXPECT_TRUE(actions.run("onSave"));
  EXPECT_FALSE(actions.run("onOpen"));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(isExportAction("onRepeatExport"));
  EXPECT_FALSE(isExportAction("onSave"));
}

}  // namespace
}  // namespace dad
