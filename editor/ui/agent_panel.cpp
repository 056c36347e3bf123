/*
 * Shows the agent's state as a dock panel and passes the user's actions back to it. The
 * constructor builds the widgets, fills in their texts and subscribes to the state's change
 * signal; from then on sync re-reads the state and sets visibility, pages and enabled controls
 * from it. Buttons for the conversation, engine and model just call the state and leave the redraw
 * to that signal. Pending attachments, the note under them and the open path field belong to the
 * panel itself, so the code that changes them calls sync on its own.
 */
#include "editor/ui/agent_panel.h"

#include <algorithm>
#include <utility>

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QTextCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "editor/core/values/base64.h"
#include "editor/core/values/js_value.h"
#include "editor/ui/agent_transcript.h"
#include "editor/ui/file_drop_filter.h"
#include "editor/ui/fitted_scroll.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tool_button.h"

namespace dad {

namespace {

constexpr double kCopiedMs = 1500;
constexpr double kSavedPathRefreshMs = 700;
constexpr int kPendingThumb = 40;

// The plain text format stops Qt from guessing at rich text, so a string with angle brackets in it
// shows them as written.
QLabel* textLabel(const char* objectName, QWidget* parent, bool wrap = true) {
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  label->setWordWrap(wrap);
  label->setTextFormat(Qt::PlainText);
  return label;
}

constexpr double kDimmedOpacity = 0.45;

// A button whose text wraps in a narrow column, as tall as the lines it needs.
template <class Base>
class Wrapping : public Base {
 public:
  explicit Wrapping(QWidget* parent) : Base(parent), label_(new QLabel(this)) {
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    // Clicks pass through the label to the button beneath; otherwise the label would lie over the
    // button's face and take them.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->addWidget(label_);
    this->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  }
  // The button's own text stays empty: the label draws it.
  void setWrappedText(const QString& text) {
    label_->setText(text);
    this->setAccessibleName(text);
  }
  QString wrappedText() const { return label_->text(); }
  // Both hints come from the layout, since the base class would measure the button's own text,
  // which is empty here.
  QSize sizeHint() const override { return this->layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return this->layout()->minimumSize(); }

 private:
  QLabel* label_;
};
using WrappingButton = Wrapping<QPushButton>;
using WrappingLink = Wrapping<QToolButton>;

// The cast holds because the links passed here come from linkButton, which makes a WrappingLink
// behind the QToolButton pointer.
void setWrappedText(QToolButton* link, const std::string& text) { static_cast<WrappingLink*>(link)->setWrappedText(qs(text)); }

// The panel's column scrolls from its minimum height, not from the height its wrapped
// texts would take at the width, which would hold a short dock's input row off.
class ScrolledColumn : public QVBoxLayout {
 public:
  using QVBoxLayout::QVBoxLayout;
  bool hasHeightForWidth() const override { return false; }
};

// A choice as narrow as the dock allows: its longest entry is cut rather than widening the panel.
QComboBox* shrinkingChoice(const char* objectName, QWidget* parent) {
  auto* choice = new QComboBox(parent);
  choice->setObjectName(objectName);
  choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  choice->setMinimumContentsLength(6);
  return choice;
}

// Commands read in the interface's monospaced face.
QFont codeFont() {
  QFont mono = QApplication::font();
  mono.setFamilies({"Geist Mono", "monospace"});
  return mono;
}

// Its text wraps, as the texts around it do, rather than run past a narrow dock's side.
QToolButton* linkButton(const char* objectName, QWidget* parent) {
  auto* link = new WrappingLink(parent);
  link->setObjectName(objectName);
  link->setAutoRaise(true);
  link->setCursor(Qt::PointingHandCursor);
  return link;
}

// Buttons are found by the name they read as.
template <class B>
void setButtonText(B* button, const std::string& text) {
  button->setText(qs(text));
  button->setAccessibleName(qs(text));
}

// Describes a path without reading its contents; offerFiles calls the reader later, for the files
// the intake has taken. A path that does not exist gets size 0 and is not a plain file.
OfferedFile fileAt(const std::string& path) {
  const QFileInfo info(qs(path));
  OfferedFile file;
  file.name = info.fileName().toStdString();
  file.mediaType = mediaTypeOfFileName(file.name);
  file.size = info.exists() ? static_cast<std::uint64_t>(info.size()) : 0;
  file.plainFile = info.isFile();
  file.read = [path]() -> std::vector<std::uint8_t> {
    // Looked at again: a pipe put in its place meanwhile would block the read.
    if (!QFileInfo(qs(path)).isFile()) return {};
    QFile f(qs(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Reading stops one byte past the limit. A file that has grown since it was measured thus
    // gives a result longer than kMaxAttachmentBytes, which offerFiles drops, without the whole
    // file being loaded.
    const QByteArray bytes = f.read(static_cast<qint64>(kMaxAttachmentBytes) + 1);
    return {bytes.begin(), bytes.end()};
  };
  return file;
}

}  // namespace

// The two-line message field: Enter sends unless an input method is composing (or has
// just ended a composition: the Enter that confirms a candidate must not send),
// Shift+Enter breaks the line, and a paste inside the shell runs the panel's own.
class AgentInput : public QPlainTextEdit {
 public:
  explicit AgentInput(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("agentInput");
    // Tab moves on to the next control instead of typing a tab character into the message.
    setTabChangesFocus(true);
    // The height is fixed at two text lines plus what surrounds them. With a line spacing of 16, a
    // document margin of 4 and a frame of 1 it comes to 32 + 8 + 2 + 4 = 46 pixels.
    const int lines = fontMetrics().lineSpacing() * 2;
    setFixedHeight(lines + static_cast<int>(document()->documentMargin() * 2) + frameWidth() * 2 + 4);
  }
  // The panel sets these callbacks after construction. An unset one is passed over: Enter then
  // does nothing, and a paste falls through to the next kind of content in insertFromMimeData.
  std::function<void()> onSend;
  std::function<void()> onPaste;  // the clipboard's paste; empty: the ordinary one
  std::function<void(std::vector<std::string>)> onPaths;
  std::function<void(const QImage&)> onImage;
  // What of a pasted or dropped text fits the message; empty: all of it.
  std::function<QString(const QString&)> fitText;

  bool composing() const { return composing_ || compositionJustEnded_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // Each outcome accepts the event and returns, so the base class does not add a line break of
      // its own after a send or after an Enter that is to be ignored.
      switch (enterMeaning(event->modifiers() & Qt::ShiftModifier, composing())) {
        case EnterMeaning::Send:
          if (onSend) onSend();
          return event->accept();
        case EnterMeaning::NewLine:
          insertPlainText(QStringLiteral("\n"));
          return event->accept();
        case EnterMeaning::Ignore: return event->accept();
      }
    }
    QPlainTextEdit::keyPressEvent(event);
  }
  void inputMethodEvent(QInputMethodEvent* event) override {
    const bool now = !event->preeditString().isEmpty();
    // A composition ends when the preedit text goes from filled to empty, so the old flag must be
    // tested before it is overwritten below. The second flag lasts until the zero timer fires on a
    // later pass of the event loop; an Enter delivered before that still counts as composing.
    if (composing_ && !now) {
      compositionJustEnded_ = true;
      QTimer::singleShot(0, this, [this] { compositionJustEnded_ = false; });
    }
    composing_ = now;
    QPlainTextEdit::inputMethodEvent(event);
  }
  // The plain text base takes text alone. Without this override a copied file or picture would be
  // refused before insertFromMimeData could look at it.
  bool canInsertFromMimeData(const QMimeData* source) const override {
    return source->hasUrls() || source->hasImage() || QPlainTextEdit::canInsertFromMimeData(source);
  }
  void insertFromMimeData(const QMimeData* source) override {
    // Every paste of the clipboard (its key, the window's keymap, the context menu)
    // comes here; inside the shell it asks the shell for a copied file first.
    if (onPaste && source == QGuiApplication::clipboard()->mimeData()) return onPaste();
    // The order decides what a mixed source means: one that carries both local files and text is
    // taken as files, and an image is preferred to the text beside it.
    if (const auto paths = droppedLocalPaths(source); !paths.empty() && onPaths) return onPaths(paths);
    if (source->hasImage() && onImage) return onImage(qvariant_cast<QImage>(source->imageData()));
    if (fitText && source->hasText()) return insertPlainText(fitText(source->text()));
    QPlainTextEdit::insertFromMimeData(source);
  }

 private:
  bool composing_ = false;
  bool compositionJustEnded_ = false;
};

AgentPanel::AgentPanel(AgentPanelState& state, WindowText text, AgentPanelHooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), hooks_(std::move(hooks)) {
  setObjectName("agentPanel");
  setAcceptDrops(true);
  // build comes first because applyTexts and sync use the widgets it creates without checking
  // them. The last sync fills in what depends on the state, since no change signal may come for a
  // while.
  build();
  applyTexts();
  connection_ = state_.changed().connect([this] { sync(); });
  sync();
}

std::string AgentPanel::t(std::string_view key, const std::vector<std::string>& args) const {
  // With no text source the key itself is shown, so each label still has something to read.
  return text_ ? text_(key, args) : std::string(key);
}

QPlainTextEdit* AgentPanel::input() const { return input_; }

// Widgets created here with the panel as parent do not stay its direct children: a layout or
// stacked widget that takes them moves them under its own widget, which then owns them.
void AgentPanel::build() {
  // A short dock scrolls what lies above the input row.
  auto* body = new QWidget(this);
  body->setObjectName("agentPanelBody");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* column = new ScrolledColumn(body);
  column->setContentsMargins(8, 6, 8, 4);
  column->setSpacing(6);

  auto* header = new QHBoxLayout();
  header->addStretch(1);
  newConversation_ = new ToolButton(this);
  newConversation_->setObjectName("agentNewConversation");
  newConversation_->setIconOnly(false);
  newConversation_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  newConversation_->setText(QStringLiteral("↻"));
  connect(newConversation_, &QToolButton::clicked, this, [this] { state_.reset(); });
  header->addWidget(newConversation_);
  column->addLayout(header);

  enginePicker_ = new QWidget(this);
  enginePicker_->setObjectName("agentEnginePicker");
  auto* picker = new QHBoxLayout(enginePicker_);
  picker->setContentsMargins(0, 0, 0, 0);
  picker->setSpacing(0);
  // This order is relied on elsewhere: sync treats button 0 as the first engine here and the other
  // as the second, so a change to the list has to be made there too.
  for (AgentEngine engine : {AgentEngine::Claude, AgentEngine::Codex}) {
    auto* button = new ToolButton(enginePicker_);
    button->setObjectName("agentEngine");
    button->setText(QString::fromUtf8(engineFacts(engine).displayName.data()));
    button->setLabel(QString::fromUtf8(engineFacts(engine).displayName.data()));
    button->setIconOnly(false);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(button, &QToolButton::clicked, this, [this, engine] { state_.setEngine(engine); });
    picker->addWidget(button, 1);
    engineButtons_.push_back(button);
  }
  column->addWidget(enginePicker_);

  // The model and the effort each take a line: side by side they are wider than the dock.
  modelRow_ = new QWidget(this);
  auto* models = new QGridLayout(modelRow_);
  models->setContentsMargins(0, 0, 0, 0);
  models->setColumnStretch(1, 1);
  modelLabel_ = textLabel("agentModelLabel", modelRow_, false);
  models->addWidget(modelLabel_, 0, 0);
  claudeModel_ = shrinkingChoice("agentClaudeModel", modelRow_);
  // Entries get their model id as data and an empty label for now; applyTexts writes the labels,
  // and writes them again when the language changes.
  for (std::string_view m : claudeModelChoices) claudeModel_->addItem(QString(), QString::fromUtf8(m.data(), static_cast<int>(m.size())));
  // The activated signal comes from a choice by the user and not from setCurrentIndex. That lets
  // syncModelRow move the selection to match the state without the change being sent back to the
  // state as a new choice.
  connect(claudeModel_, &QComboBox::activated, this,
          [this](int i) { state_.setModel(claudeModel_->itemData(i).toString().toStdString()); });
  models->addWidget(claudeModel_, 0, 1);
  codexModel_ = shrinkingChoice("agentCodexModel", modelRow_);
  connect(codexModel_, &QComboBox::activated, this,
          [this](int i) { state_.setModel(codexModel_->itemData(i).toString().toStdString()); });
  // Both model choices sit in the same grid cell. syncModelRow shows at most one of them, so they
  // do not overlap.
  models->addWidget(codexModel_, 0, 1);
  effortLabel_ = textLabel("agentEffortLabel", modelRow_, false);
  models->addWidget(effortLabel_, 1, 0);
  codexEffort_ = shrinkingChoice("agentCodexEffort", modelRow_);
  connect(codexEffort_, &QComboBox::activated, this,
          [this](int i) { state_.setEffort(codexEffort_->itemData(i).toString().toStdString()); });
  models->addWidget(codexEffort_, 1, 1);
  column->addWidget(modelRow_);

  pages_ = new QStackedWidget(this);
  checking_ = new QLabel(QStringLiteral("…"), pages_);
  checking_->setAlignment(Qt::AlignCenter);
  pages_->addWidget(checking_);
  // A short dock scrolls the set-up screens rather than cutting their last links off.
  pages_->addWidget(noCli_ = new FittedScroll(buildNoCli()));
  pages_->addWidget(noLogin_ = new FittedScroll(buildNoLogin()));
  pages_->addWidget(ready_ = buildReady());
  column->addWidget(pages_, 1);
  outer->addWidget(new FittedScroll(body, this), 1);
  // The input row stays below the scrolling part, in sight however short the dock.
  outer->addWidget(foot_ = buildFoot());
}

QWidget* AgentPanel::buildNoCli() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  noCliTitle_ = textLabel("agentNoCliTitle", page);
  noCliDesc_ = textLabel("agentNoCliDesc", page);
  column->addWidget(noCliTitle_);
  column->addWidget(noCliDesc_);
  // The command wraps at its spaces, and the keyboard selects it too (Ctrl+A, Ctrl+C);
  // Copy goes below it, so a narrow dock keeps the whole command in view.
  installCommand_ = textLabel("agentInstallCommand", page);
  installCommand_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  installCommand_->setFont(codeFont());
  column->addWidget(installCommand_);
  copy_ = new QPushButton(page);
  copy_->setObjectName("agentCopy");
  // The button confirms the copy by changing its own text and goes back after 1.5 seconds. Nothing
  // else marks the confirmation, so applyTexts asks the timer which of the two texts is due.
  connect(copy_, &QPushButton::clicked, this, [this] {
    QGuiApplication::clipboard()->setText(installCommand_->text());
    setButtonText(copy_, t("dialog.agent.copied"));
    copiedTimer_.start(hooks_.scheduler, kCopiedMs, [this] { setButtonText(copy_, t("dialog.agent.copy")); });
  });
  column->addWidget(copy_, 0, Qt::AlignLeft);
  redetect_ = new QPushButton(page);
  redetect_->setObjectName("agentRedetect");
  connect(redetect_, &QPushButton::clicked, this, [this] { state_.refreshStatus(); });
  column->addWidget(redetect_, 0, Qt::AlignLeft);
  setPath_ = linkButton("agentSetPath", page);
  connect(setPath_, &QToolButton::clicked, this, [this] {
    // The flag makes sync show the row even though no path is stored. The row has to be shown
    // before its field is given the focus, hence the order of these three steps.
    pathFieldOpen_ = true;
    sync();
    pathField_->setFocus();
  });
  column->addWidget(setPath_);  // as wide as the column, so its lines break at its edge
  pathRow_ = new QWidget(page);
  auto* path = new QHBoxLayout(pathRow_);
  path->setContentsMargins(0, 0, 0, 0);
  pathField_ = new QLineEdit(pathRow_);
  pathField_->setObjectName("agentPathField");
  connect(pathField_, &QLineEdit::returnPressed, this, [this] { saveNoCliPath(); });
  path->addWidget(pathField_, 1);
  pathSave_ = new QPushButton(pathRow_);
  pathSave_->setObjectName("agentPathSave");
  connect(pathSave_, &QPushButton::clicked, this, [this] { saveNoCliPath(); });
  path->addWidget(pathSave_);
  column->addWidget(pathRow_);
  installGuide_ = linkButton("agentInstallGuide", page);
  connect(installGuide_, &QToolButton::clicked, this, [this] {
    // The engine is looked up at the click, not when the page is built, since one page serves both
    // engines.
    if (hooks_.openLink) hooks_.openLink(std::string(engineFacts(state_.engine()).installGuide));
  });
  column->addWidget(installGuide_);
  column->addStretch(1);
  return page;
}

QWidget* AgentPanel::buildNoLogin() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  noLoginTitle_ = textLabel("agentNoLoginTitle", page);
  noLoginDesc_ = textLabel("agentNoLoginDesc", page);
  loginCommand_ = textLabel("agentLoginCommand", page, false);
  loginCommand_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  loginCommand_->setFont(codeFont());
  recheck_ = new QPushButton(page);
  recheck_->setObjectName("agentRecheck");
  connect(recheck_, &QPushButton::clicked, this, [this] { state_.refreshStatus(); });
  column->addWidget(noLoginTitle_);
  column->addWidget(noLoginDesc_);
  column->addWidget(loginCommand_);
  column->addWidget(recheck_, 0, Qt::AlignLeft);
  column->addStretch(1);
  return page;
}

QWidget* AgentPanel::buildEmptyState() {
  auto* page = new QWidget(this);
  page->setObjectName("agentEmpty");
  auto* column = new QVBoxLayout(page);
  column->addStretch(1);
  emptyTitle_ = textLabel("agentEmptyTitle", page);
  emptyDesc_ = textLabel("agentEmptyDesc", page);
  column->addWidget(emptyTitle_);
  column->addWidget(emptyDesc_);
  // applyTexts gives example i the i-th key of its list of three, so this count and that list must
  // change together.
  for (int i = 0; i < 3; ++i) {
    auto* example = new WrappingButton(page);
    example->setObjectName("agentExample");
    // An example is put into the field for the user to edit, not sent. Setting the text raises
    // textChanged, and the sync that follows enables Send.
    connect(example, &QPushButton::clicked, this, [this, example] {
      input_->setPlainText(example->wrappedText());
      input_->setFocus();
    });
    column->addWidget(example);
    examples_.push_back(example);
  }
  promise_ = textLabel("agentPromise", page);
  column->addWidget(promise_);
  column->addStretch(1);
  return page;
}

QWidget* AgentPanel::buildReady() {
  chat_ = new QStackedWidget(this);
  chat_->addWidget(empty_ = new FittedScroll(buildEmptyState()));
  chat_->addWidget(transcript_ = new AgentTranscript(text_, chat_));
  return chat_;
}

// The ready view's foot: the status line, the pending attachments, their note and the input row.
QWidget* AgentPanel::buildFoot() {
  auto* page = new QWidget(this);
  page->setObjectName("agentFoot");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(8, 0, 8, 8);
  column->setSpacing(4);
  statusLine_ = textLabel("agentStatusLine", page, false);
  column->addWidget(statusLine_);
  pendingRow_ = new QWidget(page);
  pendingThumbs_ = new QHBoxLayout(pendingRow_);
  pendingThumbs_->setContentsMargins(0, 0, 0, 0);
  // This stretch pushes the thumbnails to the left and must stay the last item: showPending clears
  // down to it and inserts new cells in front of it.
  pendingThumbs_->addStretch(1);
  column->addWidget(pendingRow_);
  note_ = textLabel("agentAttachNote", page);
  column->addWidget(note_);

  auto* row = new QHBoxLayout();
  attach_ = new QToolButton(page);
  attach_->setObjectName("agentAttach");
  attach_->setText(QStringLiteral("+"));
  connect(attach_, &QToolButton::clicked, this, [this] {
    if (!hooks_.pickFiles || state_.conversation().running) return;
    // The picker may answer after the panel is gone. The guarded pointer is then null and the
    // paths are dropped; an empty list, as from a cancelled choice, is ignored as well.
    QPointer<AgentPanel> self(this);
    hooks_.pickFiles([self](std::vector<std::string> paths) {
      if (self && !paths.empty()) self->offerPaths(paths);
    });
  });
  row->addWidget(attach_, 0, Qt::AlignBottom);
  input_ = new AgentInput(page);
  input_->onSend = [this] { sendInput(); };
  // The paste callback is set only if the shell can report a copied file. Without that hook the
  // field handles the clipboard's files, images and text itself.
  if (hooks_.clipboardFileStatus) input_->onPaste = [this] { pasteFromClipboard(); };
  input_->onPaths = [this](std::vector<std::string> paths) { offerPaths(paths); };
  input_->fitText = [this](const QString& text) { return fitMessage(text); };
  input_->onImage = [this](const QImage& image) {
    // A pasted picture is encoded as PNG in memory and offered like a file, so the limits on size
    // and number apply to it too. The size that counts is that of the encoded bytes, not of the
    // raw pixels.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    std::vector<std::uint8_t> bytes(png.begin(), png.end());
    offerFiles({{"clipboard.png", "image/png", bytes.size(), [bytes] { return bytes; }}});
  };
  connect(input_, &QPlainTextEdit::textChanged, this, [this] {
    // Typing runs sync so that Send follows the text. The flag holds this back while sendInput
    // clears the field, when the message has not yet been handed to the state.
    if (!syncing_) sync();
  });
  row->addWidget(input_, 1);
  send_ = new QPushButton(page);
  send_->setObjectName("agentSend");
  connect(send_, &QPushButton::clicked, this, [this] { sendInput(); });
  row->addWidget(send_, 0, Qt::AlignBottom);
  stop_ = new QPushButton(QStringLiteral("■"), page);
  stop_->setObjectName("agentStop");
  connect(stop_, &QPushButton::clicked, this, [this] { state_.stop(); });
  row->addWidget(stop_, 0, Qt::AlignBottom);
  column->addLayout(row);
  return page;
}

// The new texts reach three places: the transcript keeps its own, applyTexts sets the fixed ones,
// and sync sets those that depend on the state, such as the set-up titles and the input's
// placeholder.
void AgentPanel::setText(WindowText text) {
  text_ = std::move(text);
  transcript_->setText(text_);
  applyTexts();
  sync();
}

void AgentPanel::applyTexts() {
  newConversation_->setLabel(qs(t("agent.newConversation")));
  enginePicker_->setAccessibleName(qs(t("agent.enginePick")));
  modelLabel_->setText(qs(t("agent.model")));
  claudeModel_->setAccessibleName(qs(t("agent.model")));
  codexModel_->setAccessibleName(qs(t("agent.model")));
  for (int i = 0; i < claudeModel_->count(); ++i) {
    const std::string model = claudeModel_->itemData(i).toString().toStdString();
    // Entry 0 stands for the engine's own default and is labelled by position; the others find
    // their label through the model id in their data.
    claudeModel_->setItemText(i, qs(i == 0 ? t("agent.modelDefault", {"Claude Code"}) : t(claudeModelLabelKey(model))));
  }
  effortLabel_->setText(qs(t("agent.effort")));
  codexEffort_->setAccessibleName(qs(t("agent.effort")));
  // A language change within the 1.5 seconds after a copy keeps the button at its confirmation,
  // now in the new language.
  setButtonText(copy_, t(copiedTimer_.pending() ? "dialog.agent.copied" : "dialog.agent.copy"));
  setButtonText(redetect_, t("agent.redetect"));
  setWrappedText(setPath_, t("agent.setPath"));
  setButtonText(pathSave_, t("agent.pathSave"));
  setWrappedText(installGuide_, t("agent.openInstall"));
  noLoginTitle_->setText(qs(t("agent.nologinTitle")));
  noLoginDesc_->setText(qs(t("agent.nologinDesc")));
  setButtonText(recheck_, t("agent.recheck"));
  emptyTitle_->setText(qs(t("agent.title")));
  emptyDesc_->setText(qs(t("agent.emptyDesc")));
  const char* exampleKeys[] = {"agent.exampleDarken", "agent.exampleLayers", "agent.exampleExport"};
  for (std::size_t i = 0; i < examples_.size(); ++i)
    static_cast<WrappingButton*>(examples_[i])->setWrappedText(qs(t(exampleKeys[i])));
  promise_->setText(qs(t("agent.promise")));
  attach_->setToolTip(qs(t("agent.attach")));
  attach_->setAccessibleName(qs(t("agent.attach")));
  input_->setAccessibleName(qs(t("agent.inputPlaceholder")));
  send_->setText(qs(t("agent.send")));
  send_->setAccessibleName(qs(t("agent.send")));
  stop_->setToolTip(qs(t("agent.stop")));
  stop_->setAccessibleName(qs(t("agent.stop")));
  // An empty choice has 0 entries, which cannot equal the list's size plus one, so the next
  // syncModelRow fills it again. Both callers of applyTexts run sync right afterwards.
  codexModel_->clear();  // rebuilt with the new texts
}

// Three cases are told apart. The first engine shows its fixed model choice and no effort; the
// second shows nothing until its model list has arrived; with a list it shows the models and, if
// the current one has efforts, those too.
void AgentPanel::syncModelRow() {
  const bool codex = state_.engine() == AgentEngine::Codex;
  const std::vector<CodexModel>* list = state_.codexModels();
  const bool codexList = codex && list != nullptr && !list->empty();
  claudeModel_->setVisible(!codex);
  codexModel_->setVisible(codexList);
  modelLabel_->setVisible(!codex || codexList);
  const QString chosen = qs(state_.model());
  if (!codex) {
    // findData gives -1 for a model the choice does not hold, and max turns that into entry 0, the
    // default. The state's own value is left as it is.
    claudeModel_->setCurrentIndex(std::max(0, claudeModel_->findData(chosen)));
    effortLabel_->setVisible(false);
    codexEffort_->setVisible(false);
    return;
  }
  if (!codexList) {
    effortLabel_->setVisible(false);
    codexEffort_->setVisible(false);
    return;
  }
  // The entries are kept between syncs and rebuilt when the count or the first id differs. A list
  // of 3 models needs 4 entries, since entry 0 is the default; the first model is therefore item
  // 1, which is looked at only once the counts agree.
  if (codexModel_->count() != static_cast<int>(list->size()) + 1 ||
      codexModel_->itemData(1).toString() != qs(list->front().id)) {
    codexModel_->clear();
    codexModel_->addItem(qs(t("agent.modelDefault", {"Codex"})), QString());
    for (const CodexModel& m : *list) {
      const std::string label = m.description.empty() ? m.displayName : m.displayName + " · " + m.description;
      codexModel_->addItem(qs(label), qs(m.id));
      // A narrow dock may cut the entry short, so the tooltip carries the description in full.
      if (!m.description.empty()) codexModel_->setItemData(codexModel_->count() - 1, qs(m.description), Qt::ToolTipRole);
    }
  }
  codexModel_->setCurrentIndex(std::max(0, codexModel_->findData(chosen)));
  // The model whose efforts show: the chosen one, else the list's default, else the first.
  const CodexModel* current = nullptr;
  for (const CodexModel& m : *list)
    if (!state_.model().empty() && m.id == state_.model()) current = &m;
  if (!current)
    for (const CodexModel& m : *list)
      if (m.isDefault && !current) current = &m;
  // The list is known to hold at least one model at this point, so front is valid and current is
  // not null below.
  if (!current) current = &list->front();
  const bool efforts = !current->efforts.empty();
  effortLabel_->setVisible(efforts);
  codexEffort_->setVisible(efforts);
  if (!efforts) return;
  // Efforts belong to a model, so they are filled in anew on each pass instead of being compared
  // with the old ones.
  codexEffort_->clear();
  for (const std::string& e : current->efforts) codexEffort_->addItem(qs(e), qs(e));
  std::string effort = state_.effort();
  // With no effort chosen the model's default is selected, or its first effort if it names none.
  // For efforts low, medium and high with the default medium, findData gives 1; an effort the
  // model lacks falls back to entry 0.
  if (effort.empty()) effort = current->defaultReasoningEffort.value_or(current->efforts.front());
  codexEffort_->setCurrentIndex(std::max(0, codexEffort_->findData(qs(effort))));
}

// Brings the widgets into line with the state, whatever changed. It can be called at any time
// after build and as often as needed: it works from the present values and not from what the last
// call did.
void AgentPanel::sync() {
  syncing_ = true;
  const Availability availability = state_.availability();
  const AgentEngine engine = state_.engine();
  const EngineFacts& facts = engineFacts(engine);
  const bool locked = state_.engineLocked();
  const Conversation& conv = state_.conversation();
  const bool running = conv.running;
  newConversation_->setVisible(locked);

  const bool ready = availability == Availability::Ready;
  // The picker is hidden during the check and once the engine is locked. On the set-up screens it
  // stays in view whatever the conversation holds, so another engine can be tried; on the ready
  // page it goes away with the first item.
  enginePicker_->setVisible(availability != Availability::Checking && !locked && (!ready || conv.items.empty()));
  for (std::size_t i = 0; i < engineButtons_.size(); ++i) {
    const AgentEngine e = i == 0 ? AgentEngine::Claude : AgentEngine::Codex;
    engineButtons_[i]->setActive(e == engine);
    // A missing program is shown faded, yet can still be chosen.
    const bool dimmed = state_.availabilityOf(e) == Availability::NoCli;
    // The effect is replaced only when the fading has to change, so repeated syncs do not create
    // one each time. The button owns its effect, and setting null removes and deletes the old one.
    if (static_cast<bool>(engineButtons_[i]->graphicsEffect()) != dimmed) {
      QGraphicsOpacityEffect* fade = nullptr;
      if (dimmed) {
        fade = new QGraphicsOpacityEffect(engineButtons_[i]);
        fade->setOpacity(kDimmedOpacity);
      }
      engineButtons_[i]->setGraphicsEffect(fade);
    }
  }
  modelRow_->setVisible(ready && !locked && conv.items.empty());
  // isVisibleTo asks whether the row would show if the panel did. Plain isVisible is false while
  // the dock is closed, and the choices would then be out of date when it opens.
  if (modelRow_->isVisibleTo(this)) syncModelRow();
  foot_->setVisible(ready);

  switch (availability) {
    case Availability::Checking: pages_->setCurrentWidget(checking_); break;
    case Availability::NoCli: pages_->setCurrentWidget(noCli_); break;
    case Availability::NoLogin: pages_->setCurrentWidget(noLogin_); break;
    case Availability::Ready: pages_->setCurrentWidget(ready_); break;
  }

  const bool codex = engine == AgentEngine::Codex;
  noCliTitle_->setText(qs(t(codex ? "agent.codexNocliTitle" : "agent.nocliTitle")));
  const std::optional<std::string_view> pathProblem = state_.pathProblemKey(engine);
  const std::string pathSetting = hooks_.readSetting ? hooks_.readSetting(facts.pathSetting) : std::string();
  // A problem with the stored path takes the place of the usual description and gets the path as
  // its argument, so the user sees which one failed.
  noCliDesc_->setText(qs(pathProblem ? t(*pathProblem, {pathSetting}) : t(codex ? "agent.codexNocliDesc" : "agent.nocliDesc")));
  installCommand_->setText(QString::fromUtf8(facts.installCommand.data(), static_cast<int>(facts.installCommand.size())));
  redetect_->setEnabled(!state_.checking());
  recheck_->setEnabled(!state_.checking());
  const bool showPath = !pathSetting.empty() || pathFieldOpen_;
  // The field is refilled only when the row was hidden or the engine or stored path has changed.
  // If "/a" is stored and the user has typed "/ab", a sync caused by something else finds both
  // unchanged and leaves the typing alone. The test uses the row's old visibility, so it must come
  // before setVisible below.
  const bool stale = !pathRow_->isVisibleTo(this) || !pathFilled_ || pathFilled_->engine != engine ||
                     pathFilled_->stored != pathSetting;
  if (showPath && stale) {
    pathField_->setText(qs(pathSetting));
    pathFilled_ = PathFill{engine, pathSetting};
  }
  pathRow_->setVisible(showPath);
  setPath_->setVisible(!showPath);
  pathField_->setPlaceholderText(QString::fromUtf8(facts.pathPlaceholder.data(), static_cast<int>(facts.pathPlaceholder.size())));
  pathField_->setAccessibleName(pathField_->placeholderText());
  loginCommand_->setText(QString::fromUtf8(facts.loginCommand.data(), static_cast<int>(facts.loginCommand.size())));

  // A running turn shows the transcript even before its first item has arrived.
  chat_->setCurrentWidget(conv.items.empty() && !running ? empty_ : static_cast<QWidget*>(transcript_));
  transcript_->show(conv);
  const std::string status = agentStatusLine(engine, codex ? state_.codexAuth() : state_.auth(), conv);
  statusLine_->setText(qs(status));
  statusLine_->setVisible(!status.empty());
  // The key is kept rather than the finished text, so a note on display is translated again when
  // the language changes.
  note_->setText(noteKey_ ? qs(t(*noteKey_)) : QString());
  note_->setVisible(noteKey_.has_value());
  // The input is locked while a turn runs. Had it the keys, the transcript holds them
  // meanwhile and gives them back when the turn ends: left alone, Qt would hand them to
  // the next control of the window, where the next message's keys would go.
  if (running && input_->hasFocus()) {
    // The focus has to move before the field is disabled further down, because disabling a focused
    // widget makes Qt pass the focus on at once.
    transcript_->setFocus(Qt::OtherFocusReason);
    keysHeldForInput_ = true;
  }
  attach_->setEnabled(!running);
  input_->setReadOnly(running);
  input_->setEnabled(!running);
  // While a turn runs the first test fails and the flag survives; the exchange clears it on the
  // first sync after the turn. If the user has moved the focus elsewhere in the meantime, it stays
  // there. The field must be enabled again by now, as a disabled one cannot take the focus.
  if (!running && std::exchange(keysHeldForInput_, false) && transcript_->hasFocus())
    input_->setFocus(Qt::OtherFocusReason);
  input_->setPlaceholderText(qs(t(running ? "agent.inputRunning" : "agent.inputPlaceholder")));
  send_->setVisible(!running);
  send_->setEnabled(sendableText(input_->toPlainText().toStdString(), false).has_value());
  stop_->setVisible(running);
  syncing_ = false;
}

// Stores the trimmed path for the current engine and asks for a new status 700 ms later. An
// emptied field stores an empty string, which sync reads as no path being set.
void AgentPanel::saveNoCliPath() {
  const std::string path = jsTrim(pathField_->text().toStdString());
  if (hooks_.writeSetting) hooks_.writeSetting(engineFacts(state_.engine()).pathSetting, path);
  refreshTimer_.start(hooks_.scheduler, kSavedPathRefreshMs, [this] { state_.refreshStatus(); });
}

// ---- attachments ------------------------------------------------------------------

void AgentPanel::offerPaths(const std::vector<std::string>& paths) {
  std::vector<OfferedFile> files;
  for (const std::string& path : paths) files.push_back(fileAt(path));
  offerFiles(std::move(files));
}

void AgentPanel::offerFiles(std::vector<OfferedFile> files) {
  std::vector<AttachmentCandidate> candidates;
  // Candidates are listed in the order of files, so an index in the intake's result points at the
  // same file in both lists.
  for (const OfferedFile& f : files) candidates.push_back({f.mediaType, f.size, f.plainFile});
  const AttachmentIntake intake =
      takeAttachments(pending_.size(), candidates, state_.conversation().running, noteKey_);
  for (std::size_t i : intake.taken) {
    // Only files that were taken are read. An entry without a reader counts as empty and is
    // skipped like an unreadable one.
    const std::vector<std::uint8_t> bytes = files[i].read ? files[i].read() : std::vector<std::uint8_t>();
    // A file that cannot be read, or has changed size past the limit, is left out.
    if (bytes.empty() || bytes.size() > kMaxAttachmentBytes) continue;
    pending_.push_back(imageAttachment(files[i].mediaType, base64Encode(bytes)));
  }
  if (pending_.size() > kMaxAttachments) pending_.resize(kMaxAttachments);
  // The intake's note replaces the earlier one. If it has none, the old note is cleared and the
  // sync below hides its line.
  noteKey_ = intake.noteKey;
  showPending();
  sync();
}

void AgentPanel::showPending() {
  // Everything but the closing stretch is removed. takeAt hands the layout item over to this code,
  // so it is deleted here, and its widget separately. The widget goes through deleteLater because
  // a remove button's own click can lead here, and the button must outlive its signal.
  while (pendingThumbs_->count() > 1) {
    QLayoutItem* item = pendingThumbs_->takeAt(0);
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    // The remove button lies on the thumbnail's corner, so four fit a narrow dock.
    auto* cell = new QWidget(pendingRow_);
    auto* layout = new QGridLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* thumb = new QLabel(cell);
    thumb->setObjectName("agentPendingThumb");
    thumb->setFixedSize(kPendingThumb, kPendingThumb);
    thumb->setAlignment(Qt::AlignCenter);
    thumb->setAccessibleName(qs(t("agent.attachedImage")));
    const auto bytes = base64DecodeForgiving(attachmentBase64(pending_[i]));
    QImage image;
    // An attachment whose bytes do not load as an image keeps an empty thumbnail, so it can still
    // be seen and removed.
    if (bytes) image.loadFromData(bytes->data(), static_cast<int>(bytes->size()));
    if (!image.isNull())
      thumb->setPixmap(QPixmap::fromImage(image.scaled(kPendingThumb, kPendingThumb, Qt::KeepAspectRatio)));
    layout->addWidget(thumb, 0, 0);
    auto* remove = new QToolButton(cell);
    remove->setObjectName("agentAttachRemove");
    remove->setText(QStringLiteral("×"));
    remove->setAccessibleName(qs(t("agent.attachRemove")));
    remove->setToolTip(qs(t("agent.attachRemove")));
    // The handler remembers a position, which stays right because each change to pending_ is
    // followed by a rebuild of the row. With three images, removing number 0 makes the old number
    // 1 the new 0, and its new button is built with 0.
    connect(remove, &QToolButton::clicked, this, [this, i] {
      if (i < pending_.size()) pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      showPending();
      sync();
    });
    layout->addWidget(remove, 0, 0, Qt::AlignTop | Qt::AlignRight);
    pendingThumbs_->insertWidget(pendingThumbs_->count() - 1, cell);
  }
  pendingRow_->setVisible(!pending_.empty());
}

void AgentPanel::pasteFromClipboard() {
  if (hooks_.clipboardFileStatus) {
    const Json status = hooks_.clipboardFileStatus();
    const Json* kind = status.is_object() ? jsonMember(status, "kind") : nullptr;
    const Json* path = status.is_object() ? jsonMember(status, "path") : nullptr;
    // Just a copied image file is taken from the shell's answer. Any other kind, or an answer
    // without a usable path, goes on to the clipboard's picture and then to its text.
    if (kind != nullptr && *kind == "image" && path != nullptr && path->is_string())
      return offerPaths({path->get<std::string>()});
  }
  const QImage image = QGuiApplication::clipboard()->image();
  if (!image.isNull()) return input_->onImage(image);
  // The text is inserted directly: paste() would lead back through insertFromMimeData to this
  // method.
  input_->insertPlainText(input_->fitText(QGuiApplication::clipboard()->text()));
}

QString AgentPanel::fitMessage(const QString& text) {
  const QTextCursor cursor = input_->textCursor();
  const std::size_t kept = static_cast<std::size_t>(input_->toPlainText().toUtf8().size()) -
                           static_cast<std::size_t>(cursor.selectedText().toUtf8().size());
  const std::size_t room = kMaxMessageBytes > kept ? kMaxMessageBytes - kept : 0;
  // Room is counted in UTF-8 bytes, not in characters: an "é" uses two of them.
  const QByteArray bytes = text.toUtf8();
  const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const std::size_t fits = fittingBytes(all, room);
  if (fits == all.size()) return text;
  noteKey_ = "agent.messageTooLong";
  return QString::fromUtf8(bytes.constData(), static_cast<qsizetype>(fits));
}

void AgentPanel::dragEnterEvent(QDragEnterEvent* event) {
  if (state_.availability() == Availability::Ready && !droppedLocalPaths(event->mimeData()).empty())
    event->acceptProposedAction();
}

void AgentPanel::dropEvent(QDropEvent* event) {
  const auto paths = droppedLocalPaths(event->mimeData());
  // Availability is tested again at the drop, since it may have changed after the drag entered the
  // panel.
  if (paths.empty() || state_.availability() != Availability::Ready) return;
  event->acceptProposedAction();
  offerPaths(paths);
}

void AgentPanel::sendInput() {
  // The text and the running flag decide alone; attachments are not consulted. On a refusal the
  // method returns before it touches the field, so the draft and its images stay.
  const auto text = sendableText(input_->toPlainText().toStdString(), state_.conversation().running);
  if (!text) return;
  std::vector<ImageAttachment> attachments = std::move(pending_);
  pending_.clear();
  noteKey_.reset();
  // The field, the images and the note are emptied before the state gets the message, because a
  // change signal from send runs sync, which should find the panel already cleared. The flag keeps
  // clear() from starting a sync halfway through.
  syncing_ = true;
  input_->clear();
  syncing_ = false;
  showPending();
  state_.send(*text, std::move(attachments));
  sync();
}

}  // namespace dad
