/*
 * Stacks a tab bar, the palette and a scroll area in one column and decides which of the two
 * contents shows. State changes, tab clicks, new texts and a new transform panel all end in
 * sync(), which works out the current target key and weighs it against the key the user dismissed.
 * The placement panel is built from inside sync(), the first time a placement is the target and no
 * transform is.
 */
#include "editor/ui/properties_switch.h"

#include <utility>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "editor/state/window/properties_switch_rules.h"
#include "editor/ui/placement_panel.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/segmented_control.h"
#include "editor/ui/transform_properties_panel.h"

namespace dad {

// Wraps the ready panel in a builder that ignores its parent argument, so this panel too joins the
// layout only once a placement target appears.
PropertiesSwitch::PropertiesSwitch(PartsStateView state, WindowText text, QWidget* palette, PlacementPanel* placement,
                                   QWidget* parent)
    : PropertiesSwitch(state, std::move(text), palette, [placement](QWidget*) { return placement; }, parent) {}

PropertiesSwitch::PropertiesSwitch(PartsStateView state, WindowText text, QWidget* palette,
                                   std::function<PlacementPanel*(QWidget* parent)> buildPlacement, QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), palette_(palette),
      buildPlacement_(std::move(buildPlacement)) {
  setObjectName("propertiesSwitch");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new QWidget(this);
  bar_->setObjectName("propertiesSwitchBar");
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(8, 6, 8, 6);
  auto* tabs = new SegmentedControl(bar_);
  paletteButton_ = tabs->addSegment(new Segment(false, tabs));
  propertiesButton_ = tabs->addSegment(new Segment(false, tabs));
  row->addWidget(tabs);
  row->addStretch(1);
  column->addWidget(bar_);
  column->addWidget(palette_, 1);
  // A short column scrolls the properties rather than squeezing them.
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* views = new QWidget(scroll_);
  auto* stack = new QVBoxLayout(views);
  stack->setContentsMargins(0, 0, 0, 0);
  scroll_->setWidget(views);
  column->addWidget(scroll_, 1);
  connect(paletteButton_, &QToolButton::clicked, this, [this] {
    // Stores the target's key rather than a flag, so that a later target with another key can
    // bring the properties back.
    dismissed_ = target_;
    sync();
  });
  connect(propertiesButton_, &QToolButton::clicked, this, [this] {
    dismissed_.reset();
    sync();
  });
  // Connected once the widgets that sync() touches exist; setText() below then makes the first
  // sync().
  connection_ = state_.changed().connect([this] { sync(); });
  setText(text_);
}

// Above the transform's properties, where it always stood.
void PropertiesSwitch::placePlacement() {
  // The exchange empties buildPlacement_ before the builder is called. It therefore runs at most
  // once, even if it returns null or causes another sync() while it works.
  placement_ = std::exchange(buildPlacement_, nullptr)(scroll_->widget());
  if (!placement_) return;
  static_cast<QVBoxLayout*>(scroll_->widget()->layout())->insertWidget(0, placement_);
  placement_->setText(text_);
}

void PropertiesSwitch::setText(WindowText text) {
  text_ = std::move(text);
  bar_->findChild<SegmentedControl*>()->setAccessibleName(qs(text_("props.tabsAria", {})));
  const QString palette = qs(text_("props.tabPalette", {}));
  paletteButton_->setText(palette);
  paletteButton_->setAccessibleName(palette);
  paletteButton_->setToolTip(qs(text_("props.tabPaletteHint", {})));
  propertiesButton_->setToolTip(qs(text_("props.tabPropertiesHint", {})));
  if (placement_) placement_->setText(text_);
  if (transform_) transform_->setText(text_);
  sync();
}

void PropertiesSwitch::setTransformPanel(TransformPropertiesPanel* panel) {
  transform_ = panel;
  scroll_->widget()->layout()->addWidget(panel);
  sync();
}

void PropertiesSwitch::sync() {
  const std::optional<std::string> transformKey = transform_ ? transform_->targetKey() : std::nullopt;
  // The transform's key wins; the placement is looked up only when there is none.
  target_ = transformKey ? transformKey : placementTargetKey(state_.snapshot()->layers, state_.activeLayerId());
  if (target_ && !transformKey && buildPlacement_) placePlacement();
  const bool properties = propertiesShown(target_, dismissed_);
  if (transform_) transform_->setVisible(transformKey.has_value());
  if (placement_) placement_->setVisible(!transformKey);
  // Without a transform key the button takes the placement title, even with no target at all, as
  // the bar is hidden then.
  const QString label = qs(text_(transformKey ? "props.tabProperties" : "placement.title", {}));
  propertiesButton_->setText(label);
  propertiesButton_->setAccessibleName(label);
  bar_->setVisible(target_.has_value());
  if (palette_) palette_->setVisible(!properties);
  scroll_->setVisible(properties);
  paletteButton_->setActive(!properties);
  propertiesButton_->setActive(properties);
}

}  // namespace dad
