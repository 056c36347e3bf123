/*
 * Builds the shortcut rows once and from then on only rewrites their texts from the settings
 * store. Two states drive the page: the command being captured and the preset awaiting
 * confirmation. While either is set, an application-wide filter feeds keys to the page, so each
 * change of state is followed by updateKeyFilter. A captured key or a confirmed preset is written
 * to the store, whose change signal brings the new bindings back through refresh.
 */
#include "editor/ui/keymap_settings_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/formats/keymap/keymap_conflicts.h"
#include "editor/formats/keymap/keymap_overrides.h"
#include "editor/formats/keymap/resolved_keymap.h"
#include "editor/state/files/settings_dialog_rules.h"
#include "editor/state/window/keymap_service.h"
#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/key_input.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/settings_rows.h"
#include "editor/ui/theme/chrome.h"

namespace dad {

// Installed on the application after the dialogs' own filter, so it sees each key
// first: while capturing it takes every press; while the preset confirmation is up it
// takes Escape to cancel only the confirmation.
class CaptureKeys : public QObject {
 public:
  // Qt runs the filter installed last first, so the moment of construction decides which filter
  // gets the keys.
  explicit CaptureKeys(KeymapSettingsPage* page) : page_(page) { qApp->installEventFilter(this); }
  ~CaptureKeys() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const auto type = event->type();
    // Anything but keys passes, so the mouse still works during a capture and can click another
    // row or the same one again.
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (page_->capturing_) {
      // Accepting a ShortcutOverride makes Qt deliver the key as a plain press instead of firing a
      // shortcut; that press is the one captured. Releases are swallowed too.
      key->accept();
      // This call, like closeConfirmation below, can lead to keys_.reset(), which deletes this
      // filter while it runs. Nothing after it may touch a member.
      if (type == QEvent::KeyPress) page_->capturePress(key);
      return true;
    }
    if (page_->confirming_ && key->key() == Qt::Key_Escape) {
      key->accept();
      if (type == QEvent::KeyPress) page_->closeConfirmation(false);
      return true;
    }
    return false;
  }

 private:
  KeymapSettingsPage* page_;
};

namespace {

// Deletion is put off because the call may come from a click on one of the box's own buttons,
// which must outlive its signal. Hiding takes the box off the screen at once.
void closeBox(ScrimDialog* box) {
  box->hide();
  box->deleteLater();
}

QString presetLabelKey(KeymapPreset preset) {
  return preset == KeymapPreset::Quv ? QStringLiteral("settings.keymap.presetQuv")
                                     : QStringLiteral("settings.keymap.presetAseprite");
}

}  // namespace

// The set of rows is fixed here; later changes to the settings alter only what refresh writes into
// them.
KeymapSettingsPage::KeymapSettingsPage(SettingsStore& settings, WindowText text, KeyPlatform platform, QWidget* parent)
    : QWidget(parent), settings_(settings), text_(std::move(text)), platform_(platform) {
  auto t = [this](std::string_view key, const std::vector<std::string>& args = {}) { return qs(text_(key, args)); };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  auto* presets = new QHBoxLayout;
  presets->addWidget(new QLabel(t("settings.keymap.preset")), 1);
  for (const KeymapPreset preset : {KeymapPreset::Quv, KeymapPreset::Aseprite}) {
    auto* button = footerButton(text_(presetLabelKey(preset).toStdString(), {}), ButtonVariant::Secondary);
    connect(button, &QPushButton::clicked, this, [this, preset] { askPreset(preset); });
    presets->addWidget(button);
  }
  column->addLayout(presets);
  // The cast is unchecked and relies on settingsNote returning a QLabel. Whether the note shows is
  // decided in refresh.
  fnNote_ = static_cast<QLabel*>(settingsNote(t("settings.keymap.fnKeyNote"), this));
  column->addWidget(fnNote_);

  const auto sections = keymapSections(resolvedKeymap(settings_.state().extras, platform_));
  for (const KeymapSection& section : sections) {
    column->addWidget(settingsSection(t(section.labelKey), this));
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    int line = 0;
    for (const KeymapRow& row : section.rows) {
      const QString label = t(row.labelKey);
      auto* info = new QVBoxLayout;
      info->setSpacing(0);
      info->addWidget(new QLabel(label));
      if (row.spring) info->addWidget(settingsNote(t("settings.keymap.springHint"), this));
      // The conflict and alias labels start out empty; refresh fills them and hides those with
      // nothing to say.
      auto* conflict = new QLabel;
      conflict->setObjectName("keymapConflict");
      showAsError(conflict, true);
      auto* aliases = static_cast<QLabel*>(settingsNote({}, this));
      info->addWidget(conflict);
      info->addWidget(aliases);
      auto* key = new QPushButton;
      key->setAccessibleName(t("settings.keymap.rebindAria", {text_(row.labelKey, {})}));
      key->setMinimumWidth(120);
      // The command is copied into the lambda because `sections` is gone once the constructor
      // returns.
      connect(key, &QPushButton::clicked, this, [this, command = row.command] { toggleCapture(command); });
      grid->addLayout(info, line, 0);
      grid->addWidget(key, line, 1, Qt::AlignRight | Qt::AlignTop);
      ++line;
      rows_.push_back({row.command, conflict, aliases, key});
    }
    column->addLayout(grid);
  }

  column->addWidget(settingsSection(t("settings.keymap.reservedTitle"), this));
  auto* reserved = new QGridLayout;
  reserved->setColumnStretch(0, 1);
  int line = 0;
  for (const ReservedKey& k : reservedKeys(platform_)) {
    reserved->addWidget(new QLabel(t(k.labelKey)), line, 0);
    auto* mark = new QLabel(qs(std::string(k.mark)));
    mark->setAlignment(Qt::AlignRight);
    reserved->addWidget(mark, line, 1);
    ++line;
  }
  column->addLayout(reserved);
  column->addWidget(settingsNote(t("settings.keymap.reservedNote"), this));
  column->addStretch(1);

  // The connection reports only later changes, so the first fill is made by hand. It needs rows_
  // complete, hence its place at the end.
  listening_ = settings_.changed().connect([this] { refresh(); });
  refresh();
}

// The confirmation is opened on a widget above the page, so it is closed here explicitly rather
// than left to go with the page's children.
KeymapSettingsPage::~KeymapSettingsPage() {
  keys_.reset();
  if (confirmation_) closeBox(confirmation_);
}

// Recomputes everything from the store and the capture state, so it can be called at any time and
// repeatedly.
void KeymapSettingsPage::refresh() {
  const ResolvedKeymap keymap = resolvedKeymap(settings_.state().extras, platform_);
  const auto& labels = keymapCommandLabels();
  for (Row& row : rows_) {
    if (!row.key) continue;
    const bool capturing = capturing_ == row.command;
    row.key->setText(capturing ? qs(text_("settings.keymap.capturing", {})) : qs(keymap.display(row.command)));
    row.key->setDown(capturing);
    // The label shows only when another command conflicts and that command has a label of its own
    // to name.
    const auto other = keymapConflict(keymap.bindings, row.command);
    const std::string* otherLabel = other ? labels.find(*other) : nullptr;
    row.conflict->setText(otherLabel ? qs(text_("settings.keymap.conflict", {text_(*otherLabel, {})})) : QString());
    row.conflict->setVisible(otherLabel != nullptr);
    const std::string aliases = keymapAliasesText(keymap.bindings, row.command, platform_);
    row.aliases->setText(aliases.empty() ? QString() : qs(text_("settings.keymap.alias", {aliases})));
    row.aliases->setVisible(!aliases.empty());
  }
  if (fnNote_) fnNote_->setVisible(showsFunctionKeyNote(keymap.bindings, platform_));
}

// Choosing another command moves the capture straight over: going from row A to row B keeps the
// same filter, and refresh puts A's chord back on its button.
void KeymapSettingsPage::toggleCapture(const std::string& command) {
  if (capturing_ == command) {
    stopCapture();
    return;
  }
  capturing_ = command;
  updateKeyFilter();
  refresh();
}

void KeymapSettingsPage::stopCapture() {
  capturing_.reset();
  updateKeyFilter();
  refresh();
}

bool KeymapSettingsPage::capturePress(QKeyEvent* event) {
  if (!capturing_) return false;
  const KeyPress press = keyPressOf(keyInputOf(*event));
  const CaptureStep step =
      captureKeyPress(resolvedKeymap(settings_.state().extras, platform_).bindings, *capturing_, press);
  // The capture is not finished yet: the press is taken, and the state and the filter stay for the
  // next one.
  if (step.outcome == CaptureOutcome::Capturing) return true;
  // Cleared before the store is written, because setExtras runs refresh through the signal and the
  // button would otherwise still show the capturing prompt.
  capturing_.reset();
  updateKeyFilter();
  if (step.change) {
    settings_.setExtras({*step.change});  // refreshes through the store's signal
  } else {
    // Without a change the store sends no signal, so the button's text is restored here.
    refresh();
  }
  return true;
}

void KeymapSettingsPage::askPreset(KeymapPreset preset) {
  // A running capture would take Escape before the confirmation could. Stopping it also drops the
  // old filter, so that a new one can be installed after the box is open.
  if (capturing_) stopCapture();
  if (confirming_) return;
  // Climbs to the dialog that holds the page and uses that dialog's parent, so the confirmation
  // opens beside the settings dialog and not inside it. Outside a dialog the page's window is the
  // host.
  QWidget* host = this;
  while (host && !qobject_cast<ScrimDialog*>(host)) host = host->parentWidget();
  host = host ? host->parentWidget() : window();
  auto* body = new QLabel(qs(text_("settings.keymap.presetConfirm", {text_(presetLabelKey(preset).toStdString(), {})})));
  body->setWordWrap(true);
  auto* cancel = footerButton(text_("dialog.common.cancel", {}), ButtonVariant::Secondary);
  auto* apply = footerButton(text_("settings.keymap.presetApply", {}), ButtonVariant::Primary);
  ScrimDialog::Props p;
  p.title = qs(text_("settings.keymap.preset", {}));
  p.body = body;
  p.footer = {cancel, apply};
  p.width = 380;
  confirming_ = preset;
  // The callback forgets the pending preset without applying it; settings are written only in
  // closeConfirmation.
  const DialogHandle opened = openDialog(host, std::move(p), [this] {
    confirming_.reset();
    updateKeyFilter();
  });
  confirmation_ = opened.dialog();
  connect(cancel, &QPushButton::clicked, this, [this] { closeConfirmation(false); });
  connect(apply, &QPushButton::clicked, this, [this] { closeConfirmation(true); });
  apply->setFocus();
  // Has to follow openDialog: the filter must be installed last to see Escape before the dialogs
  // do.
  updateKeyFilter();
}

void KeymapSettingsPage::closeConfirmation(bool apply) {
  // Copied first, since the reset below wipes it. The store is written last, when the box and the
  // filter are already dealt with and the resulting refresh meets a settled page.
  const auto preset = confirming_;
  confirming_.reset();
  updateKeyFilter();
  if (confirmation_) closeBox(confirmation_);
  confirmation_ = nullptr;
  if (apply && preset) settings_.setExtras(keymapPresetPatch(*preset));
}

// Safe to repeat: an existing filter is kept, and with it its place in the order, until neither
// state needs it.
void KeymapSettingsPage::updateKeyFilter() {
  const bool wanted = capturing_.has_value() || confirming_.has_value();
  if (wanted && !keys_) keys_ = std::make_unique<CaptureKeys>(this);
  if (!wanted) keys_.reset();
}

}  // namespace dad
