/*
 * Fills the shared transform bar from a draft and dismisses it when there is none. Both functions
 * are meant to be called again as the draft changes; they rebuild the bar only when its readout
 * would differ.
 */
#include "editor/ui/draft_bar.h"

#include <QPushButton>

namespace dad {
namespace {

template <class Flow>
std::vector<BarAction> draftActions(Flow& flow, const SessionBarHooks& h, void (*cancel)(Flow&), void (*apply)(Flow&)) {
  // The flow is held by reference and must outlive the bar's actions, while the hooks are copied.
  // changed() runs after the flow has been updated.
  return {{h.text("dialog.common.cancel"), "secondary",
           [&flow, h, cancel] {
             cancel(flow);
             h.changed();
           }},
          {h.text("dialog.common.apply"), "primary", [&flow, h, apply] {
             apply(flow);
             h.changed();
           }}};
}

}  // namespace

void showCanvasResizeDraft(TransformBar& bar, CanvasResizeFlow& flow, const SessionBarHooks& h) {
  const CanvasResizeDraft* draft = resizeDraft(flow);
  if (!draft) {
    bar.dismiss();
    return;
  }
  const CanvasResizeArgs size = canvasResizeArgs(*draft);
  const std::string value = std::to_string(size.width) + "×" + std::to_string(size.height);
  // A drag that leaves the size at, say, 64×32 keeps the present buttons instead of replacing
  // them.
  if (bar.shows(value)) return;
  bar.setContent(h.text("bar.modeResize"), Readout{{h.text("resize.newSize"), value}},
                 draftActions<CanvasResizeFlow>(flow, h, cancelCanvasResize, applyCanvasResize));
  bar.show();
}

void showFrameOrderDraft(TransformBar& bar, FrameOrderFlow& flow, int frameIndex, const SessionBarHooks& h) {
  if (!frameOrderDraft(flow)) {
    bar.dismiss();
    return;
  }
  const std::string number = frameOrderNumber(frameIndex);
  if (bar.shows(number)) return;
  bar.setContent(h.text("bar.modeFrameOrder"), Readout{{h.text("frameOrder.from"), number}},
                 draftActions<FrameOrderFlow>(flow, h, cancelFrameOrder, applyFrameOrder));
  bar.show();
}

}  // namespace dad
