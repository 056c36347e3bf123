#pragma once
// The settings dialog's agent page: above, the agent panel's switch and the two agent
// programs with their path fields and live status; below, the MCP connection, with the
// server's state, a ready way to register it with each kind of client, and example
// requests to copy.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "editor/state/change_signal.h"
#include "editor/state/files/agent_settings_rules.h"
#include "editor/host/host_services.h"
#include "editor/state/files/mcp_connection_rules.h"
#include "editor/state/files/settings_store.h"
#include "editor/state/scheduler.h"
#include "editor/state/window_text.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dad {

struct AgentSettingsPageArgs {
  SettingsStore& settings;
  WindowText text;
  HostServices host;  // no invoker: outside the shell
  Scheduler scheduler;
  // Opens a link outside the shell (the system's browser).
  std::function<void(const std::string& url)> openUrl;
  // Puts text on the clipboard; false when it could not.
  std::function<bool(const std::string& text)> copyText;
};

class AgentSettingsPage : public QWidget {
 public:
  explicit AgentSettingsPage(AgentSettingsPageArgs args, QWidget* parent = nullptr);
  ~AgentSettingsPage() override;

  const McpSnippets& snippets() const { return snippets_; }

 private:
  struct Engine {
    std::string id;  // "claude" or "codex"
    std::string key;
    QPointer<QLabel> mark;
    QPointer<QLabel> name;
    QPointer<QLabel> status;
    QPointer<QLabel> pathLabel;
    QPointer<QLineEdit> path;
  };
  void buildAgentHalf(QWidget* page);
  void buildConnectionHalf(QWidget* page);
  QPushButton* copyButton(const std::string& key, std::string text);
  void refresh();
  void refreshStatus();
  void refreshCopyMarks();
  void openLink(const std::string& url);
  void installBundle();
  bool inShell() const { return static_cast<bool>(args_.host.invoke); }

  AgentSettingsPageArgs args_;
  QPointer<QCheckBox> enable_;
  std::vector<Engine> engines_;
  std::optional<McpEndpointInfo> endpoint_;
  bool serverDown_ = false;
  McpSnippets snippets_;
  QPointer<QLabel> installFailure_;
  std::vector<std::pair<std::string, QPointer<QPushButton>>> copyButtons_;
  std::unique_ptr<AgentProbe> probe_;
  std::unique_ptr<CopyMark> mark_;
  ScopedConnection listening_;
};

}  // namespace dad
