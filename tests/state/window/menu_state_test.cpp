/*
 * Checks how menuStateFrom turns a plain MenuStateInput into derived flags. A table drives most of
 * it: a row changes one input field, or none, derives the state and reads one yes-or-no answer
 * from it. Since rows begin from a default-built input, a result also depends on the defaults of
 * the fields the row leaves alone. The optional underlay flag has its own test.
 */
#include "editor/state/window/menu_state.h"

#include <functional>

#include <gtest/gtest.h>

namespace dad {
namespace {

struct FlagCase {
  const char* name;
  std::function<void(MenuStateInput&)> set;
  // May combine several flags: the floating-pixels row ORs two, so false needs both to be off,
  // while the saved-selection row ANDs three and needs them all on.
  std::function<bool(const MenuState&)> flag;
  bool expected;
};

TEST(MenuState, DerivedFlags) {
  const FlagCase cases[] = {
      {"zoom 39 can zoom in", [](auto& in) { in.zoom = 39; }, [](auto& s) { return s.canZoomIn; }, true},
      {"zoom 40 cannot zoom in", [](auto& in) { in.zoom = 40; }, [](auto& s) { return s.canZoomIn; }, false},
      {"zoom 1 cannot zoom out", [](auto& in) { in.zoom = 1; }, [](auto& s) { return s.canZoomOut; }, false},
      {"zoom 1.5 can zoom out", [](auto& in) { in.zoom = 1.5; }, [](auto& s) { return s.canZoomOut; }, true},
      {"one frame does not animate", [](auto& in) { in.frameCount = 1; }, [](auto& s) { return s.canAnimate; },
       false},
      {"two frames animate", [](auto& in) { in.frameCount = 2; }, [](auto& s) { return s.canAnimate; }, true},
      {"floating pixels can be deselected", [](auto& in) { in.floating = true; },
       [](auto& s) { return s.canDeselect; }, true},
      {"floating pixels are no selection to save", [](auto& in) { in.floating = true; },
       [](auto& s) { return s.canSaveSelection || s.hasSelection; }, false},
      {"a selection can be saved", [](auto& in) { in.selectionSize = 3; },
       [](auto& s) { return s.canSaveSelection && s.hasSelection && s.canDeselect; }, true},
      {"nothing to deselect", [](auto&) {}, [](auto& s) { return s.canDeselect; }, false},
      {"recipes in the document repeat", [](auto& in) { in.recipeCount = 1; },
       [](auto& s) { return s.canRepeatExport; }, true},
      {"an export this run repeats", [](auto& in) { in.exportedThisRun = true; },
       [](auto& s) { return s.canRepeatExport; }, true},
      {"no export to repeat", [](auto&) {}, [](auto& s) { return s.canRepeatExport; }, false},
      {"a variant", [](auto& in) { in.variantCount = 1; }, [](auto& s) { return s.hasVariants; }, true},
      {"image on the clipboard", [](auto& in) { in.clipboardHasImage = true; },
       [](auto& s) { return s.canPasteImage; }, true},
  };
  for (const auto& c : cases) {
    // Built anew for each row, so no setter's change leaks into the next case.
    MenuStateInput in;
    c.set(in);
    EXPECT_EQ(c.flag(menuStateFrom(in)), c.expected) << c.name;
  }
}

TEST(MenuState, UnderlayKeepsItsThreeStates) {
  MenuStateInput in;
  EXPECT_FALSE(menuStateFrom(in).underlayVisible.has_value());
  // A set false must stay distinct from unset, so the check compares with an engaged optional;
  // value_or(false) could not tell the two apart.
  in.underlayVisible = false;
  EXPECT_EQ(menuStateFrom(in).underlayVisible, std::optional<bool>(false));
}

}  // namespace
}  // namespace dad
