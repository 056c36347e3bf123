#include "src/bridge/forward_to_app.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <nlohmann/json.hpp>

#include "src/bridge/app_answer.h"

namespace dad::host {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

// One value reaches the waiter: the answer, or nothing when the deadline passed or the
// slot was dropped. The channel is safe to send into from any thread, so neither the
// GUI thread nor the timer touches anything else of the waiter's.
using AnswerChannel = asio::experimental::concurrent_channel<void(error_code, std::optional<Json>)>;

struct AnswerWait {
  explicit AnswerWait(const asio::any_io_executor& ex) : executor(ex), channel(ex, 1), timer(ex) {}
  asio::any_io_executor executor;
  AnswerChannel channel;
  asio::steady_timer timer;  // only the waiting coroutine starts and cancels it
};

// Answers on their way from the interface thread to their waiters. Waking a server
// thread costs the interface thread a system call and often its time slice, so it
// wakes one thread for all the answers that gather before that thread runs, and the
// waiters are woken from there. A batch belongs to one execution context and is owned
// by the delivery posted there: a context that stops before running it holds back its
// own waiters only, and one destroyed meanwhile frees the batch with its handlers.
struct Batch {
  std::vector<std::pair<std::shared_ptr<AnswerWait>, Json>> answers;
};

struct Outbox {
  std::mutex lock;
  // The batch each context's posted delivery will take, while it has not run yet.
  std::vector<std::pair<const asio::execution_context*, std::weak_ptr<Batch>>> open;
};

Outbox& outbox() {
  static Outbox box;
  return box;
}

const asio::execution_context* contextOf(const asio::any_io_executor& ex) {
  return &asio::query(ex, asio::execution::context);
}

void deliver(const std::shared_ptr<Batch>& batch) {
  std::vector<std::pair<std::shared_ptr<AnswerWait>, Json>> now;
  {
    Outbox& box = outbox();
    std::lock_guard guard(box.lock);
    std::erase_if(box.open, [&](const auto& entry) { return entry.second.lock() == batch; });
    now.swap(batch->answers);
  }
  // A waiter that has given up meanwhile finds its channel full and the value is dropped.
  for (auto& [wait, answer] : now) wait->channel.try_send(error_code{}, std::optional<Json>(std::move(answer)));
}

// Adds the answer to its context's open batch, posting a delivery when there is none.
void enqueue(const std::shared_ptr<AnswerWait>& wait, Json answer) {
  Outbox& box = outbox();
  const asio::execution_context* context = contextOf(wait->executor);
  std::lock_guard guard(box.lock);
  std::erase_if(box.open, [](const auto& entry) { return entry.second.expired(); });
  const auto it = std::find_if(box.open.begin(), box.open.end(), [&](const auto& e) { return e.first == context; });
  if (it != box.open.end())
    if (const std::shared_ptr<Batch> open = it->second.lock()) {
      open->answers.emplace_back(wait, std::move(answer));
      return;
    }
  if (it != box.open.end()) box.open.erase(it);
  auto batch = std::make_shared<Batch>();
  batch->answers.emplace_back(wait, std::move(answer));
  box.open.emplace_back(context, batch);
  asio::post(wait->executor, [batch] { deliver(batch); });
}

// The slot's sending end. A slot dropped unsent wakes its waiter without an answer.
struct SlotSender {
  std::shared_ptr<AnswerWait> wait;
  bool sent = false;  // the slot is called at most once, by whoever removed it

  ~SlotSender() {
    if (!sent) wait->channel.try_send(error_code{}, std::nullopt);
  }
  void send(Json answer) {
    sent = true;
    enqueue(wait, std::move(answer));
  }
};

void park(BridgeState& bridge, std::uint64_t id, const std::shared_ptr<AnswerWait>& wait) {
  auto sender = std::make_shared<SlotSender>();
  sender->wait = wait;
  std::lock_guard guard(bridge.lock);
  bridge.pendingAnswers[id] = {[sender](Json answer) { sender->send(std::move(answer)); }, false};
}

// At the deadline: a request the editor has not begun is given up (its dropped slot
// wakes the waiter with nothing), one it has begun is waited for to the end.
void giveUpUnlessBegun(BridgeState& bridge, std::uint64_t id) {
  AnswerSlot dropped;
  std::lock_guard guard(bridge.lock);
  auto it = bridge.pendingAnswers.find(id);
  if (it == bridge.pendingAnswers.end() || it->second.begun) return;
  dropped = std::move(it->second.slot);
  bridge.pendingAnswers.erase(it);
}

// The entry never outlives its waiter: removed when the wait ends, however it ends
// (the deadline, a failed emission, or the coroutine destroyed at shutdown).
struct ParkedEntry {
  BridgeState& bridge;
  std::uint64_t id;
  ~ParkedEntry() {
    AnswerSlot dropped;
    std::lock_guard guard(bridge.lock);
    auto it = bridge.pendingAnswers.find(id);
    if (it == bridge.pendingAnswers.end()) return;
    dropped = std::move(it->second.slot);
    bridge.pendingAnswers.erase(it);
  }
};

Json requestEvent(std::uint64_t id, std::string method, Json params) {
  Json event = Json::object();
  event["id"] = id;
  event["method"] = std::move(method);
  event["params"] = std::move(params);
  return event;
}

}  // namespace

asio::awaitable<Json> forwardToApp(AppState& app, std::string method, Json params) {
  BridgeState& bridge = app.bridge;
  const std::uint64_t id = bridge.nextRequestId.fetch_add(1, std::memory_order_seq_cst);
  auto wait = std::make_shared<AnswerWait>(co_await asio::this_coro::executor);
  park(bridge, id, wait);
  ParkedEntry entry{bridge, id};

  // The slot is parked before the event goes out, so an answer may arrive at once.
  if (auto failure = emitEvent(app.events, "mcp:request", requestEvent(id, std::move(method), std::move(params))))
    co_return failedAnswer("emit failed: " + *failure);

  wait->timer.expires_after(bridge.answerWait);
  wait->timer.async_wait([wait, &bridge, id](error_code ec) {
    if (!ec) giveUpUnlessBegun(bridge, id);
  });
  auto [ec, answer] = co_await wait->channel.async_receive(asio::as_tuple(asio::use_awaitable));
  wait->timer.cancel();
  if (!ec && answer) co_return std::move(*answer);
  co_return failedAnswer(kNoAnswer);
}

}  // namespace dad::host
