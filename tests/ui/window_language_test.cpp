// A change of language reaches every text of the window at once: labels, buttons,
// tips, accessible names and placeholders, also those a view set only when it was built.

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "editor/ui/tooltip.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

// Every text under the frame still in the language before ("en:" from the stand-in).
std::vector<std::string> englishLeft(QWidget* root) {
  std::vector<std::string> left;
  auto check = [&](const QWidget* w, const char* what, const QString& text) {
    if (text.startsWith("en:")) left.push_back(w->metaObject()->className() + std::string(" ") + what + " " + text.toStdString());
  };
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    check(w, "tip", w->toolTip());
    check(w, "name", w->accessibleName());
    if (auto* label = qobject_cast<const QLabel*>(w)) check(w, "text", label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) check(w, "text", button->text());
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) check(w, "placeholder", edit->placeholderText());
    if (auto* tip = qobject_cast<const Tooltip*>(w)) check(w, "tip label", tip->label());
  }
  return left;
}

struct LanguageSwitch : test::WindowFixture {};

TEST_F(LanguageSwitch, ReachesEveryTextAtOnce) {
  start();
  // A second frame gives the timeline bar more to say.
  click("en:timeline.duplicateFrame");
  ASSERT_TRUE(englishLeft(frame.get()).size() > 20u);  // the stand-in language shows its keys

  settings->setSetting("ui.language", "ja");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // views rebuilt for the switch
  const std::vector<std::string> left = englishLeft(frame.get());
  std::string list;
  for (const std::string& l : left) list += l + "\n";
  EXPECT_TRUE(left.empty()) << list;

  // And back, also for what the first switch put there.
  settings->setSetting("ui.language", "en");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const QWidget* w : frame->findChildren<QWidget*>())
    EXPECT_FALSE(w->toolTip().startsWith("ja:") || w->accessibleName().startsWith("ja:"))
        << w->accessibleName().toStdString() << " " << w->toolTip().toStdString();
}

}  // namespace
}  // namespace dad
