// The frame's part navigation: entering a placement layer's part and editing it as the
// document, the breadcrumbs back out, the picture of the level above behind the canvas,
// and leaving every level before a tab switch or an export.

#include "editor/ui/app_window.h"

#include <QVBoxLayout>

#include "editor/canvas/main_canvas.h"
#include "editor/ui/part_breadcrumbs.h"

namespace dad {

void AppWindow::buildPartNavigation() {
  PartNavigationContext nav;
  nav.root = [this]() -> const Document& { return editing_->rootEditor().doc(); };
  nav.captureView = [this] { return editing_->captureDocView(); };
  nav.show = [this](const ShownLevel& level) {
    editing_->showPart(level.clipId, level.view);
    scheduleRefresh();
  };
  // Floating pixels are kept and a running transform ends, with a word, as the level changes.
  nav.flush = [this] {
    if (auto notice = leaveView(*editing_, toolMemory_)) showNotice(text(notice->key));
  };
  nav.vanished = [this] { showNotice(text("notice.partGone"), NoticeKind::Error); };
  parts_ = std::make_unique<PartNavigation>(std::move(nav));

  hooks_.insidePart = [this] { return !parts_->path().empty(); };
  hooks_.leaveAllParts = [this] { parts_->leaveAll(); };
  hooks_.leaveOnePart = [this] { parts_->leaveOne(); };
  hooks_.partUnderlay = [this] { return partUnderlay_.value; };
}

bool AppWindow::enterPart(const std::string& layerId) { return parts_->enter(layerId); }

void AppWindow::revealPart(const std::string& clipId) {
  if (!parts_->reveal(clipId)) showNotice(text("notice.partGone"), NoticeKind::Error);
}

void AppWindow::placeBreadcrumbs(QVBoxLayout* column) {
  crumbs_ = new PartBreadcrumbs(this);
  crumbs_->onLeave = [this](std::size_t level) { parts_->leave(level); };
  column->addWidget(crumbs_);
}

void AppWindow::refreshParts() {
  // A part undone or deleted under the user takes its levels with it.
  parts_->check();
  const Document& root = editing_->rootEditor().doc();
  const std::vector<PartLevel>& path = parts_->path();

  std::vector<PartCrumb> crumbs = partCrumbs(root, path, activeTab(*tabs_).title, lang_.text);
  if (crumbs != shownCrumbs_) {
    crumbs_->setCrumbs(crumbs, QString::fromStdString(text("part.leaveHint")),
                       QString::fromStdString(text("part.breadcrumbAria")));
    shownCrumbs_ = std::move(crumbs);
  }

  // The level above is drawn again only when the document or the way in changed.
  PartUnderlayKey key{editing_->rootEditor().revision(), path.size(), {}, {}};
  if (!path.empty()) {
    key.layerId = path.back().layerId;
    key.frameId = path.back().parentView.activeFrameId;
  }
  if (key != partUnderlay_.key) {
    partUnderlay_.key = key;
    std::optional<PartUnderlay> underlay = partUnderlay(root, path);
    // Outside a part there is no level above before or after: nothing new to show.
    if (underlay || partUnderlay_.value) stage_->viewport()->update();
    partUnderlay_.value = std::move(underlay);
  }
}

}  // namespace dad
