#pragma once
// A labelled row of exclusive choices (radio buttons), each with a value; the export
// dialogs build their options from these. The row is announced by its label.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QRadioButton;

namespace dad {

class ChoiceRow : public QWidget {
  Q_OBJECT
 public:
  // An empty label shows the choices alone.
  ChoiceRow(const std::string& label, QWidget* parent = nullptr);

  QRadioButton* add(const std::string& label, std::string value);
  // The checked value; the first when none is checked.
  std::string value() const;
  // Checks the choice of that value, without telling onChange.
  void setValue(const std::string& value);
  QRadioButton* button(const std::string& value) const;
  // Shows only the values given (the others are hidden; a hidden checked one passes the
  // check to the first shown).
  void keepOnly(const std::vector<std::string>& values);
  std::vector<std::string> values() const;

  // A choice the user checks, by any means; not setValue or keepOnly.
  std::function<void()> onChange;

 private:
  void checkQuietly(QRadioButton* radio);

  QButtonGroup* group_;
  QHBoxLayout* row_;
  std::vector<std::pair<std::string, QRadioButton*>> choices_;
  bool quiet_ = false;
};

}  // namespace dad
