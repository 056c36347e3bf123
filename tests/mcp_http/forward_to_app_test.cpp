/*
 * Checks the way of a request from a server to the editor and back. forwardToApp takes the next
 * id, parks a slot in the app's bridge state and emits an `mcp:request` event; it then waits until
 * `mcp_respond` brings an answer for that id, the slot is dropped or the deadline passes. The
 * waits run as coroutines on the app's task pool while the test thread holds futures and plays the
 * editor through FakeApp. The last test covers parseAppAnswer, which judges an answer's content.
 */
#include "src/bridge/forward_to_app.h"

#include <gtest/gtest.h>

#include <future>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>

#include "editor/core/command_reply.h"
#include "editor/core/values/json_text.h"
#include "src/bridge/answer_slots.h"
#include "src/bridge/app_answer.h"
#include "src/lib/task_context.h"
#include "tests/mcp_http/host_fixture.h"

namespace dad::host {
namespace {

using namespace std::chrono_literals;
using testing::FakeApp;

std::future<Json> forward(AppState& app, std::string method, Json params = Json::object()) {
  namespace asio = boost::asio;
  // A strand for each call keeps the steps of one request in order, yet lets two requests run in
  // parallel on the pool.
  auto strand = asio::make_strand(taskContext(app.tasks));
  return asio::co_spawn(strand, forwardToApp(app, std::move(method), std::move(params)), asio::use_future);
}

std::string text(const Json& j) { return jsonText(j); }

TEST(ForwardToApp, NumbersRequestsFromOneAndAnnouncesEach) {
  auto app = testing::makeApp();
  FakeApp fake(*app, [](const Json&) { return Json{{"ok", true}}; });
  // Waiting for this answer before the next call makes the ids certain: 1 for listTools, 2 for
  // callTool.
  EXPECT_EQ(text(forward(*app, "listTools").get()), R"({"ok":true})");
  EXPECT_EQ(text(forward(*app, "callTool", {{"args", {{"b", 1}}}, {"name", "quv_undo"}}).get()), R"({"ok":true})");
  auto events = fake.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "mcp:request");
  EXPECT_EQ(text(events[0].payload), R"({"id":1,"method":"listTools","params":{}})");
  EXPECT_EQ(text(events[1].payload), R"({"id":2,"method":"callTool","params":{"args":{"b":1},"name":"quv_undo"}})");
  EXPECT_EQ(pendingAnswerCount(app->bridge), 0u);
}

TEST(ForwardToApp, HandsOverWhateverTheEditorAnswers) {
  auto app = testing::makeApp();
  // An array has no ok field and still comes back unchanged: forwarding does not judge the answer.
  FakeApp fake(*app, [](const Json&) { return Json::array({1, "x"}); });
  EXPECT_EQ(text(forward(*app, "describe").get()), R"([1,"x"])");
}

TEST(ForwardToApp, AnswersInAnyOrderReachTheirOwnRequests) {
  auto app = testing::makeApp();
  // Without a tool the fake records events and answers none, which leaves the order of answers to
  // the test.
  FakeApp fake(*app);
  auto first = forward(*app, "a");
  auto second = forward(*app, "b");
  ASSERT_TRUE(fake.waitForEvents(2));
  EXPECT_EQ(pendingAnswerCount(app->bridge), 2u);
  // b is answered while the slot of a is still parked; matching by arrival instead of by id could
  // give a the wrong answer.
  for (const auto& e : fake.events()) {
    if (e.payload["method"] == "b") fake.respond(e.payload["id"], "for b");
  }
  EXPECT_EQ(second.get(), "for b");
  for (const auto& e : fake.events()) {
    if (e.payload["method"] == "a") fake.respond(e.payload["id"], "for a");
  }
  EXPECT_EQ(first.get(), "for a");
  EXPECT_EQ(pendingAnswerCount(app->bridge), 0u);
}

TEST(ForwardToApp, GivesUpAfterTheWaitAndDiscardsALateAnswer) {
  EXPECT_EQ(BridgeState{}.answerWait, 30s);
  auto app = testing::makeApp();
  app->bridge.answerWait = 50ms;
  FakeApp fake(*app);
  // The delimiter j is needed because the text itself contains a closing parenthesis followed by a
  // quote, which would end a plain raw string.
  EXPECT_EQ(text(forward(*app, "describe").get()),
            R"j({"error":"the Dad Oderov window did not answer (is it open?)","ok":false})j");
  EXPECT_EQ(pendingAnswerCount(app->bridge), 0u);
  // The late answer finds nothing; the command answers null all the same.
  auto reply = invokeCommandNow(*app, "mcp_respond", Json{{"id", 1}, {"response", {{"ok", true}}}});
  EXPECT_TRUE(reply.ok);
  EXPECT_TRUE(reply.value.is_null());
}

// Past the deadline, a request the editor had not begun may no longer begin, so it
// never lands after its caller was told it failed; one it had begun is answered with
// its result, however long it took.
TEST(ForwardToApp, TheDeadlineDropsOnlyRequestsTheEditorHadNotBegun) {
  auto app = testing::makeApp();
  app->bridge.answerWait = 50ms;
  FakeApp fake(*app);
  auto begun = forward(*app, "applyOps");
  auto queued = forward(*app, "addLayer");
  ASSERT_TRUE(fake.waitForEvents(2));
  // The two requests run on the pool at once, so either may have taken the first id.
  const auto idOf = [&](const char* method) {
    for (const auto& e : fake.events())
      if (e.payload["method"] == method) return e.payload["id"].get<std::uint64_t>();
    // Ids start at 1, so 0 stands for not found.
    return std::uint64_t{0};
  };
  const std::uint64_t begunId = idOf("applyOps");
  const std::uint64_t queuedId = idOf("addLayer");
  const auto begin = [&](std::uint64_t id) { return invokeCommandNow(*app, "mcp_begin", Json{{"id", id}}); };
  // This has to arrive within the 50 ms wait; from then on the deadline no longer ends the
  // request.
  EXPECT_EQ(begin(begunId).value, true);
  // The bounded wait turns a deadline that never fires into a failed test instead of a hang.
  ASSERT_EQ(queued.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(queued.get()["error"], kNoAnswer);
  EXPECT_EQ(begin(queuedId).value, false);
  EXPECT_EQ(begun.wait_for(200ms), std::future_status::timeout);  // long past the deadline
  fake.respond(begunId, "done");
  EXPECT_EQ(begun.get(), "done");
  EXPECT_EQ(begin(begunId).value, false);  // answered
  EXPECT_EQ(begin(99).value, false);  // never issued
  EXPECT_EQ(pendingAnswerCount(app->bridge), 0u);
}

// An answer handed over while its server's pool is stopping never runs its delivery
// there; the answers of every other pool still reach their waiters.
TEST(ForwardToApp, AStoppedPoolHoldsBackNoOtherPoolsAnswers) {
  auto stopping = testing::makeApp();
  FakeApp stoppingFake(*stopping);
  auto stranded = forward(*stopping, "applyOps");
  ASSERT_TRUE(stoppingFake.waitForEvents(1));
  // The pool stops before the answer is handed over, so the waiting coroutine cannot resume. Its
  // future is never read, as a get could block for good; dropping it does not block, unlike one
  // from std::async.
  taskContext(stopping->tasks).stop();
  stoppingFake.respond(1, "too late to deliver");

  auto app = testing::makeApp();
  FakeApp fake(*app);
  auto waiting = forward(*app, "describe");
  ASSERT_TRUE(fake.waitForEvents(1));
  fake.respond(1, "answer");
  ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(waiting.get(), "answer");
}

TEST(ForwardToApp, AFailedEmissionAnswersAtOnceAndParksNothing) {
  auto app = testing::makeApp();
  // No FakeApp exists yet, so no sink is attached and the emission fails. answerWait is still 30 s
  // here, so an answer must not depend on the deadline.
  EXPECT_EQ(text(forward(*app, "describe").get()), R"({"error":"emit failed: no window is attached","ok":false})");
  FakeApp fake(*app);
  fake.failEmission("the window is closing");
  EXPECT_EQ(text(forward(*app, "describe").get()), R"({"error":"emit failed: the window is closing","ok":false})");
  EXPECT_EQ(pendingAnswerCount(app->bridge), 0u);
  // The fake's sink returns the failure before it records anything, so no event shows up.
  EXPECT_TRUE(fake.events().empty());
  // Both requests took an id.
  EXPECT_EQ(app->bridge.nextRequestId.load(), 3u);
}

TEST(ForwardToApp, RespondingToUnknownOrAnsweredIdsChangesNothing) {
  auto app = testing::makeApp();
  FakeApp fake(*app);
  auto waiting = forward(*app, "a");
  ASSERT_TRUE(fake.waitForEvents(1));
  // 0 lies below the first id, 2 is the next one to be issued and 99 is far ahead; none has a
  // slot, so request 1 goes on waiting.
  for (std::uint64_t id : {0ull, 2ull, 99ull}) fake.respond(id, "stray");
  EXPECT_EQ(pendingAnswerCount(app->bridge), 1u);
  fake.respond(1, "answer");
  // The first answer used up the slot, so this one finds none and cannot replace it.
  fake.respond(1, "second answer");
  EXPECT_EQ(waiting.get(), "answer");
}

TEST(ForwardToApp, ADroppedSlotEndsTheWaitWithoutAnAnswer) {
  auto app = testing::makeApp();
  FakeApp fake(*app);
  auto waiting = forward(*app, "a");
  ASSERT_TRUE(fake.waitForEvents(1));
  {
    // The lock is needed because the pool's threads work on the same slots. Clearing them destroys
    // the parked slot, which wakes its waiter with the no-answer error.
    std::lock_guard guard(app->bridge.lock);
    app->bridge.pendingAnswers.clear();
  }
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);  // long before 30 s
  EXPECT_EQ(waiting.get()["error"], kNoAnswer);
}

TEST(ParseAppAnswer, OnlyTheBooleanTrueSucceeds) {
  struct Case {
    const char* answer;
    const char* result;  // the result's text, or null for a failure
    const char* error;
  };
  // With ok true a missing result reads as null and an error beside it is ignored. Otherwise a
  // string in error becomes the message, even an empty one, and anything else gives the fixed
  // text.
  const Case cases[] = {
      {R"({"ok":true})", "null", nullptr},
      {R"({"ok":true,"result":0})", "0", nullptr},
      {R"({"ok":true,"result":{"content":[]},"error":"x"})", R"({"content":[]})", nullptr},
      {R"({"ok":false,"error":""})", nullptr, ""},
      {R"({"error":"no ok"})", nullptr, "no ok"},
      {R"({"ok":false,"error":5})", nullptr, "malformed response from the app"},
      {R"({"ok":"true","result":1})", nullptr, "malformed response from the app"},
      {R"({"ok":1,"result":1})", nullptr, "malformed response from the app"},
      {R"({"result":1})", nullptr, "malformed response from the app"},
      {R"([])", nullptr, "malformed response from the app"},
      {R"(3)", nullptr, "malformed response from the app"},
      {R"("ok")", nullptr, "malformed response from the app"},
      {R"(null)", nullptr, "malformed response from the app"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    auto read = parseAppAnswer(Json::parse(c.answer));
    // A null pointer marks a row that must fail; the string "null" in the first row is a success
    // whose result is JSON null.
    if (c.result) {
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(jsonText(*read), c.result);
    } else {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace dad::host
