#include "editor/ui/side_panel.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "editor/ui/dock.h"
#include "editor/ui/fitted_scroll.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/side_panel_float.h"

namespace dad {
namespace {

// The handle above the dock: dragging up grows the dock.
class DockSplitter : public QWidget {
 public:
  explicit DockSplitter(SidePanel* panel) : QWidget(panel), panel_(panel) {
    setObjectName("dockSplitter");
    setFixedHeight(5);
    setCursor(Qt::SizeVerCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    startY_ = e->globalPosition().y();
    startHeight_ = panel_->dockHeight();
    dragging_ = true;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (dragging_) panel_->setDockHeight(startHeight_ - static_cast<int>(e->globalPosition().y() - startY_));
  }
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
  void mouseDoubleClickEvent(QMouseEvent*) override { panel_->setDockHeight(defaultDockHeight); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, height() / 2, width(), height() / 2);
  }

 private:
  SidePanel* panel_;
  double startY_ = 0;
  int startHeight_ = 0;
  bool dragging_ = false;
};

// The panels above the dock scroll below their whole height: as an item whose height
// follows its width, the column's box would hold them at that height instead.
class TopScroll : public FittedScroll {
 public:
  using FittedScroll::FittedScroll;
  bool hasHeightForWidth() const override { return false; }
};

}  // namespace

SidePanel::SidePanel(WindowText text, KeyValueStore& store, QWidget* floatHost, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), store_(store), floatHost_(floatHost) {
  setObjectName("sidePanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  top_ = new QWidget(this);
  top_->setObjectName("panelTopSlot");
  auto* topLayout = new QVBoxLayout(top_);
  topLayout->setContentsMargins(0, 0, 0, 0);
  // The panels above the dock scroll in a short window rather than hold it tall.
  topScroll_ = new TopScroll(top_, this);
  column->addWidget(topScroll_, 1);
  splitter_ = new DockSplitter(this);
  column->addWidget(splitter_);
  dock_ = new PanelDock(text_, this);
  column->addWidget(dock_);
  dock_->onDetach = [this](const std::string& key) { detach(key); };
  floats_ = loadPanelFloats(store_);
  setText(text_);
  setDockHeight(dockHeight_);
}

SidePanel::~SidePanel() = default;

// The dock and the panels above it share the column less the splitter, however far
// the layout has caught up with the last height asked for. Before the column is laid
// out there is nothing to measure.
void SidePanel::setDockHeight(int height) {
  const int shared = this->height() - splitter_->height();
  dockHeight_ = isVisible() ? dockHeightWithin(height, shared) : std::max(minDockHeight, height);
  applyDockHeight();
}

void SidePanel::expandDock(int height) {
  const int shared = this->height() - splitter_->height();
  dockHeight_ = isVisible() ? expandedDockHeight(dockHeight_, height, shared) : std::max(dockHeight_, height);
  applyDockHeight();
}

// The height asked for is kept: the dock takes it again once the column is tall enough.
// An open dock shows its active panel at least at the panel's least height (the agent's
// input row), while the panels above keep theirs and scroll; collapsed it shows its chips.
void SidePanel::applyDockHeight() {
  if (!isVisible()) return dock_->setFixedHeight(dockHeight_);
  const int shared = height() - splitter_->height();
  const int within = dockHeightWithin(dockHeight_, shared);
  const int least = std::min(dock_->leastHeight(), shared - topScroll_->minimumSizeHint().height());
  dock_->setFixedHeight(dockHeight_ > minDockHeight ? std::max(within, least) : within);
}

QSize SidePanel::minimumSizeHint() const {
  const QSize laid = QWidget::minimumSizeHint();
  return {laid.width(), laid.height() - dock_->minimumHeight() + minDockHeight};
}

// The column asks the window for the room its panels take whole at its width, as it
// always has; what the window cannot give, the panels above the dock scroll.
bool SidePanel::hasHeightForWidth() const { return top_->hasHeightForWidth(); }

int SidePanel::heightForWidth(int width) const {
  return top_->heightForWidth(width) + splitter_->height() + dock_->height();
}

bool SidePanel::event(QEvent* event) {
  // A panel of the dock changed what it needs (a row shown or hidden).
  if (event->type() == QEvent::LayoutRequest && isVisible()) applyDockHeight();
  return QWidget::event(event);
}

void SidePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyDockHeight();
}

void SidePanel::setText(WindowText text) {
  text_ = std::move(text);
  splitter_->setAccessibleName(qs(text_("dock.resizeAria", {})));
  splitter_->setToolTip(qs(text_("dock.resizeHint", {})));
  dock_->setText(text_);
  syncFloats(true);
}

void SidePanel::refresh() {
  dock_->refresh();
  // After every change: raising a window repaints it, so the stack is left as it is.
  syncFloats(false);
}

FloatingPanelWindow* SidePanel::floatWindow(const std::string& key) const {
  auto it = windows_.find(key);
  return it == windows_.end() ? nullptr : it->second;
}

void SidePanel::detach(const std::string& key) {
  const FloatPosition at = detachPosition(floatHost_ ? floatHost_->width() : 0, static_cast<int>(windows_.size()));
  detachPanel(floats_, key, at.x, at.y);
  changed();
}

void SidePanel::dockBack(const std::string& key) {
  dockPanel(floats_, key);
  changed();
}

void SidePanel::changed() {
  savePanelFloats(store_, floats_);
  syncFloats(true);
}

void SidePanel::syncFloats(bool restack) {
  if (!floatHost_) return;
  std::vector<std::string> floating;
  for (const PanelFloat& f : floats_) floating.push_back(f.key);
  // Windows whose record went back to the dock give their content back.
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (std::find(floating.begin(), floating.end(), it->first) != floating.end()) {
      ++it;
      continue;
    }
    it->second->content()->hide();
    dock_->returnContent(it->first);
    it->second->deleteLater();
    it = windows_.erase(it);
  }
  dock_->setFloating(floating);
  const bool raise = restack || floating != stacked_ ||
                     std::ranges::any_of(floating, [this](const std::string& key) { return !windows_.contains(key); });
  stacked_ = floating;
  for (const PanelFloat& f : floats_) {
    FloatingPanelWindow* window = floatWindow(f.key);
    if (!window && dock_->content(f.key)) {
      window = new FloatingPanelWindow(f.key, floatHost_);
      window->setContent(dock_->takeContent(f.key));
      const std::string key = f.key;
      window->onGeometry = [this, key](QRect g) {
        resizePanelFloat(floats_, key, g.width(), g.height(), g.x(), g.y());
        savePanelFloats(store_, floats_);
      };
      window->onFocus = [this, key] {
        if (!floats_.empty() && floats_.back().key == key) return;
        focusPanelFloat(floats_, key);
        savePanelFloats(store_, floats_);
      };
      window->onDock = [this, key] { dockBack(key); };
      windows_.emplace(f.key, window);
    }
    if (!window) continue;
    const std::string label = dock_->label(f.key);
    window->setTexts(qs(label), qs(text_("panelFloat.aria", {label})), qs(text_("panelFloat.dock", {})),
                     qs(text_("panelFloat.dockHint", {})));
    window->setGeometry(f.x, f.y, f.w, f.h);
    // A record whose tab is absent stays stored, its window hidden.
    window->setVisible(dock_->present(f.key));
    if (raise) window->raise();  // in stored order: the last ends on top
  }
}

}  // namespace dad
