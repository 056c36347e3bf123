#pragma once
// The floating windows over the stage: one window per float record of the float list,
// shown while its tab is active unless it shows on all tabs, stacked in the list's
// order with pinned windows above the others. A terrain view shows only while its
// terrain exists.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QObject>
#include <QPointer>

#include "editor/canvas/floating_window.h"
#include "editor/core/render/composite_types.h"
#include "editor/state/files/tab_list.h"

namespace dad {

struct FloatLayerSource {
  std::function<const TabList&()> tabs;
  // The active tab's shown frame index and its live composite.
  std::function<int()> activeFrameIndex;
  std::function<std::string()> activeFrameId;
  std::function<PixelsRef()> livePixels;
  std::function<bool()> eyedropActive;
};

class FloatLayer : public QObject {
  Q_OBJECT

 public:
  FloatLayer(QWidget* stage, FloatList& list, FloatHost host, FloatLayerSource source);
  ~FloatLayer() override;

  // Brings the windows in line with the list and the tabs.
  void sync();
  FloatingWindow* windowFor(const std::string& floatId) const;
  FloatHost& host() { return host_; }

 private:
  QPointer<QWidget> stage_;
  FloatList& list_;
  FloatHost host_;
  FloatLayerSource source_;
  std::map<std::string, QPointer<FloatingWindow>> windows_;
  ScopedConnection connection_;
  bool syncing_ = false;
  bool again_ = false;
};

}  // namespace dad
