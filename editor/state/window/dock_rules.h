#pragma once
// The side dock's rules: which tab is active as the tab list changes, what a chip is
// called, and the list of panels detached into floating windows with how it is stored.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/host/key_value_store.h"

namespace dad {

struct DockTab {
  std::string key;
  std::string label;
  std::optional<int> count;
  bool dot = false;  // something runs in it
  friend bool operator==(const DockTab&, const DockTab&) = default;
};

// A tab new to the list becomes active; else the active tab stays while it exists,
// else the first tab; "" without tabs.
std::string activeDockTab(const std::vector<std::string>& before, const std::vector<std::string>& now,
                          const std::string& active);

// The chip's title and accessible name: the label, with " ({count})" when counted.
std::string chipName(const DockTab& tab);

// ---- floating panels ---------------------------------------------------------------

struct PanelFloat {
  std::string key;
  int x = 0, y = 0, w = 240, h = 380;
  friend bool operator==(const PanelFloat&, const PanelFloat&) = default;
};
// In stacking order, the last on top.
using PanelFloats = std::vector<PanelFloat>;

inline constexpr std::string_view panelFloatsKey = "quv.panels.floats";

// Anything but a JSON array gives none; malformed and repeated entries are dropped.
PanelFloats parsePanelFloats(std::string_view text);
std::string panelFloatsText(const PanelFloats& floats);
PanelFloats loadPanelFloats(const KeyValueStore& store);
void savePanelFloats(KeyValueStore& store, const PanelFloats& floats);

// A key that floats already goes on top with its geometry; else a 240 x 380 window.
void detachPanel(PanelFloats& floats, const std::string& key, int x, int y);
void dockPanel(PanelFloats& floats, const std::string& key);
void movePanelFloat(PanelFloats& floats, const std::string& key, double x, double y);
// Never below 180 x 120.
void resizePanelFloat(PanelFloats& floats, const std::string& key, double w, double h,
                      std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt);
void focusPanelFloat(PanelFloats& floats, const std::string& key);
bool floats(const PanelFloats& floats, const std::string& key);

struct FloatPosition {
  int x = 0, y = 0;
  friend bool operator==(const FloatPosition&, const FloatPosition&) = default;
};
// Where the next detached window opens with n open; workWidth 0 before it is measured.
FloatPosition detachPosition(int workWidth, int openCount);

}  // namespace dad
