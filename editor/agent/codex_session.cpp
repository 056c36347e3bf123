/*
 * Runs the Codex protocol as a state machine whose steps take a session and return it with the
 * lines to send. A plain start goes from initialize to thread/start; an eager one lists the models
 * first and then idles until a message needs a thread. Messages that come before the thread is
 * ready wait in a queue, which the thread/start answer empties in order. Each request is recorded
 * as pending under its id, and that record alone tells what a response answers. Notifications need
 * no such record and edit the conversation directly.
 */
#include "editor/agent/codex_session.h"

#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/agent/codex_lines.h"
#include "editor/agent/json_line.h"
#include "editor/agent/model_labels.h"
#include "editor/agent/tool_input_preview.h"
#include "editor/core/values/js_value.h"
#include "editor/core/values/number_text.h"

namespace dad {

namespace {

// ---- reading the program's messages ---------------------------------------------

const Json* at(const Json* v, const char* key) { return v != nullptr ? jsonMember(*v, key) : nullptr; }

// Null when `v` is null, the member is missing or it is not a string, so lookups can be chained
// through missing parents. The pointer refers into the message and must not outlive it.
const std::string* textAt(const Json* v, const char* key) {
  const Json* m = at(v, key);
  return m != nullptr && m->is_string() ? &m->get_ref<const std::string&>() : nullptr;
}

std::optional<std::string> optionalText(const std::string* text) {
  return text != nullptr ? std::optional(*text) : std::nullopt;
}

// Number(value), as the response ids are compared.
double jsNumber(const Json& v) {
  // Follows JavaScript's conversion: true becomes 1, null becomes 0, and an object becomes NaN,
  // which `responseId` then rejects.
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_null()) return 0;
  if (v.is_string()) return numberFromText(v.get_ref<const std::string&>());
  if (v.is_array()) return numberFromText(jsPlainText(&v));
  return std::numeric_limits<double>::quiet_NaN();
}

// Gives an id only for whole numbers that fit: 7.0 becomes 7, while 2.5, NaN and infinity give
// nothing. The checks come before the cast because casting a double that is out of range is
// undefined.
std::optional<std::int64_t> responseId(const Json& id) {
  const double n = jsNumber(id);
  // 2^63 itself is out of range; every double below it converts exactly.
  if (!std::isfinite(n) || n != std::floor(n) || std::fabs(n) >= 9223372036854775808.0) return std::nullopt;
  return static_cast<std::int64_t>(n);
}

// ---- writing requests ------------------------------------------------------------

void request(CodexStep& step, CodexRequestKind kind, std::string_view method, Json params) {
  // Takes the next id and records the kind under it in the same step as the line is queued. With
  // `nextId` at 5, the line carries 5, `pending[5]` holds the kind and the next request gets 6. A
  // line written without this record would have its response ignored.
  const std::int64_t id = step.session.nextId++;
  step.session.pending[id] = kind;
  step.lines.push_back(codexRequestLine(id, method, std::move(params)));
}

void initialize(CodexStep& step, std::string_view clientVersion) {
  Json clientInfo = Json::object();
  clientInfo["name"] = "dadoderov";
  clientInfo["title"] = "Dad Oderov";
  clientInfo["version"] = std::string(clientVersion);
  Json params = Json::object();
  params["clientInfo"] = std::move(clientInfo);
  request(step, CodexRequestKind::Initialize, "initialize", std::move(params));
}

// Called once for each page; a null cursor asks for the first. The phase stays ListingModels until
// `endModelList` moves it on.
void listModels(CodexStep& step, const std::string* cursor) {
  Json params = Json::object();
  if (cursor != nullptr) params["cursor"] = *cursor;
  step.session.phase = CodexPhase::ListingModels;
  request(step, CodexRequestKind::ModelList, "model/list", std::move(params));
}

// Sends only the request. The queued messages stay where they are until the answer brings the
// thread id their turns have to name.
void startThread(CodexStep& step) {
  CodexSession& s = step.session;
  Json params = Json::object();
  params["ephemeral"] = true;
  params["sandbox"] = "read-only";
  params["approvalPolicy"] = "untrusted";
  // Else the thread's workspace is wherever the server thinks it runs.
  if (s.folder) params["cwd"] = *s.folder;
  params["developerInstructions"] = agentInstructions(s.documentId);
  if (s.model) params["model"] = *s.model;
  s.phase = CodexPhase::StartingThread;
  request(step, CodexRequestKind::ThreadStart, "thread/start", std::move(params));
}

// Neither the phase nor `running` is set here; the program's turn/started notification sets
// `running`.
void startTurn(CodexStep& step, const QueuedMessage& message) {
  const CodexSession& s = step.session;
  Json params = Json::object();
  params["threadId"] = s.threadId ? Json(*s.threadId) : Json(nullptr);
  params["input"] = codexTurnInput(message.text, message.attachments);
  if (s.effort) params["effort"] = *s.effort;
  request(step, CodexRequestKind::TurnStart, "turn/start", std::move(params));
}

// After the last model page, or a failed one: the thread when messages wait for it.
void endModelList(CodexStep& step) {
  // An empty queue means nobody has written yet, so no thread is started. The first message then
  // finds the phase Idle and starts it.
  if (step.session.queue.empty()) {
    step.session.phase = CodexPhase::Idle;
  } else {
    startThread(step);
  }
}

// ---- folding notifications -------------------------------------------------------

template <class Item>
Item* findItem(Conversation& conv, auto matches) {
  // Returns the first match. The edit is noted at lookup, so this is meant for callers that go on
  // to change the item, not for plain reads.
  for (ConversationItem& item : conv.items) {
    auto* typed = std::get_if<Item>(&item);
    if (typed != nullptr && matches(*typed)) {
      noteItemEdit(conv, item);  // the finder's caller edits it
      return typed;
    }
  }
  return nullptr;
}

AssistantItem* assistantWithId(Conversation& conv, const std::string& id) {
  return findItem<AssistantItem>(conv, [&](const AssistantItem& a) { return a.id == id; });
}

// A started item with empty text does not wipe what deltas have already built up, while a
// completed item always has the last word. After the deltas "Hel" and "lo", a completed "Hello"
// replaces the text, so it is not shown twice.
void applyAgentMessage(Conversation& conv, const std::string& id, const Json& item, bool completed) {
  const std::string* textMember = textAt(&item, "text");
  const std::string text = textMember != nullptr ? *textMember : std::string();
  AssistantItem* existing = assistantWithId(conv, id);
  if (existing == nullptr) {
    conv.items.emplace_back(AssistantItem{id, text});
  } else if (completed || !text.empty()) {
    existing->text = text;
  }
}

void applyToolCall(Conversation& conv, const std::string& id, const Json& item, bool completed) {
  const std::string* serverText = textAt(&item, "server");
  const std::string* toolText = textAt(&item, "tool");
  const std::string server = serverText != nullptr ? *serverText : std::string();
  const std::string tool = toolText != nullptr ? *toolText : std::string();
  const std::string* status = textAt(&item, "status");
  // Tools of the editor's own server, or of an unnamed one, show the bare tool name; a server
  // "files" with the tool "read" shows "files/read". The status text matters only once the item is
  // completed: "failed" gives Error, and anything else, even a missing status, gives Ok.
  ToolCall call{id,
                server.empty() || isOwnMcpServer(server) ? tool : server + "/" + tool,
                toolInputPreview(at(&item, "arguments")),
                !completed                                   ? ToolStatus::Running
                : status != nullptr && *status == "failed" ? ToolStatus::Error
                                                             : ToolStatus::Ok,
                optionalText(textAt(at(&item, "error"), "message"))};
  ToolItem* existing = findItem<ToolItem>(conv, [&](const ToolItem& t) { return t.call.id == id; });
  // The completed item replaces the whole call, including the input preview. A completion whose
  // start was never seen is added as a new item.
  if (existing != nullptr) {
    existing->call = std::move(call);
  } else {
    conv.items.emplace_back(ToolItem{std::move(call)});
  }
}

// Items without an id or a type are ignored, as are types other than the two below.
void applyCodexItem(Conversation& conv, const Json* item, bool completed) {
  const std::string* id = textAt(item, "id");
  const std::string* type = textAt(item, "type");
  if (id == nullptr || type == nullptr) return;
  if (*type == "agentMessage") applyAgentMessage(conv, *id, *item, completed);
  if (*type == "mcpToolCall") applyToolCall(conv, *id, *item, completed);
}

void turnStarted(CodexSession& s, const Json* params) {
  // Without an id the earlier `turnId` stays, but the turn still counts as running.
  if (const std::string* id = textAt(at(params, "turn"), "id")) s.turnId = *id;
  s.conv.running = true;
}

void itemStarted(CodexSession& s, const Json* params) { applyCodexItem(s.conv, at(params, "item"), false); }
void itemCompleted(CodexSession& s, const Json* params) { applyCodexItem(s.conv, at(params, "item"), true); }

void agentMessageDelta(CodexSession& s, const Json* params) {
  const std::string* itemId = textAt(params, "itemId");
  const std::string* delta = textAt(params, "delta");
  if (itemId == nullptr || delta == nullptr || delta->empty()) return;
  // A delta may come before its item/started; it then creates the item, and later ones extend it.
  if (AssistantItem* existing = assistantWithId(s.conv, *itemId)) {
    existing->text += *delta;
  } else {
    s.conv.items.emplace_back(AssistantItem{*itemId, *delta});
  }
}

void turnCompleted(CodexSession& s, const Json* params) {
  const Json* turn = at(params, "turn");
  const std::string* status = textAt(turn, "status");
  const std::string* message = textAt(at(turn, "error"), "message");
  // A failure adds a notice only when it has a message. The turn is closed below whatever its
  // status was.
  if (status != nullptr && *status == "failed" && message != nullptr) s.conv.items.emplace_back(NoticeItem{*message});
  // With no turn id left, `codexInterrupt` sends no request for a turn that is over.
  s.turnId.reset();
  s.conv.running = false;
}

// Adds the notice only. The turn goes on running until turn/completed or another step ends it.
void errorNotification(CodexSession& s, const Json* params) {
  if (const std::string* message = textAt(at(params, "error"), "message")) {
    s.conv.items.emplace_back(NoticeItem{*message});
  }
}

struct NotificationFold {
  std::string_view method;
  void (*fold)(CodexSession&, const Json* params);
};

constexpr NotificationFold kNotifications[] = {
    {"turn/started", turnStarted},
    {"item/started", itemStarted},
    {"item/completed", itemCompleted},
    {"item/agentMessage/delta", agentMessageDelta},
    {"turn/completed", turnCompleted},
    {"error", errorNotification},
};

// Methods that are not in the table leave the session as it was.
void applyNotification(CodexSession& s, std::string_view method, const Json* params) {
  for (const NotificationFold& n : kNotifications) {
    if (n.method == method) n.fold(s, params);
  }
}

// ---- folding responses -----------------------------------------------------------

std::vector<std::string> effortNames(const Json* supported) {
  std::vector<std::string> efforts;
  if (supported == nullptr || !supported->is_array()) return efforts;
  for (const Json& e : *supported) {
    if (const std::string* name = textAt(&e, "reasoningEffort")) efforts.push_back(*name);
  }
  return efforts;
}

// Gives nothing for a model without an id or one marked hidden with a JSON true. A missing or
// empty display name falls back to the id, so the list has a label for it.
std::optional<CodexModel> readModel(const Json& m) {
  const std::string* id = textAt(&m, "id");
  const Json* hidden = at(&m, "hidden");
  if (id == nullptr || (hidden != nullptr && *hidden == true)) return std::nullopt;
  const std::string* displayName = textAt(&m, "displayName");
  const std::string* description = textAt(&m, "description");
  const Json* isDefault = at(&m, "isDefault");
  return CodexModel{*id,
                    displayName != nullptr && !displayName->empty() ? *displayName : *id,
                    description != nullptr ? *description : std::string(),
                    isDefault != nullptr && *isDefault == true,
                    optionalText(textAt(&m, "defaultReasoningEffort")),
                    effortNames(at(&m, "supportedReasoningEfforts"))};
}

void modelListAnswered(CodexStep& step, const Json& result) {
  // Starts from the models of earlier pages, so the list grows page by page: 20 models and then 5
  // give 25. This is why an eager start clears the old list first.
  std::vector<CodexModel> models = step.session.models.value_or(std::vector<CodexModel>{});
  const Json* data = at(&result, "data");
  if (data != nullptr && data->is_array()) {
    for (const Json& m : *data) {
      if (std::optional<CodexModel> model = readModel(m)) models.push_back(std::move(*model));
    }
  }
  // Stored after each page, so the models read so far are kept if a later page fails.
  step.session.models = std::move(models);
  const std::string* cursor = textAt(&result, "nextCursor");
  // A missing or empty cursor marks the last page.
  if (cursor != nullptr && !cursor->empty()) {
    listModels(step, cursor);
  } else {
    endModelList(step);
  }
}

void threadStartAnswered(CodexStep& step, const Json& result) {
  CodexSession& s = step.session;
  // Set before the loop below, because `startTurn` reads it from the session.
  s.threadId = optionalText(textAt(at(&result, "thread"), "id"));
  s.phase = CodexPhase::Ready;
  // The queue is emptied as it is taken, so a message is sent once. The turns go out in the order
  // the messages were written.
  const std::vector<QueuedMessage> queued = std::exchange(s.queue, {});
  for (const QueuedMessage& message : queued) startTurn(step, message);
}

void turnStartAnswered(CodexStep& step, const Json& result) {
  // The same id can also come with turn/started. Taking it here too lets an interrupt name the
  // turn whichever arrives first.
  if (const std::string* id = textAt(at(&result, "turn"), "id")) step.session.turnId = *id;
}

void requestFailed(CodexStep& step, CodexRequestKind kind, const Json& error) {
  // A failed model list is not shown to the user: models from earlier pages stay, and waiting
  // messages still get their thread.
  if (kind == CodexRequestKind::ModelList) {
    endModelList(step);
    return;
  }
  const std::string* message = textAt(&error, "message");
  Conversation& conv = step.session.conv;
  // For the other kinds the failure becomes a notice, with a general text if the error has none.
  // Waiting messages are dropped and the turn is marked as ended.
  conv.items.emplace_back(NoticeItem{message != nullptr ? *message : std::string("agent error")});
  conv.running = false;
  step.session.queue.clear();
}

void applyResponse(CodexStep& step, const Json& message) {
  // The dereference relies on the caller having checked that the message has an id. A response
  // whose id is unusable or not pending is ignored.
  const std::optional<std::int64_t> id = responseId(*at(&message, "id"));
  const auto found = id ? step.session.pending.find(*id) : step.session.pending.end();
  if (found == step.session.pending.end()) return;
  // Copied before the erase, which invalidates `found`. With the entry gone, a second response
  // under the same id is ignored.
  const CodexRequestKind kind = found->second;
  step.session.pending.erase(found);

  const Json* error = at(&message, "error");
  // An `error` member that is null counts as no error, so the result is used.
  if (error != nullptr && !error->is_null()) {
    requestFailed(step, kind, *error);
    return;
  }
  const Json* resultMember = at(&message, "result");
  // A missing result, or one that is not an object, is handled as an empty object. The session
  // still moves on, and the handlers just find their members missing.
  const Json result = resultMember != nullptr && resultMember->is_object() ? *resultMember : Json::object();
  switch (kind) {
    case CodexRequestKind::Initialize:
      // Goes out ahead of the model list or thread request, since lines are sent in the order they
      // are added.
      step.lines.push_back(codexNotificationLine("initialized", Json::object()));
      if (step.session.eager) {
        listModels(step, nullptr);
      } else {
        startThread(step);
      }
      break;
    case CodexRequestKind::ModelList: modelListAnswered(step, result); break;
    case CodexRequestKind::ThreadStart: threadStartAnswered(step, result); break;
    case CodexRequestKind::TurnStart: turnStartAnswered(step, result); break;
    case CodexRequestKind::Interrupt: break;
  }
}

}  // namespace

std::string_view codexPhaseName(CodexPhase phase) {
  switch (phase) {
    case CodexPhase::Boot: return "boot";
    case CodexPhase::Initializing: return "initializing";
    case CodexPhase::ListingModels: return "listingModels";
    case CodexPhase::Idle: return "idle";
    case CodexPhase::StartingThread: return "startingThread";
    case CodexPhase::Ready: return "ready";
  }
  // Reached only for a value outside the enumerators.
  return "boot";
}

CodexStep beginCodex(CodexSession s, std::optional<std::string> documentId, std::optional<std::string> model,
                     std::string_view clientVersion) {
  // Without a model in the call the session's earlier one is kept. This has to be settled before
  // the label below is made from it.
  if (!model) model = s.model;
  s.conv = markStarted(std::move(s.conv));
  s.conv.model = codexModelLabel(s.models, model);
  s.phase = CodexPhase::Initializing;
  s.documentId = std::move(documentId);
  s.model = std::move(model);
  // Sends the initialize answer straight to thread/start. The queue is left alone, so messages
  // added while initializing go out once the thread exists.
  s.eager = false;
  CodexStep step{std::move(s), {}};
  initialize(step, clientVersion);
  return step;
}

CodexStep beginCodexEager(CodexSession s, std::optional<std::string> documentId, std::string_view clientVersion) {
  s.conv = markStarted(std::move(s.conv));
  s.phase = CodexPhase::Initializing;
  s.documentId = std::move(documentId);
  s.eager = true;
  // The pages are appended to this list, so a list left from an earlier run would show its models
  // twice.
  s.models.reset();
  CodexStep step{std::move(s), {}};
  initialize(step, clientVersion);
  return step;
}

CodexStep codexUserMessage(CodexSession s, std::string text, std::optional<CodexChoice> choice,
                           std::vector<ImageAttachment> attachments) {
  // Copies rather than moves, because the text and attachments are needed again for the queued
  // message below.
  s.conv = addUserItem(std::move(s.conv), text, attachments);
  // The model travels in thread/start, so a choice counts only until that request is made. Later
  // ones are ignored, the effort included, and the shown model and effort stay as they were.
  const bool threadUnderWay = s.phase == CodexPhase::Ready || s.phase == CodexPhase::StartingThread;
  if (!threadUnderWay && choice) {
    if (choice->model) s.model = choice->model;
    if (choice->effort) s.effort = choice->effort;
    s.conv.model = codexModelLabel(s.models, s.model);
    s.conv.effort = s.effort;
  }
  CodexStep step{std::move(s), {}};
  QueuedMessage message{std::move(text), std::move(attachments)};
  // Only a ready thread with an id takes the message at once. In every other case it joins the
  // queue.
  if (step.session.phase == CodexPhase::Ready && step.session.threadId) {
    startTurn(step, message);
    return step;
  }
  step.session.queue.push_back(std::move(message));
  // Idle means the models are listed and no request will start the thread by itself, so this
  // message has to. In the phases before it, the message waits for the answer already on its way.
  if (step.session.phase == CodexPhase::Idle) startThread(step);
  return step;
}

CodexStep codexInterrupt(CodexSession s) {
  // The conversation is updated at once, without waiting for the program's answer, and even when
  // there is no turn to name in a request.
  s.conv = stopRunning(std::move(s.conv));
  CodexStep step{std::move(s), {}};
  const CodexSession& session = step.session;
  if (session.threadId && session.turnId) {
    Json params = Json::object();
    params["threadId"] = *session.threadId;
    params["turnId"] = *session.turnId;
    request(step, CodexRequestKind::Interrupt, "turn/interrupt", std::move(params));
  }
  return step;
}

CodexSession codexExited(CodexSession s) {
  // Starting from a fresh session drops whatever belonged to the old process: pending ids, queued
  // messages, thread, turn, folder, model and effort. Only the conversation, the document id and
  // the model list carry over.
  CodexSession fresh;
  fresh.conv = conversationExited(std::move(s.conv));
  fresh.documentId = std::move(s.documentId);
  fresh.models = std::move(s.models);
  return fresh;
}

CodexSession codexFailed(CodexSession s, std::string text) {
  s.conv = addFailureNotice(std::move(s.conv), std::move(text));
  // Waiting messages are dropped, so a later thread start does not send them. The phase and the
  // pending requests are left as they are.
  s.queue.clear();
  return s;
}

CodexStep applyCodexLine(CodexSession s, std::string_view line) {
  CodexStep step{std::move(s), {}};
  const std::optional<Json> message = parseJsonObjectLine(line);
  if (!message) return step;
  const bool hasId = message->contains("id");
  const std::string* method = textAt(&*message, "method");
  // The two members decide the kind: an id with a method is a request from the program, a method
  // alone a notification, and an id with a result or error a response. The request test has to
  // come first, or such a message would be taken for a notification and never answered.
  if (hasId && method != nullptr) {
    step.lines.push_back(answerCodexServerRequest(*at(&*message, "id"), *method, at(&*message, "params")));
  } else if (method != nullptr) {
    applyNotification(step.session, *method, at(&*message, "params"));
  } else if (hasId && (message->contains("result") || message->contains("error"))) {
    applyResponse(step, *message);
  }
  return step;
}

}  // namespace dad
