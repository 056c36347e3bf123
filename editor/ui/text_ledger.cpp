#include "editor/ui/text_ledger.h"

#include <optional>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include "editor/ui/eliding_button.h"
#include "editor/ui/tooltip.h"

namespace dad {
namespace {

// Texts that carry values (counts, positions) are looked up anew at each refresh; a
// bound keeps a long session's ledger small, and the texts views set once when built
// come first.
constexpr std::size_t kMostLookups = 20000;

// Calls visit(owner, slot, shown, set) for each text a view may have set under root.
template <class Visit>
void visitShownTexts(QWidget* root, Visit&& visit) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    visit(w, "tip", w->toolTip(), [w](const QString& t) { w->setToolTip(t); });
    visit(w, "name", w->accessibleName(), [w](const QString& t) { w->setAccessibleName(t); });
    visit(w, "description", w->accessibleDescription(), [w](const QString& t) { w->setAccessibleDescription(t); });
    if (auto* label = qobject_cast<QLabel*>(w)) visit(w, "text", label->text(), [label](const QString& t) { label->setText(t); });
    // An eliding button shows a part of its text: the whole of it is what was looked up.
    if (auto* eliding = dynamic_cast<ElidingButton*>(w))
      visit(w, "text", eliding->fullText(), [eliding](const QString& t) { eliding->setFullText(t); });
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
      visit(w, "text", button->text(), [button](const QString& t) { button->setText(t); });
    if (auto* edit = qobject_cast<QLineEdit*>(w))
      visit(w, "placeholder", edit->placeholderText(), [edit](const QString& t) { edit->setPlaceholderText(t); });
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
      visit(w, "placeholder", edit->placeholderText(), [edit](const QString& t) { edit->setPlaceholderText(t); });
    if (auto* edit = qobject_cast<QTextEdit*>(w))
      visit(w, "placeholder", edit->placeholderText(), [edit](const QString& t) { edit->setPlaceholderText(t); });
    if (auto* box = qobject_cast<QGroupBox*>(w)) visit(w, "title", box->title(), [box](const QString& t) { box->setTitle(t); });
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i)
        visit(w, "item" + std::to_string(i), combo->itemText(i), [combo, i](const QString& t) { combo->setItemText(i, t); });
    if (auto* tabs = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i) {
        visit(w, "tab" + std::to_string(i), tabs->tabText(i), [tabs, i](const QString& t) { tabs->setTabText(i, t); });
        visit(w, "tabTip" + std::to_string(i), tabs->tabToolTip(i), [tabs, i](const QString& t) { tabs->setTabToolTip(i, t); });
      }
    if (auto* tip = qobject_cast<Tooltip*>(w)) {
      visit(w, "tipLabel", tip->label(), [tip](const QString& t) { tip->setText(t, tip->kbd()); });
      visit(w, "tipKbd", tip->kbd(), [tip](const QString& t) { tip->setText(tip->label(), t); });
    }
    for (QAction* action : w->actions()) {
      visit(action, "text", action->text(), [action](const QString& t) { action->setText(t); });
      visit(action, "tip", action->toolTip(), [action](const QString& t) { action->setToolTip(t); });
    }
  }
}

QByteArray markName(const std::string& slot) { return QByteArray("textKey/") + QByteArray::fromStdString(slot); }

// The mark: the text it was set for, then the key and the arguments.
QStringList markOf(const QString& text, const TextLedger::Lookup& lookup) {
  QStringList mark{text, QString::fromStdString(lookup.key)};
  for (const std::string& a : lookup.args) mark.append(QString::fromStdString(a));
  return mark;
}

// The lookup a slot is marked with, while it still shows the text it was marked for.
std::optional<TextLedger::Lookup> markedLookup(const QObject* owner, const std::string& slot, const QString& shown) {
  const QVariant value = owner->property(markName(slot).constData());
  if (!value.isValid()) return std::nullopt;
  const QStringList mark = value.toStringList();
  if (mark.size() < 2 || mark[0] != shown) return std::nullopt;
  TextLedger::Lookup lookup{mark[1].toStdString(), {}};
  for (qsizetype i = 2; i < mark.size(); ++i) lookup.args.push_back(mark[i].toStdString());
  return lookup;
}

}  // namespace

void TextLedger::note(std::string_view key, const std::vector<std::string>& args, const std::string& text) {
  if (text.empty()) return;
  Lookup lookup{std::string(key), args};
  auto it = lookups_.find(text);
  if (it == lookups_.end()) {
    if (lookups_.size() < kMostLookups) lookups_.emplace(text, std::move(lookup));
    return;
  }
  if (it->second == lookup) return;
  // What shows these words now came from the earlier lookup.
  mark(text, it->second);
  it->second = std::move(lookup);
}

void TextLedger::mark(const std::string& text, const Lookup& lookup) const {
  if (held_ || !anchor_) return;
  const QString words = QString::fromStdString(text);
  visitShownTexts(anchor_->window(), [&](QObject* owner, const std::string& slot, const QString& shown, auto&&) {
    if (shown != words || markedLookup(owner, slot, shown)) return;
    owner->setProperty(markName(slot).constData(), markOf(shown, lookup));
  });
}

void TextLedger::retranslate(QWidget* root, const WindowText& text) const {
  if (!root || !text || lookups_.empty()) return;
  visitShownTexts(root, [&](QObject* owner, const std::string& slot, const QString& shown, auto&& set) {
    if (shown.isEmpty()) return;
    std::optional<Lookup> lookup = markedLookup(owner, slot, shown);
    if (!lookup) {
      auto it = lookups_.find(shown.toStdString());
      if (it == lookups_.end()) return;
      lookup = it->second;
    }
    const QString next = QString::fromStdString(text(lookup->key, lookup->args));
    if (next != shown) set(next);
    owner->setProperty(markName(slot).constData(), markOf(next, *lookup));
  });
}

}  // namespace dad
