#pragma once
// The dock's agent chat: what shows for each availability (the program missing, not
// signed in, being checked, ready), the engine picker and model row, the transcript,
// the status line, image attachments (picked, dropped or pasted) and the input row.
// Everything it shows comes from the panel's state; its own state is the typed text,
// the pending attachments and the attachment note.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "editor/core/values/json.h"
#include "editor/state/agent/agent_panel_state.h"
#include "editor/state/change_signal.h"
#include "editor/state/scheduler.h"
#include "editor/state/scoped_timer.h"
#include "editor/state/window_text.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace dad {

class AgentTranscript;
class AgentInput;
class ToolButton;

struct AgentPanelHooks {
  std::function<std::string(std::string_view key)> readSetting;  // the two path settings
  std::function<void(std::string_view key, const std::string& value)> writeSetting;
  std::function<void(const std::string& url)> openLink;
  // The host's clipboard_file_status; empty outside the shell.
  std::function<Json()> clipboardFileStatus;
  // Opens the file picker; the answer is the chosen paths (none when cancelled).
  std::function<void(std::function<void(std::vector<std::string>)> answer)> pickFiles;
  Scheduler scheduler;
};

// A file offered as an attachment.
struct OfferedFile {
  std::string name;
  std::string mediaType;
  std::uint64_t size = 0;
  // The bytes, read only once the file is taken; empty when it cannot be read.
  std::function<std::vector<std::uint8_t>()> read;
  bool plainFile = true;  // not a pipe, device or folder
};

class AgentPanel : public QWidget {
  Q_OBJECT

 public:
  AgentPanel(AgentPanelState& state, WindowText text, AgentPanelHooks hooks, QWidget* parent = nullptr);

  void setText(WindowText text);
  void sync();

  // Files by path, as the picker, a drop or a paste hand them in.
  void offerPaths(const std::vector<std::string>& paths);
  void offerFiles(std::vector<OfferedFile> files);
  // The clipboard paste of Ctrl+V inside the shell.
  void pasteFromClipboard();
  // The part of a pasted text that fits the message; the note says when some was left out.
  QString fitMessage(const QString& text);
  void sendInput();

  QPlainTextEdit* input() const;
  const std::vector<ImageAttachment>& pending() const { return pending_; }
  std::optional<std::string> noteKey() const { return noteKey_; }
  AgentTranscript* transcript() const { return transcript_; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void build();
  void applyTexts();
  QWidget* buildNoCli();
  QWidget* buildNoLogin();
  QWidget* buildReady();
  QWidget* buildFoot();
  QWidget* buildEmptyState();
  void showPending();
  void syncModelRow();
  void saveNoCliPath();
  std::string t(std::string_view key, const std::vector<std::string>& args = {}) const;

  AgentPanelState& state_;
  WindowText text_;
  AgentPanelHooks hooks_;
  ScopedConnection connection_;
  std::vector<ImageAttachment> pending_;
  std::optional<std::string> noteKey_;
  bool pathFieldOpen_ = false;
  // The engine and stored path the field was last filled from; either changing fills it again.
  struct PathFill {
    AgentEngine engine;
    std::string stored;
  };
  std::optional<PathFill> pathFilled_;
  ScopedTimer copiedTimer_;
  ScopedTimer refreshTimer_;
  bool syncing_ = false;
  bool keysHeldForInput_ = false;  // the transcript holds the input's keys while a turn runs

  ToolButton* newConversation_ = nullptr;
  QWidget* enginePicker_ = nullptr;
  QLabel* enginePickLabel_ = nullptr;
  std::vector<ToolButton*> engineButtons_;
  QWidget* modelRow_ = nullptr;
  QLabel* modelLabel_ = nullptr;
  QComboBox* claudeModel_ = nullptr;
  QComboBox* codexModel_ = nullptr;
  QLabel* effortLabel_ = nullptr;
  QComboBox* codexEffort_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* checking_ = nullptr;
  // no program
  QWidget* noCli_ = nullptr;
  QLabel* noCliTitle_ = nullptr;
  QLabel* noCliDesc_ = nullptr;
  QLabel* installCommand_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* redetect_ = nullptr;
  QToolButton* setPath_ = nullptr;
  QWidget* pathRow_ = nullptr;
  QLineEdit* pathField_ = nullptr;
  QPushButton* pathSave_ = nullptr;
  QToolButton* installGuide_ = nullptr;
  // not signed in
  QWidget* noLogin_ = nullptr;
  QLabel* noLoginTitle_ = nullptr;
  QLabel* noLoginDesc_ = nullptr;
  QLabel* loginCommand_ = nullptr;
  QPushButton* recheck_ = nullptr;
  // ready
  QWidget* ready_ = nullptr;
  QWidget* foot_ = nullptr;
  QStackedWidget* chat_ = nullptr;
  QWidget* empty_ = nullptr;
  QLabel* emptyTitle_ = nullptr;
  QLabel* emptyDesc_ = nullptr;
  std::vector<QPushButton*> examples_;
  QLabel* promise_ = nullptr;
  AgentTranscript* transcript_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QWidget* pendingRow_ = nullptr;
  QHBoxLayout* pendingThumbs_ = nullptr;
  QLabel* note_ = nullptr;
  QToolButton* attach_ = nullptr;
  AgentInput* input_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* stop_ = nullptr;
};

}  // namespace dad
