/*
 * Chooses the dock's active tab and edits the list of floating panels, as plain functions over
 * values the caller owns. Stored text is parsed into a vector whose order is the stacking order,
 * the detach, dock, move, resize and focus functions change that vector in place, and nothing is
 * written back until savePanelFloats is called. A key stays unique as long as panels enter through
 * parsePanelFloats or detachPanel, and the lookups by key stop at the first match.
 */
#include "editor/state/window/dock_rules.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"

namespace dad {
namespace {

bool has(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

PanelFloat* find(PanelFloats& floats, const std::string& key) {
  auto it = std::find_if(floats.begin(), floats.end(), [&](const PanelFloat& f) { return f.key == key; });
  return it == floats.end() ? nullptr : &*it;
}

int dockRounded(double v) { return static_cast<int>(jsRound(v)); }

bool finite(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// Beyond what a window can be: kept out of the int conversion.
bool inRange(const nlohmann::json& v) { return std::abs(v.get<double>()) < 1e9; }

}  // namespace

std::string activeDockTab(const std::vector<std::string>& before, const std::vector<std::string>& now,
                          const std::string& active) {
  // A new tab wins even over an active tab that still exists: before {a, b}, now {a, c, d, b} with
  // b active gives c, the first new one.
  for (const std::string& key : now)
    if (!has(before, key)) return key;
  if (has(now, active)) return active;
  return now.empty() ? std::string() : now.front();
}

std::string chipName(const DockTab& tab) {
  if (!tab.count) return tab.label;
  return tab.label + " (" + std::to_string(*tab.count) + ")";
}

PanelFloats parsePanelFloats(std::string_view text) {
  // Exceptions are off, so broken text yields a discarded value, which is not an array and ends at
  // the next check.
  nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  PanelFloats out;
  if (!list.is_array()) return out;
  std::unordered_set<std::string> seen;
  for (const auto& e : list) {
    if (!e.is_object()) continue;
    auto key = e.find("key");
    if (key == e.end() || !key->is_string() || key->get<std::string>().empty()) continue;
    bool ok = true;
    for (const char* field : {"x", "y", "w", "h"}) {
      auto v = e.find(field);
      // The order matters: the lookup must succeed before the value is read, and finite must hold
      // before inRange converts it to a double.
      ok = ok && v != e.end() && finite(*v) && inRange(*v);
    }
    // ok is tested first because reading a missing field of a const object with [] is undefined.
    if (!ok || e["w"].get<double>() <= 0 || e["h"].get<double>() <= 0) continue;
    // The key is recorded only once the geometry has passed, so a malformed entry does not block a
    // later good one with the same key.
    if (!seen.insert(key->get<std::string>()).second) continue;
    // Small positive sizes are raised, not dropped: a stored w of 50 becomes 180.
    out.push_back({key->get<std::string>(), dockRounded(e["x"].get<double>()), dockRounded(e["y"].get<double>()),
                   std::max(180, dockRounded(e["w"].get<double>())), std::max(120, dockRounded(e["h"].get<double>()))});
  }
  return out;
}

std::string panelFloatsText(const PanelFloats& floats) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PanelFloat& f : floats) list.push_back({{"key", f.key}, {"x", f.x}, {"y", f.y}, {"w", f.w}, {"h", f.h}});
  return list.dump();
}

PanelFloats loadPanelFloats(const KeyValueStore& store) {
  auto text = readStored(store, panelFloatsKey);
  return text ? parsePanelFloats(*text) : PanelFloats{};
}

void savePanelFloats(KeyValueStore& store, const PanelFloats& floats) {
  writeStored(store, panelFloatsKey, panelFloatsText(floats));
}

void detachPanel(PanelFloats& floats, const std::string& key, int x, int y) {
  if (find(floats, key)) {
    focusPanelFloat(floats, key);
    return;
  }
  floats.push_back({key, x, y, 240, 380});
}

void dockPanel(PanelFloats& floats, const std::string& key) {
  std::erase_if(floats, [&](const PanelFloat& f) { return f.key == key; });
}

void movePanelFloat(PanelFloats& floats, const std::string& key, double x, double y) {
  if (PanelFloat* f = find(floats, key)) {
    f->x = dockRounded(x);
    f->y = dockRounded(y);
  }
}

void resizePanelFloat(PanelFloats& floats, const std::string& key, double w, double h, std::optional<double> x,
                      std::optional<double> y) {
  PanelFloat* f = find(floats, key);
  if (!f) return;
  f->w = std::max(180, dockRounded(w));
  f->h = std::max(120, dockRounded(h));
  if (x) f->x = dockRounded(*x);
  if (y) f->y = dockRounded(*y);
}

void focusPanelFloat(PanelFloats& floats, const std::string& key) {
  auto it = std::find_if(floats.begin(), floats.end(), [&](const PanelFloat& f) { return f.key == key; });
  // A panel already on top needs no move, and an unknown key changes nothing.
  if (it == floats.end() || std::next(it) == floats.end()) return;
  // Moves one panel to the end and keeps the order of the rest: focusing A in A B C gives B C A.
  std::rotate(it, std::next(it), floats.end());
}

bool floats(const PanelFloats& list, const std::string& key) {
  return std::any_of(list.begin(), list.end(), [&](const PanelFloat& f) { return f.key == key; });
}

FloatPosition detachPosition(int workWidth, int openCount) {
  // Each open window shifts the next by 24 px left and down: unmeasured, the first opens at 644,
  // 48 and the third at 596, 96. A narrow work area stops at x 0.
  const int width = workWidth > 0 ? workWidth : 900;
  return {std::max(0, width - 256 - 24 * openCount), 48 + 24 * openCount};
}

}  // namespace dad
