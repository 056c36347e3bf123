/*
 * Builds a fixed-width column of tool buttons from a list of rail entries and keeps the lit one in
 * step with the tools state. A click goes through pick() to the installed handler or to the state.
 * The highlight moves later, when the state's change signal reports a different tool and
 * syncTool() runs. Creating and dressing are separate steps: build() makes the widgets once, and
 * the dress functions fill in icons, labels and shortcuts, so retranslate() can run them again.
 * Only the iso-shape button comes and goes, through setShowIsoShape().
 */
#include "editor/ui/tool_rail.h"

#include <QFrame>
#include <QVBoxLayout>

#include "editor/ui/pixel_icons.h"
#include "editor/ui/tool_button.h"
#include "editor/ui/tool_group.h"
#include "editor/ui/tooltip.h"

namespace dad {
namespace {

constexpr int iconSize = 19;
constexpr double iconLine = 1.75;

QString qtText(const std::string& text) { return QString::fromStdString(text); }

// Where the iso-solid button goes: right after the Shapes group.
constexpr std::string_view isoAfterGroup = "tool.shapesTitle";

}  // namespace

ToolRail::ToolRail(ToolsStateView state, UiText text, ShortcutText shortcuts, IconSource icons, QWidget* parent)
    : QWidget(parent),
      state_(state),
      text_(std::move(text)),
      shortcuts_(std::move(shortcuts)),
      icons_(std::move(icons)) {
  setObjectName("toolRail");
  setFixedWidth(railWidth);
  // The buttons must exist before syncTool() walks them. The iso-shape button is not among them,
  // so a new rail starts without it.
  build();
  shownTool_ = state_.currentTool();
  syncTool();
  connection_ = state_.changed().connect([this] {
    // The signal does not say what changed, so the comparison skips the walk over the buttons when
    // the tool is still the same.
    if (state_.currentTool() != shownTool_) syncTool();
  });
}

// Falls back to the key itself when there is no lookup or it finds nothing, so a missing title
// shows as "tool.shapesTitle" instead of a blank. The length is passed along because a string_view
// need not end in a null.
QString ToolRail::text(std::string_view key) const {
  if (text_)
    if (auto found = text_(key)) return qtText(*found);
  return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

QIcon railToolIcon(const IconSource& icons, const RailTool& tool, const QColor& text, int size, double line) {
  if (tool.id == ToolId::Gradient) return gradientIcon(text, size);
  return iconFrom(icons, tool.icon, IconStyle{size, line, tool.solid});
}

QIcon ToolRail::toolIcon(const RailTool& tool) const {
  return railToolIcon(icons_, tool, palette().color(QPalette::ButtonText), iconSize, iconLine);
}

void ToolRail::build() {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(4, 6, 4, 6);
  column_->setSpacing(2);
  for (const auto& entry : railEntries(false)) {
    if (const auto* tool = std::get_if<RailTool>(&entry)) {
      singles_.push_back(makeSingle(*tool));
      // The layout takes the tip, not the button: the tip is the wrapper whose own layout already
      // holds the button.
      column_->addWidget(singles_.back().tip, 0, Qt::AlignHCenter);
      continue;
    }
    const auto& group = std::get<RailGroup>(entry);
    auto* button = new ToolGroup([this](ToolId id) { pick(id); }, this);
    button->setIconSize(QSize(iconSize, iconSize));
    groups_.push_back({group, button});
    dressGroup(groups_.back());
    column_->addWidget(button, 0, Qt::AlignHCenter);
  }
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  column_->addWidget(divider);
  for (const auto& item : railFoot()) {
    // The stretch takes up the spare height, which pushes Help to the bottom of the rail.
    if (item.id == RailFootId::Help) column_->addStretch(1);
    auto* button = new ToolButton;
    button->setIconSize(QSize(iconSize, iconSize));
    auto* tip = new Tooltip(button, TipSide::Right, this);
    foot_.push_back({item, button, tip});
    dressFoot(foot_.back());
    column_->addWidget(tip, 0, Qt::AlignHCenter);
    // The handlers are read at click time, so they can be set after the rail is built, and a
    // button without one does nothing.
    switch (item.id) {
      case RailFootId::PixelGrid:
        connect(button, &ToolButton::clicked, this, [this] {
          if (onToggleGrid_) onToggleGrid_();
        });
        break;
      case RailFootId::OnionSkin:
        connect(button, &ToolButton::clicked, this, [this] {
          if (onToggleOnion_) onToggleOnion_();
        });
        break;
      case RailFootId::Help:
        connect(button, &ToolButton::clicked, this, [this, button] {
          if (onHelp_) onHelp_(button->mapToGlobal(QPoint(button->width(), 0)));
        });
        break;
    }
  }
}

ToolRail::Single ToolRail::makeSingle(const RailTool& tool) {
  auto* button = new ToolButton;
  button->setIconSize(QSize(iconSize, iconSize));
  auto* tip = new Tooltip(button, TipSide::Right, this);
  // The id is copied out because the click handler outlives the reference passed in.
  const ToolId id = tool.id;
  connect(button, &ToolButton::clicked, this, [this, id] { pick(id); });
  Single single{tool, button, tip};
  dressSingle(single);
  return single;
}

// The shortcut is text in the button's name but a separate argument for the tip, which shows it in
// a label of its own. Without a shortcut source it is an empty string, and the tip hides that
// label.
void ToolRail::dressSingle(Single& single) {
  const QString label = text(single.tool.labelKey);
  const QString hint = single.tool.hintKey.empty() ? QString() : text(single.tool.hintKey);
  const std::string kbd = shortcuts_ ? shortcuts_(single.tool.command) : std::string();
  single.button->setIcon(toolIcon(single.tool));
  single.button->setLabel(qtText(railButtonName(label.toStdString(), kbd, hint.toStdString())), false);
  single.tip->setText(qtText(railTipText(label.toStdString(), hint.toStdString())), qtText(kbd));
}

void ToolRail::dressGroup(Group& group) {
  std::vector<ToolGroup::Member> members;
  for (const auto& tool : group.group.tools)
    members.push_back({tool, text(tool.labelKey), shortcuts_ ? qtText(shortcuts_(tool.command)) : QString(),
                       toolIcon(tool)});
  group.button->setContent(text(group.group.titleKey), text(group.group.ariaKey), std::move(members));
}

void ToolRail::dressFoot(Foot& foot) {
  foot.button->setIcon(iconFrom(icons_, foot.item.icon, IconStyle{iconSize, iconLine, false}));
  foot.button->setLabel(text(foot.item.labelKey), false);
  foot.tip->setText(text(foot.item.labelKey));
}

void ToolRail::retranslate() {
  for (auto& single : singles_) dressSingle(single);
  if (iso_) dressSingle(*iso_);
  for (auto& group : groups_) dressGroup(group);
  for (auto& foot : foot_) dressFoot(foot);
}

// Records the tool first, as both the signal handler and setShowIsoShape() rely on shownTool_
// being what the rail displays.
void ToolRail::syncTool() {
  shownTool_ = state_.currentTool();
  for (auto& single : singles_) single.button->setActive(single.tool.id == shownTool_);
  if (iso_) iso_->button->setActive(iso_->tool.id == shownTool_);
  for (auto& group : groups_) group.button->setCurrentTool(shownTool_);
}

// With a handler installed the state is not touched here, so the highlight stays put until the
// handler has changed the current tool.
void ToolRail::pick(ToolId tool) {
  if (onToolChange_) {
    onToolChange_(tool);
  } else {
    state_.setCurrentTool(tool);
  }
}

void ToolRail::setOnToolChange(std::function<void(ToolId)> onToolChange) { onToolChange_ = std::move(onToolChange); }
void ToolRail::setOnToggleGrid(std::function<void()> onToggle) { onToggleGrid_ = std::move(onToggle); }
void ToolRail::setOnToggleOnion(std::function<void()> onToggle) { onToggleOnion_ = std::move(onToggle); }
void ToolRail::setOnHelp(std::function<void(QPoint)> onHelp) { onHelp_ = std::move(onHelp); }

void ToolRail::setShowIsoShape(bool show) {
  if (show == iso_.has_value()) return;
  if (!show) {
    // Deleting the tip also deletes the button, its child, and takes the pair out of the column.
    // iso_ is then emptied so that syncTool() and retranslate() do not reach the dead widgets.
    delete iso_->tip;
    iso_.reset();
    return;
  }
  for (const auto& entry : railEntries(true)) {
    const auto* tool = std::get_if<RailTool>(&entry);
    if (!tool || tool->id != ToolId::IsoShape) continue;
    iso_ = makeSingle(*tool);
  }
  // Inserts directly below the group: with the group at index 4 the button lands at 5, and
  // whatever was there moves down one.
  for (const auto& group : groups_)
    if (group.group.titleKey == isoAfterGroup)
      column_->insertWidget(column_->indexOf(group.button) + 1, iso_->tip, 0, Qt::AlignHCenter);
  // The new button missed any earlier syncTool(), so it gets its highlight from the recorded tool.
  iso_->button->setActive(shownTool_ == ToolId::IsoShape);
}

// Changes only the button's look and does not call the toggle handler, so the owner can report the
// grid's state back without causing another toggle.
void ToolRail::setShowGrid(bool shown) {
  for (auto& foot : foot_)
    if (foot.item.id == RailFootId::PixelGrid) foot.button->setActive(shown);
}

void ToolRail::setShowOnion(bool on) {
  for (auto& foot : foot_)
    if (foot.item.id == RailFootId::OnionSkin) foot.button->setActive(on);
}

}  // namespace dad
