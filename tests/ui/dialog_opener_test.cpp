/*
 * Checks the life of a dialog opened with openDialog, seen through the DialogHandle that closes
 * it. Whichever way it closes, by Escape, by a button bound with closeOn or by a call of close(),
 * it is hidden at once, the handler then runs, and the widget is deleted later from the event
 * loop. The handlers push a line into events that says whether the dialog was still visible, which
 * is how the tests prove that order. Handles share their state: one made beforehand and passed to
 * openDialog refers to the same dialog as the one returned.
 */
#include "editor/ui/dialog_opener.h"

#include <string>
#include <vector>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "editor/ui/button.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

struct DialogOpenerTest : ::testing::Test {
  std::unique_ptr<QWidget> window = test::shownWindow();
  // Owned by the window as its child, and declared after it because the initializer needs the
  // window.
  QLineEdit* field = new QLineEdit(window.get());
  std::vector<std::string> events;

  // The field holds the focus before a dialog opens, so a test can see it come back there.
  void SetUp() override {
    field->show();
    field->setFocus();
    QApplication::processEvents();
  }

  // processEvents leaves deferred deletions waiting when no event loop runs, so they are sent by
  // hand. Without this the closed dialog would still exist.
  static void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Whether a dialog was still up when something ran.
  std::string shown(const DialogHandle& handle, const char* what) const {
    return std::string(what) + (handle.dialog() && handle.dialog()->isVisible() ? " (shown)" : " (hidden)");
  }
};

TEST_F(DialogOpenerTest, ADismissalHidesTheDialogAtOnceThenRunsItsHandlerAndDeletesIt) {
  ScrimDialog::Props box;
  box.title = "Canvas size";
  box.footer = {new Button({.label = "Cancel", .variant = ButtonVariant::Secondary})};
  // Declared ahead of the call because the handler captures it by reference and reads it when the
  // dialog is dismissed.
  DialogHandle opened;
  opened = openDialog(window.get(), std::move(box), [&] { events.push_back(shown(opened, "dismissed")); });
  // A QPointer turns null when its object is deleted, which is what the check after settle()
  // relies on.
  QPointer<ScrimDialog> dialog = opened.dialog();
  ASSERT_TRUE(dialog && dialog->isVisible());
  EXPECT_EQ(ScrimDialog::shownDialogs(), std::vector<ScrimDialog*>{dialog});

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(events, std::vector<std::string>{"dismissed (hidden)"});
  EXPECT_TRUE(ScrimDialog::shownDialogs().empty());
  EXPECT_EQ(QApplication::focusWidget(), field);  // the focus is back where it was
  settle();
  EXPECT_FALSE(dialog);
  opened.close();  // once it is gone, closing again does nothing
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(DialogOpenerTest, AClosingButtonClosesBeforeItsHandlerAndOthersLeaveItOpen) {
  auto* keep = new Button({.label = "Preview", .variant = ButtonVariant::Secondary});
  auto* confirm = new Button({.label = "Apply", .variant = ButtonVariant::Primary});
  ScrimDialog::Props box;
  box.title = "Document settings";
  box.footer = {keep, confirm};
  const DialogHandle opened = openDialog(window.get(), std::move(box), [&] { events.push_back("dismissed"); });
  opened.closeOn(confirm, [&] { events.push_back(shown(opened, "applied")); });
  QObject::connect(keep, &QPushButton::clicked, [&] { events.push_back(shown(opened, "previewed")); });

  QTest::mouseClick(keep, Qt::LeftButton);
  QTest::mouseClick(confirm, Qt::LeftButton);
  EXPECT_EQ(events, (std::vector<std::string>{"previewed (shown)", "applied (hidden)"}));  // not dismissed
  settle();
  EXPECT_FALSE(opened.dialog());
}

TEST_F(DialogOpenerTest, ABodyMadeBeforeTheDialogClosesItThroughAHandleMadeBeforehand) {
  // The handle is const and yet gets its dialog later, when openDialog is given it as the last
  // argument.
  const DialogHandle early;
  early.close();  // before it opens: nothing
  auto* body = new Button({.label = "Done", .variant = ButtonVariant::Primary});
  QObject::connect(body, &QPushButton::clicked, [&] {
    early.close();
    events.push_back(shown(early, "done"));
  });
  ScrimDialog::Props box;
  box.title = "Import";
  box.body = body;
  const DialogHandle opened = openDialog(window.get(), std::move(box), {}, early);
  EXPECT_EQ(opened.dialog(), early.dialog());
  ASSERT_TRUE(early.dialog());

  QTest::mouseClick(body, Qt::LeftButton);
  EXPECT_EQ(events, std::vector<std::string>{"done (hidden)"});
  settle();
  EXPECT_FALSE(opened.dialog());
}

}  // namespace
}  // namespace dad
