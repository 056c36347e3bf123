// The ledger over the program's own tables, where one English text comes from keys whose
// Japanese differ: each shown text is swapped for its own key's translation.
#include "editor/ui/text_ledger.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "editor/strings/string_table.h"

namespace dad {
namespace {

std::string tableText(strings::Language language, std::string_view key) {
  return strings::lookup(strings::stringTable(language), key);
}

TEST(TextLedger, EachShownTextKeepsTheKeyItWasLookedUpWith) {
  // Both "Export" in English; "書き出し" and "書き出す" in Japanese.
  const char* section = "timelapse.exportSection";
  const char* button = "timelapse.export";
  ASSERT_EQ(tableText(strings::Language::En, section), tableText(strings::Language::En, button));
  QWidget root;
  auto* column = new QVBoxLayout(&root);
  TextLedger ledger(&root);
  const auto shown = [&](const char* key) {
    const std::string text = tableText(strings::Language::En, key);
    ledger.note(key, {}, text);
    auto* label = new QLabel(QString::fromStdString(text));
    column->addWidget(label);
    return label;
  };
  // Looked up and set one after another, in either order, the same key again between.
  QLabel* first = shown(section);
  QLabel* second = shown(button);
  QLabel* third = shown(section);
  QLabel* fourth = shown(section);
  ledger.retranslate(&root, [](std::string_view key, const std::vector<std::string>&) {
    return tableText(strings::Language::Ja, key);
  });
  const QString sectionJa = QString::fromStdString(tableText(strings::Language::Ja, section));
  const QString buttonJa = QString::fromStdString(tableText(strings::Language::Ja, button));
  ASSERT_NE(sectionJa, buttonJa);
  EXPECT_EQ(first->text(), sectionJa);
  EXPECT_EQ(second->text(), buttonJa);
  EXPECT_EQ(third->text(), sectionJa);
  EXPECT_EQ(fourth->text(), sectionJa);

  // And back: what the switch set keeps its key too.
  ledger.retranslate(&root, [](std::string_view key, const std::vector<std::string>&) {
    return tableText(strings::Language::En, key);
  });
  EXPECT_EQ(second->text(), "Export");
  ledger.retranslate(&root, [](std::string_view key, const std::vector<std::string>&) {
    return tableText(strings::Language::Ja, key);
  });
  EXPECT_EQ(first->text(), sectionJa);
  EXPECT_EQ(second->text(), buttonJa);
}

}  // namespace
}  // namespace dad
