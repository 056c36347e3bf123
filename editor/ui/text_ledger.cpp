#include "editor/ui/text_ledger.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include "editor/ui/tooltip.h"

namespace dad {
namespace {

// Texts that carry values (counts, positions) are looked up anew at each refresh; a
// bound keeps a long session's ledger small, and the texts views set once when built
// come first.
constexpr std::size_t kMostLookups = 20000;

}  // namespace

void TextLedger::note(std::string_view key, const std::vector<std::string>& args, const std::string& text) {
  if (text.empty() || lookups_.size() >= kMostLookups || lookups_.contains(text)) return;
  lookups_.emplace(text, Lookup{std::string(key), args});
}

void TextLedger::retranslate(QWidget* root, const WindowText& text) const {
  if (!root || !text || lookups_.empty()) return;
  // The new language's text for one the old language gave, or none.
  auto again = [&](const QString& shown, auto&& set) {
    if (shown.isEmpty()) return;
    auto it = lookups_.find(shown.toStdString());
    if (it == lookups_.end()) return;
    const QString next = QString::fromStdString(text(it->second.key, it->second.args));
    if (next != shown) set(next);
  };
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    again(w->toolTip(), [w](const QString& t) { w->setToolTip(t); });
    again(w->accessibleName(), [w](const QString& t) { w->setAccessibleName(t); });
    again(w->accessibleDescription(), [w](const QString& t) { w->setAccessibleDescription(t); });
    if (auto* label = qobject_cast<QLabel*>(w)) again(label->text(), [label](const QString& t) { label->setText(t); });
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      again(button->text(), [button](const QString& t) { button->setText(t); });
    if (auto* edit = qobject_cast<QLineEdit*>(w))
      again(edit->placeholderText(), [edit](const QString& t) { edit->setPlaceholderText(t); });
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
      again(edit->placeholderText(), [edit](const QString& t) { edit->setPlaceholderText(t); });
    if (auto* edit = qobject_cast<QTextEdit*>(w))
      again(edit->placeholderText(), [edit](const QString& t) { edit->setPlaceholderText(t); });
    if (auto* box = qobject_cast<QGroupBox*>(w)) again(box->title(), [box](const QString& t) { box->setTitle(t); });
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i)
        again(combo->itemText(i), [combo, i](const QString& t) { combo->setItemText(i, t); });
    if (auto* tabs = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i) {
        again(tabs->tabText(i), [tabs, i](const QString& t) { tabs->setTabText(i, t); });
        again(tabs->tabToolTip(i), [tabs, i](const QString& t) { tabs->setTabToolTip(i, t); });
      }
    if (auto* tip = qobject_cast<Tooltip*>(w)) {
      QString label = tip->label(), kbd = tip->kbd();
      again(label, [&label](const QString& t) { label = t; });
      again(kbd, [&kbd](const QString& t) { kbd = t; });
      if (label != tip->label() || kbd != tip->kbd()) tip->setText(label, kbd);
    }
    for (QAction* action : w->actions()) {
      again(action->text(), [action](const QString& t) { action->setText(t); });
      again(action->toolTip(), [action](const QString& t) { action->setToolTip(t); });
    }
  }
}

}  // namespace dad
