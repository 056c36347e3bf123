/*
 * Builds the controls of a settings page from SettingRow descriptions and ties them to the store.
 * A row builder makes the widgets, connects the user's edits to a store write, and returns a
 * function that copies the stored value back into the widgets; addSettingRows() runs those once to
 * fill the page and hands them to the caller for later store changes. The write side listens to
 * signals of user edits and the read side blocks or avoids them, so a refresh does not write back.
 * Window switches go through their own callbacks instead of the store.
 */
#include "editor/ui/settings_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "editor/formats/settings/settings_schema.h"
#include "editor/ui/qt_text.h"

namespace dad {
namespace {

using Refresh = std::function<void()>;

std::string textOf(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// A missing or non-numeric value reads as 0, and a fraction is cut, so 2.7 gives 2.
int intOf(const Json& value) { return value.is_number() ? value.get<int>() : 0; }

QColor colorOf(const std::string& text) {
  // "#rrggbbaa" is CSS order; Qt reads eight digits as "#aarrggbb".
  if (text.size() == 9) {
    // For "#11223380" the first seven characters give the colour and "80", read as hex, an alpha
    // of 128.
    QColor c(QString::fromStdString(text.substr(0, 7)));
    c.setAlpha(QString::fromStdString(text.substr(7, 2)).toInt(nullptr, 16));
    return c;
  }
  return QColor(QString::fromStdString(text));
}

// A label over or beside a control, the label's text also the control's name.
QHBoxLayout* labelled(QVBoxLayout* column, const QString& label, QWidget* control) {
  auto* line = new QHBoxLayout;
  auto* name = new QLabel(label);
  name->setWordWrap(true);
  name->setBuddy(control);
  control->setAccessibleName(label);
  line->addWidget(name, 1);
  line->addWidget(control);
  column->addLayout(line);
  return line;
}

void addNote(QVBoxLayout* column, const SettingRow& row, const SettingRowsContext& c) {
  if (!row.noteKey.empty()) column->addWidget(settingsNote(qs(c.text(row.noteKey, {})), nullptr));
}

Refresh selectRow(QVBoxLayout* column, const SettingRow& row, const SettingRowsContext& c) {
  auto* box = new QComboBox;
  // A literal label is shown as written, others are looked up as text keys; the stored value
  // travels as item data, so translation does not touch it.
  for (const RowOption& option : row.options)
    box->addItem(qs(option.literal ? option.label : c.text(option.label, {})), qs(option.value));
  labelled(column, qs(c.text(row.labelKey, {})), box);
  addNote(column, row, c);
  const std::string key(row.key);
  // A pointer, since the lambdas outlive the context reference; the store itself must outlive the
  // rows.
  SettingsStore* settings = &c.settings;
  QObject::connect(box, &QComboBox::activated, box, [box, key, settings](int index) {
    settings->setSetting(key, box->itemData(index).toString().toStdString());
  });
  // The returned function can outlive the widget, hence the QPointer and the check.
  return [box = QPointer(box), key, settings] {
    if (!box) return;
    const QSignalBlocker quiet(box);
    // A stored value not among the options gives index -1, which leaves the box with nothing
    // chosen.
    box->setCurrentIndex(box->findData(qs(textOf(settings->get(key)))));
  };
}

// Raw text, so that an emptied field reads as 0 and letters leave the value, as the
// field shows it again.
Refresh numberRow(QVBoxLayout* column, const SettingRow& row, const SettingRowsContext& c) {
  auto* field = new QLineEdit;
  field->setFixedWidth(72);
  field->setAlignment(Qt::AlignRight);
  labelled(column, qs(c.text(row.labelKey, {})), field);
  const std::string key(row.key);
  SettingsStore* settings = &c.settings;
  // textEdited is not sent by setText(), so correcting the text below does not call this again.
  // min and max are copied because row is only a reference.
  QObject::connect(field, &QLineEdit::textEdited, field, [field, key, settings, min = row.min, max = row.max](const QString& text) {
    const auto value = numberFieldValue(text.toStdString(), min, max);
    const int shown = value.value_or(intOf(settings->get(key)));
    if (value && *value != intOf(settings->get(key))) settings->setSetting(key, *value);
    // The field shows the number's plain form: if "007" is read as 7, the text becomes "7".
    if (text != QString::number(shown)) field->setText(QString::number(shown));
  });
  return [field = QPointer(field), key, settings] {
    if (!field) return;
    const QString shown = QString::number(intOf(settings->get(key)));
    // Skipped when equal, because setText() moves the cursor to the end.
    if (field->text() != shown) field->setText(shown);
  };
}

Refresh checkboxRow(QVBoxLayout* column, const SettingRow& row, const SettingRowsContext& c) {
  auto* box = new QCheckBox(qs(c.text(row.labelKey, {})));
  box->setAccessibleName(box->text());
  column->addWidget(box);
  addNote(column, row, c);
  const std::string key(row.key);
  SettingsStore* settings = &c.settings;
  QObject::connect(box, &QCheckBox::clicked, box, [key, settings](bool on) { settings->setSetting(key, on); });
  return [box = QPointer(box), key, settings] {
    if (!box) return;
    const QSignalBlocker quiet(box);
    // Only a stored true checks the box; a missing value or a number 1 reads as off.
    box->setChecked(settings->get(key) == Json(true));
  };
}

Refresh windowSwitchRow(QVBoxLayout* column, const SettingRow& row, const SettingRowsContext& c) {
  // Any key other than isoSnap gets the guide's switch.
  const WindowSwitch& windowSwitch = row.key == "isoSnap" ? c.isoSnap : c.isoGuide;
  auto* box = new QCheckBox(qs(c.text(row.labelKey, {})));
  box->setAccessibleName(box->text());
  column->addWidget(box);
  addNote(column, row, c);
  // Copies the switch, so its functions stay callable after the context is gone.
  QObject::connect(box, &QCheckBox::clicked, box, [windowSwitch] {
    if (windowSwitch.toggle) windowSwitch.toggle();
  });
  return [box = QPointer(box), windowSwitch] {
    if (!box) return;
    const QSignalBlocker quiet(box);
    box->setChecked(windowSwitch.on && windowSwitch.on());
  };
}

Refresh textRow(QVBoxLayout* column, const SettingRow& row, const SettingRowsContext& c) {
  auto* field = new QLineEdit;
  field->setFixedWidth(120);
  labelled(column, qs(c.text(row.labelKey, {})), field);
  const std::string key(row.key);
  SettingsStore* settings = &c.settings;
  QObject::connect(field, &QLineEdit::textEdited, field,
                   [key, settings](const QString& text) { settings->setSetting(key, text.toStdString()); });
  return [field = QPointer(field), key, settings] {
    if (!field) return;
    const QString shown = qs(textOf(settings->get(key)));
    // A keystroke's own store change can come back here; setting equal text again would send the
    // cursor to the end in mid-word.
    if (field->text() != shown) field->setText(shown);
  };
}

// The colour field of both colour rows: checked on Enter and on leaving the field; a
// refused entry shows the stored colour again.
QLineEdit* colorField(const std::string& key, const SettingRowsContext& c) {
  auto* field = new QLineEdit;
  field->setFixedWidth(96);
  SettingsStore* settings = &c.settings;
  QObject::connect(field, &QLineEdit::editingFinished, field, [field, key, settings, dropping = c.dropping] {
    // Closing can take the focus from the field, which also sends editingFinished; the flag keeps
    // that from storing the entry.
    if (*dropping) return;
    if (const auto color = colorFieldValue(field->text().toStdString())) {
      if (settings->get(key) != Json(*color)) settings->setSetting(key, *color);
      field->setText(qs(*color));
    } else {
      field->setText(qs(resolveAutoColor(key, textOf(settings->get(key)))));
    }
  });
  return field;
}

Refresh colorRow(QVBoxLayout* column, const SettingRow& row, const SettingRowsContext& c) {
  const std::string key(row.key);
  auto* swatch = new ColorSwatch;
  QLineEdit* field = colorField(key, c);
  QHBoxLayout* line = labelled(column, qs(c.text(row.labelKey, {})), field);
  line->insertWidget(1, swatch);
  SettingsStore* settings = &c.settings;
  return [field = QPointer(field), swatch = QPointer(swatch), key, settings] {
    if (!field || !swatch) return;
    const std::string value = textOf(settings->get(key));
    swatch->setColor(value);
    // A field with the focus keeps its text, so a store change does not wipe a half-typed colour;
    // the swatch follows anyway.
    if (!field->hasFocus()) field->setText(qs(value));
  };
}

Refresh autoColorRow(QVBoxLayout* column, const SettingRow& row, const SettingRowsContext& c) {
  const std::string key(row.key);
  const QString label = qs(c.text(row.labelKey, {}));
  auto* name = new QLabel(label);
  column->addWidget(name);
  auto* line = new QHBoxLayout;
  auto* automatic = new QCheckBox(qs(c.text("settings.colorAuto", {})));
  // The checkbox's text is the same on each such row, so the row's label goes in front to tell
  // them apart.
  automatic->setAccessibleName(label + ": " + automatic->text());
  auto* swatch = new ColorSwatch;
  QLineEdit* field = colorField(key, c);
  field->setAccessibleName(label);
  name->setBuddy(field);
  line->addWidget(automatic, 1);
  line->addWidget(swatch);
  line->addWidget(field);
  column->addLayout(line);
  SettingsStore* settings = &c.settings;
  QObject::connect(automatic, &QCheckBox::clicked, automatic, [key, settings](bool on) {
    // Unchecking stores the colour that "auto" resolves to at that moment, so the field opens on a
    // concrete value.
    settings->setSetting(key, on ? std::string("auto") : resolveAutoColor(key, "auto"));
  });
  return [automatic = QPointer(automatic), field = QPointer(field), swatch = QPointer(swatch), key, settings] {
    if (!automatic || !field || !swatch) return;
    const std::string value = textOf(settings->get(key));
    const std::string resolved = resolveAutoColor(key, value);
    const QSignalBlocker quiet(automatic);
    automatic->setChecked(value == "auto");
    // While automatic, the field only displays the resolved colour.
    field->setEnabled(value != "auto");
    swatch->setColor(resolved);
    if (!field->hasFocus()) field->setText(qs(resolved));
  };
}

}  // namespace

QWidget* settingsSection(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName("settingsSection");
  QFont bold = label->font();
  bold.setWeight(QFont::DemiBold);
  label->setFont(bold);
  label->setContentsMargins(0, 8, 0, 0);
  return label;
}

QWidget* settingsNote(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName("settingsNote");
  label->setWordWrap(true);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

// Section and note rows have nothing to read, so the result can be shorter than rows: a section, a
// number and a checkbox give two functions.
std::vector<std::function<void()>> addSettingRows(QVBoxLayout* column, const std::vector<SettingRow>& rows,
                                                  const SettingRowsContext& context) {
  std::vector<Refresh> refreshers;
  for (const SettingRow& row : rows) {
    switch (row.kind) {
      case RowKind::Section: column->addWidget(settingsSection(qs(context.text(row.labelKey, {})), nullptr)); break;
      case RowKind::Note: column->addWidget(settingsNote(qs(context.text(row.labelKey, {})), nullptr)); break;
      case RowKind::Select: refreshers.push_back(selectRow(column, row, context)); break;
      case RowKind::Number: refreshers.push_back(numberRow(column, row, context)); break;
      case RowKind::Checkbox: refreshers.push_back(checkboxRow(column, row, context)); break;
      case RowKind::Text: refreshers.push_back(textRow(column, row, context)); break;
      case RowKind::Colour: refreshers.push_back(colorRow(column, row, context)); break;
      case RowKind::AutoColour: refreshers.push_back(autoColorRow(column, row, context)); break;
      case RowKind::WindowSwitch: refreshers.push_back(windowSwitchRow(column, row, context)); break;
    }
  }
  // The builders leave the values unset; this first run fills them in.
  for (const auto& refresh : refreshers) refresh();
  return refreshers;
}

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) { setFixedSize(18, 18); }

void ColorSwatch::setColor(const std::string& color) {
  // Refreshes come with store changes of other keys too, so an equal colour skips the repaint.
  if (color == color_) return;
  color_ = color;
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Grey top-left and bottom-right squares over white; at 18 pixels half is 9. A colour with alpha
  // lets them show through.
  const int half = width() / 2;
  p.fillRect(rect(), Qt::white);
  p.fillRect(0, 0, half, half, QColor(0xcc, 0xcc, 0xcc));
  p.fillRect(half, half, width() - half, height() - half, QColor(0xcc, 0xcc, 0xcc));
  p.fillRect(rect(), colorOf(color_));
  p.setPen(palette().color(QPalette::Mid));
  // A one-pixel pen draws a rectangle one pixel wider and taller than its size, so it is shrunk to
  // stay inside.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace dad
