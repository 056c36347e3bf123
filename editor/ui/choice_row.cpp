/*
 * Builds a row of radio buttons that each stand for a string value, paired in choices_ in the
 * order they were added. The button group keeps the choice exclusive and reports toggles, which
 * become onChange. Checks made by the code itself go through checkQuietly, which raises quiet_ for
 * the length of the call so that onChange is not told.
 */
#include "editor/ui/choice_row.h"
#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace dad {

ChoiceRow::ChoiceRow(const std::string& label, QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  if (!label.empty()) {
    auto* title = new QLabel(QString::fromStdString(label), this);
    title->setMinimumWidth(72);
    row_->addWidget(title);
    setAccessibleName(QString::fromStdString(label));
  }
  row_->addStretch(1);
  // Toggled rather than clicked: assistive technology checks a choice without a click.
  connect(group_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
    // Moving the check toggles two buttons, one off and one on; testing `checked` makes that a
    // single onChange.
    if (checked && !quiet_ && onChange) onChange();
  });
}

QRadioButton* ChoiceRow::add(const std::string& label, std::string value) {
  auto* radio = new QRadioButton(QString::fromStdString(label), this);
  radio->setAccessibleName(QString::fromStdString(label));
  group_->addButton(radio);
  // The stretch stays the last item, so a new choice goes just before it.
  row_->insertWidget(row_->count() - 1, radio);
  if (choices_.empty()) checkQuietly(radio);
  choices_.emplace_back(std::move(value), radio);
  return radio;
}

std::string ChoiceRow::value() const {
  for (const auto& [value, radio] : choices_)
    if (radio->isChecked()) return value;
  return choices_.empty() ? std::string() : choices_.front().first;
}

void ChoiceRow::setValue(const std::string& value) {
  // An unknown value leaves the current check alone.
  if (QRadioButton* radio = button(value)) checkQuietly(radio);
}

QRadioButton* ChoiceRow::button(const std::string& value) const {
  for (const auto& [v, radio] : choices_)
    if (v == value) return radio;
  return nullptr;
}

void ChoiceRow::keepOnly(const std::vector<std::string>& keep) {
  for (auto& [value, radio] : choices_) {
    const bool kept = std::find(keep.begin(), keep.end(), value) != keep.end();
    radio->setVisible(kept);
    if (!kept && radio->isChecked() && !choices_.empty()) {
      // The check goes to the first kept choice in the order added; if none is kept, it stays
      // where it is.
      for (auto& [v, other] : choices_)
        if (std::find(keep.begin(), keep.end(), v) != keep.end()) {
          checkQuietly(other);
          break;
        }
    }
  }
}

void ChoiceRow::checkQuietly(QRadioButton* radio) {
  quiet_ = true;
  radio->setChecked(true);
  quiet_ = false;
}

std::vector<std::string> ChoiceRow::values() const {
  std::vector<std::string> shown;
  for (const auto& [value, radio] : choices_)
    if (!radio->isHidden()) shown.push_back(value);
  return shown;
}

}  // namespace dad
