// What assistive technology reads from the window: every control has a name, the
// status line's segments read as their text, and a tool button's actions do what a
// click does.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "editor/state/tools/tool_ids.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

// Reads the window through QAccessible, as a screen reader would, and checks names, states and
// actions. isControl picks the roles that must have a name, collectUnnamed walks the tree from the
// frame and lists those without one, and unnamedControls adds the entries of the menus. The other
// tests compare single nodes with the widgets behind them, or press a tool button through its
// accessible actions and read the chosen tool back from the editing state.
bool isControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
      return true;
    default:
      return false;
  }
}

// "Class objectName" of every shown control without a name, below `root`.
void collectUnnamed(QAccessibleInterface* node, QStringList& out, int depth = 0) {
  // child() may return null, and the depth limit ends the walk even if a node should lead back to
  // one of its ancestors.
  if (!node || !node->isValid() || depth > 64) return;
  // An invisible node ends the walk here, so everything below it is skipped as well.
  if (node->state().invisible) return;
  // A name made of spaces counts as missing, since nothing would be read out for it.
  if (isControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
    QObject* object = node->object();
    out << QString("%1 %2 (parent %3)")
               .arg(object ? object->metaObject()->className() : "?",
                    object ? object->objectName() : QString(),
                    object && object->parent() ? object->parent()->objectName() : QString());
  }
  for (int i = 0; i < node->childCount(); ++i) collectUnnamed(node->child(i), out, depth + 1);
}

struct AccessibleNamesTest : test::WindowFixture {
  // The rail's button whose name starts with the tool's label.
  QAbstractButton* railButton(const char* label) {
    // Matches by the start of the name, so text after the label does no harm. With several matches
    // the first visible one is taken.
    for (auto* b : frame->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->accessibleName().startsWith(label)) return b;
    return nullptr;
  }
  QStringList unnamedControls() {
    QStringList out;
    // This walk passes over closed menus because they are invisible, hence the separate pass over
    // their entries. Separators have another role and may stay nameless.
    collectUnnamed(QAccessible::queryAccessibleInterface(frame.get()), out);
    // The menus' entries, closed as they are.
    for (QMenu* menu : frame->findChildren<QMenu*>())
      if (auto* node = QAccessible::queryAccessibleInterface(menu))
        for (int i = 0; i < node->childCount(); ++i)
          if (QAccessibleInterface* entry = node->child(i))
            if (entry->role() == QAccessible::MenuItem && entry->text(QAccessible::Name).trimmed().isEmpty())
              out << "menu entry of " + menu->objectName();
    return out;
  }
};

TEST_F(AccessibleNamesTest, EveryShownControlHasAName) {
  start();
  // The second call runs when the check fails, to list the offenders in the message.
  EXPECT_TRUE(unnamedControls().isEmpty()) << unnamedControls().join("\n").toStdString();
}

TEST_F(AccessibleNamesTest, StatusSegmentsReadAsTheirText) {
  start();
  for (const char* segment : {"statusTool", "statusZoom", "statusSize", "statusPos"}) {
    auto* label = frame->findChild<QLabel*>(segment);
    ASSERT_TRUE(label) << segment;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(label);
    ASSERT_TRUE(node) << segment;
    EXPECT_EQ(node->text(QAccessible::Name), label->text()) << segment;
    // These object names all start with "status", so this catches a name that fell back to the
    // object name.
    EXPECT_FALSE(node->text(QAccessible::Name).startsWith("status")) << segment;
  }
}

TEST_F(AccessibleNamesTest, TheResizeHandlesSayWhatTheyResize) {
  start();
  // Each key is a stem for two texts: "app.panelResize" gives the name "en:app.panelResizeAria"
  // and the tool tip "en:app.panelResizeHint".
  const std::pair<const char*, const char*> handles[] = {{"sidePanelResizer", "app.panelResize"},
                                                         {"timelineResizer", "app.timelineResize"}};
  for (const auto& [name, key] : handles) {
    auto* handle = frame->findChild<QWidget*>(name);
    ASSERT_TRUE(handle) << name;
    EXPECT_EQ(handle->accessibleName().toStdString(), std::string("en:") + key + "Aria") << name;
    EXPECT_EQ(handle->toolTip().toStdString(), std::string("en:") + key + "Hint") << name;
  }
}

// Toggle ticked the eraser and left the pen the tool; both actions now choose the tool.
TEST_F(AccessibleNamesTest, AToolButtonsActionsChooseItsTool) {
  start();
  for (const QString& action : {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
    // Back to the pen before each action; otherwise the second round would pass on the eraser left
    // over from the first.
    frame->editing().setCurrentTool(ToolId::Pen);
    settle();
    QAbstractButton* eraser = railButton("en:tool.eraser");
    QAbstractButton* pen = railButton("en:tool.pen");
    ASSERT_TRUE(eraser && pen);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(eraser);
    ASSERT_TRUE(node && node->actionInterface());
    // The action has to be advertised too, since assistive technology offers what this list
    // contains.
    EXPECT_TRUE(node->actionInterface()->actionNames().contains(action));
    node->actionInterface()->doAction(action);
    settle();
    // The editing state, both buttons' checks and the accessible state must agree; a tick on the
    // eraser alone is not enough.
    EXPECT_EQ(frame->editing().currentTool(), ToolId::Eraser) << action.toStdString();
    EXPECT_TRUE(eraser->isChecked());
    EXPECT_FALSE(pen->isChecked());
    EXPECT_TRUE(node->state().checked);
  }
}

}  // namespace
}  // namespace dad
