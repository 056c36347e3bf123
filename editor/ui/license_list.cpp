#include "editor/ui/license_list.h"

#include <algorithm>

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/state/window/license_list_rules.h"
#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/theme/app_fonts.h"

namespace dad {
namespace {

constexpr int kListHeight = 360;

// A row's toggle: left-aligned like every tool button with its arrow beside the text,
// and 3 px by 4 px of padding around that, 4 px taller and 5 px wider than the style's
// own button.
class RowToggle : public QToolButton {
 public:
  using QToolButton::QToolButton;
  QSize sizeHint() const override { return QToolButton::sizeHint() + QSize(5, 4); }
};

QString rowTitle(const LicenseEntry& entry) {
  return qs(entry.name + "  " + entry.version + "  ·  " + entry.license);
}

// One row: a toggle with the entry's name, version and licence; its detail is made the
// first time it opens.
QWidget* entryRow(const std::shared_ptr<const LicenseList>& list, std::size_t index, const std::string& noText,
                  QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  const LicenseEntry& entry = list->entries[index];
  auto* toggle = new RowToggle(row);
  toggle->setObjectName("licenseRow");
  toggle->setText(rowTitle(entry));
  toggle->setAccessibleName(rowTitle(entry));
  toggle->setCheckable(true);
  toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toggle->setArrowType(Qt::RightArrow);
  toggle->setAutoRaise(true);
  // A long row is cut at the list's width rather than widening it.
  toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  column->addWidget(toggle);
  QObject::connect(toggle, &QToolButton::toggled, row, [=](bool open) {
    toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    QWidget* detail = row->findChild<QWidget*>("licenseDetail", Qt::FindDirectChildrenOnly);
    if (!detail && open) {
      const LicenseDetail shown = licenseDetail(*list, list->entries[index], noText);
      if (shown.preformatted) {
        auto* text = new QPlainTextEdit(qs(shown.text), row);
        text->setReadOnly(true);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFixedHeight(200);
        detail = text;
      } else {
        auto* label = new QLabel(qs(shown.text), row);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        detail = label;
      }
      detail->setObjectName("licenseDetail");
      detail->setAccessibleName(rowTitle(list->entries[index]));
      column->addWidget(detail);
    }
    if (!detail) return;
    detail->setVisible(open);
    if (!open) return;
    // The opened text comes into view, once the list has laid it out.
    QTimer::singleShot(0, detail, [row] {
      for (QWidget* up = row->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
          if (QWidget* rows = scroll->widget(); rows && rows->layout()) {
            rows->layout()->activate();
            rows->resize(rows->width(), std::max(rows->height(), rows->sizeHint().height()));
          }
          return scroll->ensureWidgetVisible(row, 0, 0);
        }
    });
  });
  return row;
}

}  // namespace

void openLicenseList(QWidget* window, const WindowText& text, const AssetText& assets, std::function<void()> onBack) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* intro = new QLabel(qs(text("dialog.licenses.intro", {})), body);
  intro->setWordWrap(true);
  column->addWidget(intro);
  auto* scroll = new QScrollArea(body);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedHeight(kListHeight);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* rows = new QWidget(scroll);
  rows->setObjectName("licenseRows");
  auto* rowColumn = new QVBoxLayout(rows);
  rowColumn->setContentsMargins(0, 0, 0, 0);
  rowColumn->setSpacing(0);
  rowColumn->addStretch(1);
  scroll->setWidget(rows);
  column->addWidget(scroll);

  auto* back = footerButton(text("dialog.licenses.close", {}), ButtonVariant::Secondary);
  ScrimDialog::Props box;
  box.title = qs(text("dialog.about.licenses", {}));
  box.width = 560;
  box.body = body;
  box.footer = {back};
  const DialogHandle handle = openDialog(window, std::move(box), onBack);
  handle.closeOn(back, onBack);
  // The list is read once the dialog is up, so the dialog never waits for it.
  QTimer::singleShot(0, rows, [rows, rowColumn, assets, noText = text("dialog.licenses.noText", {})] {
    const auto json = assets ? assets(kLicenseListAsset) : std::nullopt;
    auto list = json ? parseLicenseList(*json) : Result<LicenseList>(fail("no licence list"));
    if (!list) return;
    auto shared = std::make_shared<const LicenseList>(std::move(*list));
    for (std::size_t i = 0; i < shared->entries.size(); ++i)
      rowColumn->insertWidget(rowColumn->count() - 1, entryRow(shared, i, noText, rows));
  });
}

}  // namespace dad
