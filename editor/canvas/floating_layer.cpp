/*
 * Keeps one window per usable record of the float list, in a map by float id. A change of the
 * list, or a direct call, runs sync, which creates missing windows, hands each its visibility and
 * input, removes those whose record no longer counts, and restacks the rest. Windows may change
 * the list while being updated, so sync guards against running inside itself and repeats until a
 * pass brings no further change.
 */
#include "editor/canvas/floating_layer.h"

#include <set>
#include <vector>

#include "editor/canvas/preview_float.h"
#include "editor/canvas/reference_float.h"
#include "editor/canvas/terrain_view_window.h"
#include "editor/core/model/document.h"

namespace dad {

// Only connects: no window is made until the list changes or sync is called.
FloatLayer::FloatLayer(QWidget* stage, FloatList& list, FloatHost host, FloatLayerSource source)
    : QObject(stage), stage_(stage), list_(list), host_(std::move(host)), source_(std::move(source)) {
  connection_ = list_.changed().connect([this] { sync(); });
}

FloatLayer::~FloatLayer() {
  // The windows are the stage's children. If the stage has already deleted one, its QPointer is
  // null and the delete does nothing.
  for (auto& [id, window] : windows_) delete window.data();
}

FloatingWindow* FloatLayer::windowFor(const std::string& floatId) const {
  auto it = windows_.find(floatId);
  return it == windows_.end() ? nullptr : it->second.data();
}

void FloatLayer::sync() {
  // A window's own update can change the list again: run once more afterwards.
  if (syncing_) {
    again_ = true;
    return;
  }
  syncing_ = true;
  do {
    again_ = false;
    // This callback is called unchecked and must be set; the others in the source may be empty.
    const TabList& tabs = source_.tabs();
    std::set<std::string> present;
    for (const FloatWindow& f : list_.records()) {
      const Tab* tab = findTab(tabs, f.tabId);
      // Skipping a record leaves it out of `present`, so its window is removed below while the
      // record itself stays in the list.
      if (!tab || !tab->editor) continue;
      if (f.kind == FloatKind::Terrain && !terrainById(tab->editor->doc(), f.terrainId)) continue;
      present.insert(f.id);
      QPointer<FloatingWindow>& window = windows_[f.id];
      const bool active = f.tabId == tabs.activeTabId;
      const bool shown = (!f.tabOnly || active) && !(f.kind == FloatKind::Image && f.placed);
      if (f.kind == FloatKind::Doc) {
        auto* preview = qobject_cast<PreviewFloat*>(window.data());
        if (!preview) window = preview = new PreviewFloat(list_, host_, stage_);
        PreviewInput in;
        in.record = f;
        in.title = tab->title;
        in.editor = tab->editor;
        in.activeTab = active;
        in.canvasFrame = active && source_.activeFrameIndex ? source_.activeFrameIndex() : 0;
        // Live pixels go only to a preview showing the canvas's own frame. With `sync` set,
        // frameIdx 2 and the canvas on frame 3, the preview gets none.
        const bool followsCanvas = active && (!f.sync.has_value() || f.frameIdx == in.canvasFrame);
        if (followsCanvas && source_.livePixels) in.live = source_.livePixels();
        in.eyedropActive = source_.eyedropActive && source_.eyedropActive();
        preview->setVisible(shown);
        preview->setInput(std::move(in));
      } else if (f.kind == FloatKind::Terrain) {
        auto* view = qobject_cast<TerrainViewWindow*>(window.data());
        if (!view) window = view = new TerrainViewWindow(list_, host_, stage_);
        const std::string activeFrame = active && source_.activeFrameId ? source_.activeFrameId() : std::string();
        view->setVisible(shown);
        view->setInput({f, tab->editor, terrainViewFrame(tab->editor->doc(), active, activeFrame)});
      } else {
        auto* reference = qobject_cast<ReferenceFloat*>(window.data());
        if (!reference) window = reference = new ReferenceFloat(list_, host_, stage_);
        reference->setVisible(shown);
        reference->setInput(f, source_.eyedropActive && source_.eyedropActive());
      }
    }
    for (auto it = windows_.begin(); it != windows_.end();) {
      if (present.count(it->first)) {
        ++it;
        continue;
      }
      // The change that led here may have come from this window's own handler, so deleting it at
      // once could pull the object from under a running call. Hiding it makes it disappear without
      // waiting for the event loop.
      if (it->second) it->second->deleteLater();
      if (it->second) it->second->hide();
      it = windows_.erase(it);
    }
    // Unpinned first, then pinned, each in the list's order: the last raised is on top.
    for (const bool pinnedLevel : {false, true})
      for (const FloatWindow& f : list_.records())
        if (f.pinned == pinnedLevel)
          if (FloatingWindow* w = windowFor(f.id)) w->raise();
  } while (again_);
  syncing_ = false;
}

}  // namespace dad
