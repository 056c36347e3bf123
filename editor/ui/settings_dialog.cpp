/*
 * Builds the settings dialog's body and opens it. SettingsBody keeps a navigation column and a
 * pane; showPage() throws away the pane's content and builds the chosen page, keeping for
 * row-based pages the functions that read the rows again. The store's change signal runs those
 * functions or, when the language changed, queues a rebuild of the whole body. The flag dropping_
 * is shared by the Escape filter and the colour rows, so an entry being typed is not stored when
 * Escape closes the dialog.
 */
#include "editor/ui/settings_dialog.h"

#include <memory>

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "editor/core/values/app_version.h"
#include "editor/ui/agent_settings_page.h"
#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/keymap_settings_page.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/theme/chrome.h"

namespace dad {
namespace {

constexpr int kDialogWidth = 760;
constexpr int kPaneHeight = 480;

// Ahead of the dialogs' own Escape: marks the close as one that drops a colour entry
// still in its field, then lets the dialog close.
class EscapeDrops : public QObject {
 public:
  EscapeDrops(QObject* parent, std::shared_ptr<bool> dropping) : QObject(parent), dropping_(std::move(dropping)) {
    qApp->installEventFilter(this);
  }
  ~EscapeDrops() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // With a popup open, such as a combo box's list, Escape is the popup's, so the flag is left
    // alone.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        !QApplication::activePopupWidget())
      *dropping_ = true;
    return false;
  }

 private:
  std::shared_ptr<bool> dropping_;
};

class SettingsBody : public QWidget {
 public:
  SettingsBody(SettingsDialogArgs args, int paneHeight)
      : args_(std::move(args)), paneHeight_(paneHeight), page_(args_.page) {
    // Replaces the flag rows_ made for itself; otherwise the colour fields would not see what
    // EscapeDrops sets.
    rows_.dropping = dropping_;
    language_ = languageSetting();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    nav_ = new QVBoxLayout;
    row->addLayout(nav_);
    pane_ = new QVBoxLayout;
    row->addLayout(pane_, 1);
    build();
    listening_ = args_.settings.changed().connect([this] { settingsChanged(); });
  }

  std::shared_ptr<bool> dropping() const { return dropping_; }
  QString title() const { return t("settings.title"); }
  QPushButton* closeButton() const { return close_; }
  void setHandle(DialogHandle handle) { handle_ = std::move(handle); }

 private:
  std::string languageSetting() const {
    const Json value = args_.settings.get("ui.language");
    return value.is_string() ? value.get<std::string>() : std::string();
  }

  QString t(std::string_view key) const { return qs(args_.text(key, {})); }

  // Widgets are hidden at once because deleteLater() waits for the event loop, and deferred so
  // that one still handling an event is not destroyed under it. Nested layouts such as the footer
  // are emptied before they are deleted.
  void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
      if (QWidget* widget = item->widget()) {
        widget->hide();
        widget->deleteLater();
      }
      if (QLayout* inner = item->layout()) clear(inner);
      delete item;
    }
  }

  // Everything again, in the language now chosen.
  void build() {
    clear(nav_);
    auto* title = new QLabel(t("settings.title"));
    title->setObjectName("dialogTitle");
    useDemiBold(title);
    nav_->addWidget(title);
    navButtons_.clear();
    // The old buttons still await deletion here; on the first build the pointer is null and the
    // delete does nothing.
    delete navGroup_;
    navGroup_ = new QButtonGroup(this);  // one page marked, also when assistive technology toggles one
    for (const SettingsPageInfo& info : settingsPages()) {
      auto* button = new QPushButton(t(info.labelKey));
      button->setCheckable(true);
      button->setAccessibleName(button->text());
      navGroup_->addButton(button);
      navButtons_.emplace_back(info.page, button);
      nav_->addWidget(button);
      connect(button, &QPushButton::toggled, this, [this, page = info.page](bool on) {
        // The signal also comes from the button being unmarked and for the page already shown;
        // neither may rebuild the pane.
        if (on && page != page_) showPage(page);
      });
    }
    nav_->addStretch(1);
    showPage(page_);
    // Only a rebuild gets here with a handle: the constructor's build() runs before setHandle().
    if (ScrimDialog* dialog = handle_.dialog()) dialog->box()->setAccessibleName(t("settings.title"));
  }

  void showPage(SettingsPage page) {
    page_ = page;
    // The Shortcuts and Agent pages leave this list empty, so settingsChanged() has no rows to
    // refresh for them.
    refreshers_.clear();
    clear(pane_);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    switch (page) {
      case SettingsPage::Shortcuts: column->addWidget(new KeymapSettingsPage(args_.settings, args_.text, args_.platform)); break;
      case SettingsPage::Agent:
        column->addWidget(new AgentSettingsPage(
            {args_.settings, args_.text, args_.host, args_.scheduler, args_.openUrl, args_.copyText}));
        break;
      default:
        refreshers_ = addSettingRows(column, settingsRows(page), rows_);
        column->addStretch(1);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->setFixedHeight(paneHeight_);
    pane_->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    if (pageResets(page)) {
      auto* reset = footerButton(args_.text("settings.resetCategory", {}), ButtonVariant::Secondary);
      connect(reset, &QPushButton::clicked, this, [this] { resetPage(); });
      footer->addWidget(reset);
    }
    footer->addStretch(1);
    auto* version = new QLabel(qs("Dad Oderov v" + std::string(kAppVersion)));
    version->setForegroundRole(QPalette::PlaceholderText);
    footer->addWidget(version);
    footer->addStretch(1);
    close_ = footerButton(args_.text("tab.close", {}), ButtonVariant::Primary);
    connect(close_, &QPushButton::clicked, this, [this] {
      // args_ is still read after this call, so the body has to outlive it.
      handle_.close();
      if (args_.onClose) args_.onClose();
    });
    footer->addWidget(close_);
    pane_->addLayout(footer);
    for (auto& [shown, button] : navButtons_)
      if (button) {
        const QSignalBlocker quiet(button);
        button->setChecked(shown == page);
      }
  }

  // Each write may reach settingsChanged() before the next; a language change only queues its
  // rebuild, so the loop finishes on the same widgets.
  void resetPage() {
    const SettingsReset reset = settingsReset(page_);
    for (const auto& [key, value] : reset.values) args_.settings.setSetting(key, value);
    if (!reset.extras.empty()) args_.settings.setExtras(reset.extras);
  }

  void settingsChanged() {
    const std::string language = languageSetting();
    if (language != language_) {
      // Stored before the rebuild runs, so further changes in between don't queue another.
      language_ = language;
      // Not inside the change: the row that wrote the language is still on the stack.
      QMetaObject::invokeMethod(this, [this] { build(); }, Qt::QueuedConnection);
      return;
    }
    for (const auto& refresh : refreshers_) refresh();
  }

  // Has to stay ahead of page_ and rows_, whose initialisers read it: members are initialised in
  // declaration order.
  SettingsDialogArgs args_;
  int paneHeight_;
  SettingsPage page_;
  std::string language_;
  std::shared_ptr<bool> dropping_ = std::make_shared<bool>(false);
  SettingRowsContext rows_{args_.settings, args_.text, args_.isoGuide, args_.isoSnap};
  std::vector<std::function<void()>> refreshers_;
  QVBoxLayout* nav_ = nullptr;
  QVBoxLayout* pane_ = nullptr;
  std::vector<std::pair<SettingsPage, QPointer<QPushButton>>> navButtons_;
  QPointer<QButtonGroup> navGroup_;
  QPointer<QPushButton> close_;
  DialogHandle handle_;
  // Declared last, so it is destroyed before the members settingsChanged() uses.
  ScopedConnection listening_;
};

}  // namespace

ScrimDialog* openSettingsDialog(QWidget* window, SettingsDialogArgs args) {
  // Copied before args is moved into the body.
  const std::function<void()> onClose = args.onClose;
  // Leaves 140 pixels for the rest of the dialog, within 160 to 480: a window 900 high gives 480,
  // one of 500 gives 360, one of 250 gives 160.
  const int paneHeight = std::max(160, std::min(kPaneHeight, window->height() - 140));
  auto* body = new SettingsBody(std::move(args), paneHeight);
  ScrimDialog::Props p;
  p.title = body->title();
  p.titleHidden = true;
  p.body = body;
  p.width = kDialogWidth;
  DialogHandle handle;
  // The body's copy is taken before openDialog() receives the handle, so copies have to share
  // their state for Close to work.
  body->setHandle(handle);
  openDialog(window, std::move(p), onClose, handle);
  ScrimDialog* dialog = handle.dialog();
  // Made after the dialog opened, since Qt asks the filter installed last first; the dialog owns
  // it.
  new EscapeDrops(dialog, body->dropping());
  if (QPushButton* close = body->closeButton()) close->setFocus();
  return dialog;
}

}  // namespace dad
