// The frame's part of the reference image under the canvas: the underlay of the active
// tab, its entries in the View menu and the canvas menu, its frame on the canvas and
// its bar, refreshed with every pass.
#include "editor/canvas/main_canvas.h"
#include "editor/canvas/overlay_editors.h"
#include "editor/core/values/js_value.h"
#include "editor/state/canvas/float_list.h"
#include "editor/ui/app_window.h"
#include "editor/ui/session_bar.h"
#include "editor/ui/underlay_bar.h"

namespace dad {

void AppWindow::buildUnderlay() {
  references_ = std::make_unique<ReferenceFloats>(
      *floats_, [this] { return tabs_->activeTabId; },
      [this] {
        const Document& doc = editing_->editor().doc();
        return CanvasExtent{doc.width, doc.height};
      });
  // Every change of a placement repaints the canvas and the bar.
  listening_.push_back(floats_->changed().connect([this] { scheduleRefresh(); }));
  const auto run = [this](void (ReferenceFloats::*action)()) {
    return [this, action] {
      ((*references_).*action)();
      scheduleRefresh();
    };
  };
  actions_.set("onToggleUnderlay", run(&ReferenceFloats::toggle));
  hooks_.underlayVisible = [this] { return references_->visible(); };
  stage_->menuActions.onUnderlayToggle = run(&ReferenceFloats::toggle);
  stage_->menuActions.onUnderlayAdjustStart = run(&ReferenceFloats::adjustStart);
  stage_->menuActions.onUnderlayToWindow = run(&ReferenceFloats::toWindow);
  stage_->menuActions.onUnderlayRemove = run(&ReferenceFloats::remove);

  UnderlaySource source;
  source.view = [this] { return references_->underlayView(); };
  source.adjusting = [this] { return references_->adjusting(); };
  source.onRect = [this](const UnderlayRect& rect) { references_->setRect(rect); };
  source.onDone = [this] {
    references_->setAdjust(false);
    scheduleRefresh();
  };
  source.part = [this] { return hooks_.partUnderlay ? hooks_.partUnderlay() : std::nullopt; };
  stage_->edits().setSource(std::move(source));

  UnderlayBarActions bar;
  bar.onOpacity = [this](int percent) { references_->setOpacityPercent(percent); };
  bar.onDesaturate = [this](bool on) { references_->setDesaturate(on); };
  bar.onAbove = [this](bool on) { references_->setAbove(on); };
  bar.onToWindow = run(&ReferenceFloats::toWindow);
  bar.onDone = [this] {
    references_->setAdjust(false);
    scheduleRefresh();
  };
  underlayBar_ = new UnderlayBar([this](std::string_view key) { return text(key); }, std::move(bar), this);
  sessionBars_->placeUnderlayBar(underlayBar_);
}

void AppWindow::refreshUnderlay() {
  std::optional<UnderlayBarState> bar;
  if (references_->adjusting()) {
    const PlacedImage& p = *references_->underlayFloat()->placed;
    bar = UnderlayBarState{static_cast<int>(jsRound(p.opacity * 100)), p.desaturate, p.above};
  }
  underlayBar_->setState(bar);
  stage_->edits().sync();
}

}  // namespace dad
