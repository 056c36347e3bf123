/*
 * Checks a dialog laid over a window: which keys and clicks dismiss it, how it holds and returns
 * focus, and how its box is named, sized and scrolled. The fixture supplies the window with a
 * field and an Escape shortcut below the dialog, so a key that leaks through shows up there. Its
 * helper builds each dialog with a callback that only counts, so a dismissed dialog stays shown
 * until the test hides or deletes it. The last test needs no window and checks a button's parts,
 * style classes and clicks.
 */
#include "editor/ui/scrim_dialog.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "editor/ui/button.h"
#include "editor/ui/context_menu.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

// A window with a field that records every key it gets and an Escape shortcut.
struct DialogTest : ::testing::Test {
  // Declared before the field and the shortcut because members are initialised in order and both
  // take this window as parent, which also owns them.
  std::unique_ptr<QWidget> window = test::shownWindow();
  QLineEdit* field = new QLineEdit(window.get());
  QShortcut* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window.get());
  int fieldKeys = 0;

  void SetUp() override {
    field->setAccessibleName("below");
    field->show();
    field->setFocus();
    QApplication::processEvents();
    // Counts edits to the text, so a key that changes no text, such as Tab, leaves the count
    // alone.
    QObject::connect(field, &QLineEdit::textEdited, [this] { ++fieldKeys; });
  }

  // A shown dialog that counts its dismissals, with two footer buttons.
  ScrimDialog* dialog(int& dismissed, ScrimDialog::Props props = {}) {
    // The default title is left out when a title view is given, so such a dialog really has an
    // empty title.
    if (props.title.isEmpty() && !props.titleView) props.title = "Close tab";
    // Replaces any callback the caller set. The counter is captured by reference, and nothing here
    // closes the dialog, so one dialog can be dismissed several times.
    props.onDismiss = [&dismissed] { ++dismissed; };
    props.footer = {new Button({.label = "Cancel", .variant = ButtonVariant::Secondary}),
                    new Button({.label = "Discard", .variant = ButtonVariant::Danger})};
    auto* d = new ScrimDialog(window.get(), std::move(props));
    d->show();
    QApplication::processEvents();
    return d;
  }
};

TEST_F(DialogTest, EscapeDismissesEveryShownDialogAndNothingBelowSeesIt) {
  QSignalSpy shortcut(escape, &QShortcut::activated);
  int first = 0, second = 0;
  ScrimDialog* a = dialog(first);
  ScrimDialog* b = dialog(second);
  // The list keeps the order in which the dialogs were shown.
  EXPECT_EQ(ScrimDialog::shownDialogs(), (std::vector<ScrimDialog*>{a, b}));

  QTest::keyClick(field, Qt::Key_Escape);  // even sent straight at a widget below
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  // Each of the two presses reaches both dialogs, and both are still shown after the first press,
  // so each counter ends at 2.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(shortcut.count(), 0);

  // Deleting a dialog that is still shown, without hiding it first, must be enough to take it off
  // the list and stop it from catching Escape.
  delete a;
  delete b;
  EXPECT_TRUE(ScrimDialog::shownDialogs().empty());
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(shortcut.count(), 1);  // the window's own handlers work again
}

TEST_F(DialogTest, AMenuOverTheDialogTakesEscapeFirst) {
  int dismissed = 0;
  ScrimDialog* d = dialog(dismissed);
  ContextMenuService menus(window.get());
  menus.open(QPoint(20, 20), {ContextMenuItem::entry("Copy", {})});
  ASSERT_NE(menus.menu(), nullptr);
  // Sent to the native window rather than to a widget, so Qt itself picks the receiver, as it does
  // for a real key press.
  QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(menus.menu(), nullptr);
  // The first Escape is spent on the menu. Only the second, with no menu left, counts as a
  // dismissal.
  EXPECT_EQ(dismissed, 0);
  QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
  EXPECT_EQ(dismissed, 1);
  delete d;
}

TEST_F(DialogTest, OnlyAClickOnTheScrimItselfDismisses) {
  int dismissed = 0;
  ScrimDialog* d = dialog(dismissed);
  // The scrim covers the whole window, so a click beside the box lands on the scrim and not on a
  // widget below.
  EXPECT_EQ(d->geometry(), window->rect());
  // Click positions are local to the widget passed in: (5, 5) is the box's own corner, while (3,
  // 3) further down is the scrim's.
  QTest::mouseClick(d->box(), Qt::LeftButton, {}, QPoint(5, 5));  // inside the box
  QTest::mouseClick(d->box()->findChild<QLabel*>("dialogTitle"), Qt::LeftButton);
  EXPECT_EQ(dismissed, 0);
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(dismissed, 1);
  delete d;

  int kept = 0;
  ScrimDialog::Props props;
  props.dismissOnScrim = false;
  d = dialog(kept, std::move(props));
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(kept, 0);
  delete d;
}

TEST_F(DialogTest, BoxCarriesItsRoleWidthAndTitleName) {
  int dismissed = 0;
  ScrimDialog::Props props;
  // Role, width and class all differ from the defaults here; the next dialog sets none of them and
  // shows the defaults, Dialog and 420.
  props.role = QAccessible::AlertMessage;
  props.width = 280;
  props.className = "quit";
  ScrimDialog* d = dialog(dismissed, std::move(props));
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(d->box());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->role(), QAccessible::AlertMessage);
  EXPECT_EQ(box->text(QAccessible::Name), "Close tab");
  EXPECT_EQ(d->box()->width(), 280);
  // The given class is added after the box's own, so "quit" becomes "dialog quit" and the shared
  // style still applies.
  EXPECT_EQ(d->box()->property("class").toString(), "dialog quit");
  delete d;

  ScrimDialog::Props viewTitle;
  // A title view carries no plain title text, so the box gets no accessible name from it.
  viewTitle.titleView = new QLabel("<b>Close</b>");
  d = dialog(dismissed, std::move(viewTitle));
  EXPECT_TRUE(d->box()->accessibleName().isEmpty());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(d->box())->role(), QAccessible::Dialog);
  EXPECT_EQ(d->box()->width(), 420);
  delete d;

  ScrimDialog::Props hidden;
  // Hiding the title drops only the label; the text still names the box for assistive tools.
  hidden.titleHidden = true;
  d = dialog(dismissed, std::move(hidden));
  EXPECT_EQ(d->box()->findChild<QLabel*>("dialogTitle"), nullptr);
  EXPECT_EQ(d->box()->accessibleName(), "Close tab");
  delete d;
}

TEST_F(DialogTest, FocusStaysInTheBoxAndReturnsAfterwards) {
  int dismissed = 0;
  ScrimDialog* d = dialog(dismissed);
  auto* cancel = test::findByName<Button>(d, "Cancel");
  auto* discard = test::findByName<Button>(d, "Discard");
  ASSERT_TRUE(cancel && discard);
  EXPECT_EQ(QApplication::focusWidget(), cancel);
  // The box has two stops in footer order, so Tab goes Cancel, Discard, Cancel, and Backtab from
  // Cancel wraps back to Discard.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), discard);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), cancel);  // wraps, never reaches the field below
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), discard);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
  EXPECT_EQ(fieldKeys, 0);
  // Hiding alone must give the focus back to the field, which held it since SetUp; the delete
  // comes only after the check.
  d->hide();
  EXPECT_EQ(QApplication::focusWidget(), field);
  delete d;
}

// A body taller than the window: the box stays inside it, the title and the buttons in
// sight, and the body scrolls; a taller window gives the box its whole height back.
TEST_F(DialogTest, ATallBodyScrollsInsideAShortWindow) {
  window->resize(480, 300);
  QApplication::processEvents();
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  for (int i = 0; i < 40; ++i) rows->addWidget(new QLabel(QString("row %1").arg(i)));
  ScrimDialog::Props props;
  props.body = body;
  int dismissed = 0;
  ScrimDialog* d = dialog(dismissed, std::move(props));
  const QRect box = d->box()->geometry();
  EXPECT_TRUE(window->rect().contains(box)) << box.y() << " " << box.height();
  // Each button's rectangle is mapped into the box's coordinates first, since a button may sit in
  // a nested container.
  for (auto* button : d->box()->findChildren<Button*>())
    EXPECT_TRUE(d->box()->rect().contains(QRect(button->mapTo(d->box(), QPoint()), button->size())));
  auto* scroll = d->box()->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);

  // The same dialog is resized while shown, so the box must follow the window and not keep the
  // height it was first given.
  window->resize(480, 1400);
  QApplication::processEvents();
  EXPECT_EQ(d->box()->height(), d->box()->sizeHint().height());
  EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
}

// Wrapped text in a window with room: the box grows to every line of it, nothing scrolls.
TEST_F(DialogTest, AWrappedBodyShowsWholeWhereThereIsRoom) {
  window->resize(1280, 800);
  QApplication::processEvents();
  // Repeated three times so that the text is too long for one line of the box.
  auto* body = new QLabel(QString("Save changes before closing? If you don't, changes in this tab will be lost. ").repeated(3));
  body->setWordWrap(true);
  ScrimDialog::Props props;
  props.body = body;
  int dismissed = 0;
  ScrimDialog* d = dialog(dismissed, std::move(props));
  auto* scroll = d->box()->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
  // The height that the wrapped text needs at its laid-out width; anything less would cut off
  // lines.
  EXPECT_GE(body->height(), body->heightForWidth(body->width()));
  // Guards the test itself: with text on a single line the checks above would pass without any
  // wrapping.
  EXPECT_GT(body->height(), 2 * body->fontMetrics().height());  // more than one line
}

TEST(DialogButtonWidget, LabelSitsBetweenTheIconsAndClassesPassToTheStyle) {
  QPixmap dot(8, 8);
  dot.fill(Qt::black);
  Button labelled({.label = "Save", .variant = ButtonVariant::Danger, .size = ButtonSize::Sm, .block = true,
                   .iconLeft = QIcon(dot), .iconRight = QIcon(dot)});
  EXPECT_EQ(labelled.property("class").toString(), "btn btn-danger btn-sm btn-block");
  ASSERT_NE(labelled.labelWidget(), nullptr);
  EXPECT_EQ(labelled.labelWidget()->text(), "Save");
  EXPECT_EQ(labelled.accessibleName(), "Save");
  // The positions compared below are only set once the button is shown and its layout has run.
  labelled.show();
  QApplication::processEvents();
  auto* left = labelled.findChild<QLabel*>("iconLeft");
  auto* right = labelled.findChild<QLabel*>("iconRight");
  ASSERT_TRUE(left && right);
  EXPECT_LT(left->x(), labelled.labelWidget()->x());
  EXPECT_GT(right->x(), labelled.labelWidget()->x());

  // No label text means no label widget at all, not an empty one, so the icon is the only QLabel.
  // The variant falls back to primary, and no size class is added.
  Button iconOnly({.iconLeft = QIcon(dot)});
  EXPECT_EQ(iconOnly.labelWidget(), nullptr);
  EXPECT_NE(iconOnly.findChild<QLabel*>("iconLeft"), nullptr);
  EXPECT_EQ(iconOnly.findChildren<QLabel*>().size(), 1);
  EXPECT_EQ(iconOnly.property("class").toString(), "btn btn-primary");

  int clicks = 0;
  QObject::connect(&labelled, &Button::clicked, [&] { ++clicks; });
  QTest::mouseClick(labelled.labelWidget(), Qt::LeftButton);  // the label passes clicks on
  EXPECT_EQ(clicks, 1);
  labelled.setEnabled(false);
  // A disabled button ignores the click, so the count stays at 1.
  QTest::mouseClick(&labelled, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace dad
