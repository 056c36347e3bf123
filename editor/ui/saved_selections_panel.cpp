#include "editor/ui/saved_selections_panel.h"

#include <algorithm>
#include <cmath>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/state/selection/slice_actions.h"
#include "editor/ui/changed_only.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/panel_row.h"
#include "editor/ui/qt_text.h"

namespace dad {

namespace {

constexpr int kThumbBox = 30;

// A row that reports its clicks; a click loads, a double-click renames.
class SelectionRowFrame : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void(Qt::KeyboardModifiers)> onClick;
  std::function<void()> onDoubleClick;
  std::function<void(QPoint windowPos)> onMenu;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (!onMenu) return;
    event->accept();
    onMenu(mapTo(window(), event->pos()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
      onClick(event->modifiers());
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
  }
};

// Escape gives up the rename instead of keeping what was typed.
class RenameField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> onEscape;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && onEscape) {
      onEscape();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

// The mask at canvas size in the text colour, scaled to fit the thumbnail's box.
QPixmap maskThumb(const SavedSelection& saved, const Document& doc, bool stale, const QColor& ink) {
  const int w = stale ? 1 : doc.width;
  const int h = stale ? 1 : doc.height;
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  if (stale) {
    image.setPixelColor(0, 0, ink);
  } else {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (saved.mask[static_cast<std::size_t>(y) * w + x]) image.setPixelColor(x, y, ink);
  }
  const double scale = thumbScale(w, h, kThumbBox);
  const QSize size(std::max(1, static_cast<int>(std::lround(w * scale))), std::max(1, static_cast<int>(std::lround(h * scale))));
  return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

bool sameRows(const std::vector<SavedSelectionRow>& a, const std::vector<SavedSelectionRow>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SavedSelectionRow& x, const SavedSelectionRow& y) {
    return x.id == y.id && x.name == y.name && x.stale == y.stale;
  });
}

}  // namespace

SavedSelectionsPanel::~SavedSelectionsPanel() = default;

SavedSelectionsPanel::SavedSelectionsPanel(SelectionStateView state, WindowText text, SavedSelectionsHooks hooks,
                                           QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), hooks_(std::move(hooks)) {
  setObjectName("savedSelectionsPanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  saveButton_ = new QToolButton(this);
  saveButton_->setObjectName("saveSelection");
  connect(saveButton_, &QToolButton::clicked, this, [this] {
    if (hooks_.save) hooks_.save();
  });
  column->addWidget(saveButton_, 0, Qt::AlignLeft);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  list_ = new QVBoxLayout(inner);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(2);
  list_->addStretch(1);
  scroll->setWidget(inner);
  column->addWidget(scroll, 1);
  connection_ = state_.changed().connect([this] { sync(); });
  sync();
}

void SavedSelectionsPanel::setText(WindowText text) {
  text_ = std::move(text);
  shown_.clear();
  sync();
}

void SavedSelectionsPanel::sync() {
  const bool selected = !state_.selectionState().selection.empty();
  saveButton_->setText(qs(text_("sel.save", {})));
  saveButton_->setEnabled(selected);
  setTipIfNew(saveButton_, qs(text_(selected ? "sel.saveHint" : "sel.noSelection", {})));
  setNameIfNew(saveButton_, saveButton_->text());
  std::vector<SavedSelectionRow> rows = savedSelectionRows(state_.editor().doc());
  if (!rows_.empty() && sameRows(rows, shown_)) return;  // keeps a rename in progress
  shown_ = std::move(rows);
  showRows();
}

void SavedSelectionsPanel::showRows() {
  renaming_.clear();
  for (Row& row : rows_) {
    list_->removeWidget(row.widget);
    row.widget->deleteLater();
  }
  rows_.clear();
  const Document& doc = state_.editor().doc();
  const QColor ink = palette().color(QPalette::WindowText);
  for (const SavedSelectionRow& shown : shown_) {
    const auto saved = std::find_if(doc.selections.begin(), doc.selections.end(),
                                    [&](const SavedSelection& s) { return s.id == shown.id; });
    auto* frame = new SelectionRowFrame;
    frame->setObjectName("savedSelectionRow");
    frame->setToolTip(qs(text_(shown.titleKey, {})));
    frame->setAccessibleName(qs(shown.name));
    frame->setEnabled(true);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(4, 2, 4, 2);
    auto* thumb = new QLabel(frame);
    thumb->setFixedSize(kThumbBox, kThumbBox);
    thumb->setAlignment(Qt::AlignCenter);
    thumb->setPixmap(maskThumb(*saved, doc, shown.stale, ink));
    line->addWidget(thumb);
    auto* name = new QLabel(qs(shown.name), frame);
    if (shown.stale) name->setEnabled(false);  // muted
    line->addWidget(name, 1);
    auto* field = new RenameField(frame);
    field->setAccessibleName(qs(text_("sel.rename", {})));
    field->hide();
    line->addWidget(field, 1);
    auto* remove = new QToolButton(frame);
    remove->setText(qs(text_("common.delete", {})));
    remove->setAccessibleName(remove->text());
    line->addWidget(remove);
    list_->insertWidget(list_->count() - 1, frame);
    rows_.push_back({shown.id, frame, name, field});

    const std::string id = shown.id;
    const bool stale = shown.stale;
    frame->onClick = [this, id, stale](Qt::KeyboardModifiers mods) {
      if (stale || renaming_ == id) return;
      loadSelection(state_.sliceActions(), id,
                    std::string(loadModeForClick(mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::AltModifier))));
    };
    frame->onDoubleClick = [this, id] { startRename(id); };
    frame->onMenu = [this, id, stale](QPoint at) { openMenu(id, stale, at); };
    field->onEscape = [this] { endRename(false); };
    connect(field, &QLineEdit::editingFinished, this, [this] { endRename(true); });
    connect(remove, &QToolButton::clicked, this, [this, id] { deleteSavedSelection(state_.sliceActions(), id); });
  }
}

SavedSelectionsPanel::Row* SavedSelectionsPanel::find(const std::string& id) { return rowWithId(rows_, id); }

QWidget* SavedSelectionsPanel::rowFor(const std::string& id) const {
  const Row* row = rowWithId(rows_, id);
  return row ? row->widget : nullptr;
}

QLineEdit* SavedSelectionsPanel::renameField() const {
  const Row* row = rowWithId(rows_, renaming_);
  return row ? row->field : nullptr;
}

void SavedSelectionsPanel::startRename(const std::string& id) {
  sync();
  if (!renaming_.empty()) endRename(true);
  Row* row = find(id);
  if (!row) return;
  renaming_ = id;
  beginRowRename(row->name, row->field);
}

void SavedSelectionsPanel::endRename(bool keep) {
  Row* row = find(renaming_);
  if (!row) return;
  const std::string id = renaming_;
  renaming_.clear();  // before hiding: losing the focus ends the edit once more
  const auto name = endRowRename(row->name, row->field, keep);
  if (!name) return;
  if (auto renamed = renameSavedSelection(state_.sliceActions(), id, *name); !renamed && hooks_.opError)
    hooks_.opError(renamed.error());
}

QMenu* SavedSelectionsPanel::menu() const { return menus_ ? menus_->menu() : nullptr; }

void SavedSelectionsPanel::openMenu(const std::string& id, bool stale, QPoint windowPos) {
  auto load = [this, id](const char* mode) { return [this, id, mode] { loadSelection(state_.sliceActions(), id, mode); }; };
  std::vector<ContextMenuItem> items = {
      ContextMenuItem::entry(text_("sel.loadReplace", {}), load("new"), stale),
      ContextMenuItem::entry(text_("sel.loadAdd", {}), load("add"), stale),
      ContextMenuItem::entry(text_("sel.loadSubtract", {}), load("subtract"), stale),
      ContextMenuItem::entry(text_("sel.loadIntersect", {}), load("intersect"), stale),
      ContextMenuItem::separator(),
      ContextMenuItem::entry(text_("sel.rename", {}), [this, id] { startRename(id); }, false),
      ContextMenuItem::entry(text_("common.delete", {}), [this, id] { deleteSavedSelection(state_.sliceActions(), id); }, false, true),
  };
  if (!menus_) menus_ = std::make_unique<ContextMenuService>(window());
  menus_->open(windowPos, std::move(items));
}

}  // namespace dad
