/*
 * Builds the agent page of the settings dialog once, in the constructor, and from then on only
 * updates the widgets in place. The host is asked for the MCP endpoint first, because the
 * connection half is built from that answer and from the snippets derived from it. User edits go
 * straight into the settings store; the store's change signal leads to refresh, which writes the
 * stored values back into the widgets and passes them to the probe. The probe and the copy mark
 * each call back into a refresh method of their own. Without a host invoker the page still builds,
 * but program status, connection state and bundle install are left out or disabled.
 */
#include "editor/ui/agent_settings_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/settings_rows.h"
#include "editor/ui/theme/chrome.h"

namespace dad {
namespace {

const QColor kUp{0x2f, 0x9e, 0x44};

// The small marks of the outside programs: a rounded square in the program's colour
// with its initial.
QLabel* programMark(const QString& initial, QColor colour) {
  QPixmap pixmap(16, 16);
  // A new pixmap's contents are undefined, so without this the corners outside the rounded square
  // could show garbage.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(0, 0, 16, 16), 4, 4);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, initial);
  // Painting ends before the label takes its copy: pixmaps share their data, and one should not be
  // copied while a painter is active on it.
  p.end();
  auto* mark = new QLabel;
  mark->setPixmap(pixmap);
  mark->setFixedSize(16, 16);
  return mark;
}

QLabel* claudeMark() { return programMark("C", QColor(0xd9, 0x77, 0x57)); }

QLabel* warning(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  useTextColor(label, kErrorText);
  return label;
}

// A monospaced, wrapping text the user can also select by mouse, so it can be copied without the
// button beside it.
QLabel* code(const std::string& text) {
  auto* label = new QLabel(qs(text));
  label->setObjectName("settingsCode");
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont mono = label->font();
  mono.setFamilies({"Geist Mono", "monospace"});
  mono.setStyleHint(QFont::Monospace);
  label->setFont(mono);
  return label;
}

// A value that is not a string reads as empty; get<std::string>() would throw on it.
std::string settingText(const SettingsStore& settings, std::string_view key) {
  const Json value = settings.get(key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

AgentSettingsPage::AgentSettingsPage(AgentSettingsPageArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)) {
  // A failed call and a reply that does not parse both count as the server being down. Outside the
  // shell nothing is asked, so serverDown_ stays false and no warning appears. The answer is taken
  // once: the page does not follow a server that starts or stops later.
  if (inShell()) {
    const CommandReply reply = args_.host.invoke("mcp_endpoint", Json::object());
    endpoint_ = reply.ok ? mcpEndpointInfoOf(reply.value) : std::nullopt;
    serverDown_ = !endpoint_;
  }
  snippets_ = mcpSnippets(endpoint_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  buildAgentHalf(this);
  buildConnectionHalf(this);
  column->addStretch(1);

  // The probe must exist before the first refresh, which calls it without a null check. The copy
  // buttons built above use mark_ only when clicked, so it can be made after them.
  probe_ = std::make_unique<AgentProbe>(args_.scheduler, inShell() ? args_.host.invokeLater : InvokeLater{},
                                        [this] { refreshStatus(); });
  mark_ = std::make_unique<CopyMark>(args_.scheduler, [this] { refreshCopyMarks(); });
  listening_ = args_.settings.changed().connect([this] { refresh(); });
  refresh();
}

AgentSettingsPage::~AgentSettingsPage() = default;

void AgentSettingsPage::buildAgentHalf(QWidget* page) {
  // The cast is unchecked: the page must already have a QVBoxLayout, which the constructor
  // installs before building either half.
  auto* column = static_cast<QVBoxLayout*>(page->layout());
  const WindowText& t = args_.text;
  column->addWidget(settingsSection(qs(t("settings.agent.panelSection", {})), page));
  enable_ = new QCheckBox(qs(t("settings.agent.enable", {})), page);
  enable_->setAccessibleName(enable_->text());
  column->addWidget(enable_);
  column->addWidget(settingsNote(qs(t("settings.agent.enableNote", {})), page));
  // Listens to clicked, not toggled: the setChecked in refresh emits no clicked, so showing a
  // stored value never writes it back.
  connect(enable_, &QCheckBox::clicked, this, [this](bool on) { args_.settings.setSetting("agent.enabled", on); });

  struct Program {
    const char* id;
    const char* name;
    const char* key;
    QLabel* mark;
  };
  const Program programs[] = {{"claude", "Claude Code", "agent.cliPath", claudeMark()},
                              {"codex", "Codex", "agent.codexPath", programMark(">", QColor(0x20, 0x20, 0x24))}};
  for (const Program& program : programs) {
    // The values follow the field order of Engine; the last two, the path label and field, are
    // null until they are made below.
    Engine engine{program.id, program.key, program.mark, new QLabel(program.name, page), new QLabel(page), nullptr, nullptr};
    engine.mark->setObjectName(QString("mark-") + program.id);
    engine.status->setObjectName(QString("status-") + program.id);
    auto* header = new QHBoxLayout;
    header->addWidget(program.mark);
    header->addWidget(engine.name);
    header->addStretch(1);
    header->addWidget(engine.status);
    column->addLayout(header);
    auto* body = new QHBoxLayout;
    engine.pathLabel = new QLabel(qs(t("settings.agent.pathLabel", {})), page);
    engine.path = new QLineEdit(page);
    engine.path->setPlaceholderText(qs(t("settings.agent.cliPathAuto", {})));
    engine.path->setAccessibleName(QString(program.name) + " " + engine.pathLabel->text());
    engine.pathLabel->setBuddy(engine.path);
    body->addWidget(engine.pathLabel);
    body->addWidget(engine.path, 1);
    column->addLayout(body);
    // Every keystroke is stored at once. textEdited fires for the user's edits only, so the
    // setText in refresh does not come back here as a new write.
    connect(engine.path, &QLineEdit::textEdited, this,
            [this, key = std::string(program.key)](const QString& text) { args_.settings.setSetting(key, text.toStdString()); });
    engines_.push_back(std::move(engine));
  }
}

void AgentSettingsPage::buildConnectionHalf(QWidget* page) {
  auto* column = static_cast<QVBoxLayout*>(page->layout());
  const WindowText& t = args_.text;
  column->addWidget(settingsSection(qs(t("settings.agent.externalSection", {})), page));
  column->addWidget(settingsNote(qs(t("dialog.agent.intro", {})), page));
  if (serverDown_) column->addWidget(warning(qs(t("dialog.agent.serverDown", {}))));
  // The server runs, but not on its default port, so the warning names the actual one: port 5000
  // with defaultPort false puts "5000" into the text.
  if (endpoint_ && !endpoint_->defaultPort)
    column->addWidget(warning(qs(t("dialog.agent.portFallback", {std::to_string(endpoint_->port)}))));
  if (inShell()) {
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(qs(t("settings.connStatus", {}))), 1);
    auto* state = new QLabel(endpoint_ ? qs(t("settings.connRunning", {}))
                                       : serverDown_ ? qs(t("settings.connNotRunning", {})) : QStringLiteral("…"));
    state->setObjectName("connStatus");
    useTextColor(state, endpoint_ ? kUp : kErrorText);
    line->addWidget(state);
    column->addLayout(line);
  }

  column->addWidget(settingsSection(qs(t("settings.agent.register", {})), page));
  // Adds one client's row: an optional mark, then the name with an optional hint and content below
  // it, and the button at the top right. The labels made here have no parent; adding the finished
  // line to the column gives them to the page.
  auto clientRow = [&](QLabel* mark, const QString& name, const QString& hint, QWidget* content, QPushButton* button) {
    auto* line = new QHBoxLayout;
    if (mark) line->addWidget(mark);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(new QLabel(name));
    if (!hint.isEmpty()) text->addWidget(settingsNote(hint, page));
    if (content) text->addWidget(content);
    line->addLayout(text, 1);
    line->addWidget(button, 0, Qt::AlignTop);
    column->addLayout(line);
  };
  auto addButton = [&](const char* name) {
    auto* button = new QPushButton(qs(t("dialog.agent.add", {})));
    button->setObjectName(name);
    // These buttons all show the same text, so the client's name is added for screen readers to
    // tell them apart.
    button->setAccessibleName(button->text() + " " + name);
    return button;
  };
  clientRow(claudeMark(), "Claude Code", {}, code(snippets_.claudeCommand), copyButton("claude", snippets_.claudeCommand));
  QPushButton* cursor = addButton("Cursor");
  // The link is read from snippets_ at the click, while the code labels and copy buttons keep the
  // text they were built with. If snippets_ were ever recomputed, those rows would have to be
  // rebuilt too.
  connect(cursor, &QPushButton::clicked, this, [this] { openLink(snippets_.cursorLink); });
  clientRow(programMark("▲", QColor(0x14, 0x14, 0x18)), "Cursor", qs(t("dialog.agent.oneClick", {})), nullptr, cursor);
  QPushButton* vscode = addButton("VS Code");
  connect(vscode, &QPushButton::clicked, this, [this] { openLink(snippets_.vscodeLink); });
  clientRow(nullptr, "VS Code", qs(t("dialog.agent.oneClick", {})), nullptr, vscode);
  QPushButton* desktop = addButton("Claude Desktop");
  // Installing goes through the host's invoker, so the button is disabled where there is none.
  desktop->setEnabled(inShell());
  connect(desktop, &QPushButton::clicked, this, [this] { installBundle(); });
  clientRow(claudeMark(), "Claude Desktop", qs(t("dialog.agent.mcpbHint", {})), nullptr, desktop);
  installFailure_ = warning({});
  installFailure_->setObjectName("installFailure");
  // An explicitly hidden child stays hidden when the page is shown; installBundle shows it after a
  // failure.
  installFailure_->hide();
  column->addWidget(installFailure_);
  clientRow(nullptr, qs(t("dialog.agent.otherClients", {})), {}, code(snippets_.address), copyButton("url", snippets_.address));
  column->addWidget(settingsNote(qs(t("dialog.agent.note", {})), page));

  column->addWidget(settingsSection(qs(t("settings.agent.examplesTitle", {})), page));
  column->addWidget(settingsNote(qs(t("settings.agent.examplesIntro", {})), page));
  static constexpr const char* kExamples[] = {"settings.agent.ex1", "settings.agent.ex2", "settings.agent.ex3",
                                              "settings.agent.ex4", "settings.agent.ex5", "settings.agent.ex6"};
  // The count must match kExamples. Copy keys count from 0 and text keys from 1: i = 0 shows
  // "settings.agent.ex1" under the key "ex0".
  for (int i = 0; i < 6; ++i) {
    const std::string example = t(kExamples[i], {});
    auto* line = new QHBoxLayout;
    auto* label = new QLabel(qs(example));
    label->setWordWrap(true);
    line->addWidget(label, 1);
    line->addWidget(copyButton("ex" + std::to_string(i), example), 0, Qt::AlignTop);
    column->addLayout(line);
  }
}

// The key ties the button to the copy mark and must be unique on the page, or two buttons would
// show "copied" together. The text is held by the click handler, so the caller's string may go
// away.
QPushButton* AgentSettingsPage::copyButton(const std::string& key, std::string text) {
  auto* button = new QPushButton(qs(args_.text("dialog.agent.copy", {})));
  button->setObjectName(qs("copy-" + key));
  connect(button, &QPushButton::clicked, this, [this, key, text = std::move(text)] {
    // The mark only after the text is really on the clipboard.
    if (args_.copyText && args_.copyText(text)) mark_->copied(key);
  });
  copyButtons_.emplace_back(key, button);
  return button;
}

void AgentSettingsPage::refresh() {
  // Only the JSON value true switches the panel on; a string "true" or a number 1 counts as off.
  const bool on = args_.settings.get("agent.enabled") == Json(true);
  if (enable_) enable_->setChecked(on);
  for (Engine& engine : engines_) {
    engine.mark->setEnabled(on);  // a disabled label paints its picture dimmed
    engine.name->setEnabled(on);
    engine.pathLabel->setEnabled(on);
    engine.path->setEnabled(on);
    const QString value = qs(settingText(args_.settings, engine.key));
    // Setting the text moves the cursor to the end and clears the undo history, so a field that
    // already shows the value is left alone. This matters while the user types, since each
    // keystroke is stored and may lead back here.
    if (engine.path->text() != value) engine.path->setText(value);
  }
  // The probe gets the switch and both paths together. The status lines then show what it reports
  // now, and its callback refreshes them again when that changes.
  probe_->update({on, settingText(args_.settings, "agent.cliPath"), settingText(args_.settings, "agent.codexPath")});
  refreshStatus();
}

// Runs from refresh and from the probe's callback, so it reads the switch afresh. Texts and
// colours are set even while the labels are hidden.
void AgentSettingsPage::refreshStatus() {
  const bool shown = inShell() && args_.settings.get("agent.enabled") == Json(true);
  for (Engine& engine : engines_) {
    const AgentStatusLine line = agentStatusLine(probe_->report(), engine.id, args_.text);
    engine.status->setText(qs(line.text));
    useTextColor(engine.status, line.up ? kUp : kErrorText);
    engine.status->setVisible(shown);
  }
}

void AgentSettingsPage::refreshCopyMarks() {
  const auto& shown = mark_->shown();
  // Every button is set again, not just the one copied: after "claude" and then "url", the first
  // goes back to its plain text.
  for (auto& [key, button] : copyButtons_)
    if (button) button->setText(qs(args_.text(shown == key ? "dialog.agent.copied" : "dialog.agent.copy", {})));
}

// The host takes precedence; openUrl is used only outside the shell, and with neither the click
// does nothing.
void AgentSettingsPage::openLink(const std::string& url) {
  if (inShell()) {
    args_.host.invoke("open_deeplink", Json{{"url", url}});  // a failure shows nothing
  } else if (args_.openUrl) {
    args_.openUrl(url);
  }
}

void AgentSettingsPage::installBundle() {
  // An earlier failure is cleared first, so a retry that succeeds leaves no old message behind.
  // Success itself shows nothing here.
  installFailure_->hide();
  if (!inShell()) return;
  const CommandReply reply = args_.host.invoke("install_mcpb", Json::object());
  if (reply.ok) return;
  installFailure_->setText(qs(args_.text("dialog.agent.mcpbFailed", {reply.error})));
  installFailure_->show();
}

}  // namespace dad
