/*
 * Covers release notes, the update dialog's views, the update flow and the license list. The
 * notes, view and license tests pass values to functions and compare what comes back. The flow
 * tests put UpdaterHost in place of the real host: it queues the flow's commands until the test
 * answers them and passes on download events, while SeenPhases collects the reported phases. A
 * full run goes in order: start, answer the check, install, emit events, answer the download,
 * restart and answer that.
 */
#include <deque>
#include <map>

#include <gtest/gtest.h>

#include "editor/core/command_reply.h"
#include "editor/core/update_service.h"
#include "editor/state/window/license_list_rules.h"
#include "editor/state/window/update_dialog_rules.h"
#include "editor/state/window/update_flow.h"

namespace dad {
namespace {

using Blocks = std::vector<NotesBlock>;

// Builds text blocks only; expected lists are written out in full.
Blocks paragraphs(std::initializer_list<const char*> texts) {
  Blocks out;
  for (const char* t : texts) out.push_back({false, t, {}});
  return out;
}

TEST(ReleaseNotes, TheReadersLanguageSectionElseTheOtherElseAll) {
  // The intro before the first language heading is left out once a section is found, and the
  // spaces after a heading do not stop it from matching.
  const std::string both = "Intro line\n## English\nFaster saves\n## 日本語  \n保存が速くなりました\n";
  EXPECT_EQ(releaseNotesBlocks(both, true), paragraphs({"保存が速くなりました"}));
  EXPECT_EQ(releaseNotesBlocks(both, false), paragraphs({"Faster saves"}));
  const std::string englishOnly = "## English\nFaster saves\n";
  EXPECT_EQ(releaseNotesBlocks(englishOnly, true), paragraphs({"Faster saves"}));
  // A later heading of the same title replaces the earlier section.
  EXPECT_EQ(releaseNotesBlocks("# English\nold\n# English\nnew\n", false), paragraphs({"new"}));
  // No language section: every line, headings too.
  EXPECT_EQ(releaseNotesBlocks("## Fixes\nOne\n", false), paragraphs({"## Fixes", "One"}));
  // Seven hashes or none before the space is no heading.
  EXPECT_EQ(releaseNotesBlocks("####### English\n#English\nx", false),
            paragraphs({"####### English", "#English", "x"}));
}

TEST(ReleaseNotes, ListsSeparatorsAndBlankLines) {
  // Lines of dashes and blank lines leave no block. Both bullet signs join one list, indented or
  // not, until another line ends it, and "-x" stays text because no space follows the dash.
  const Blocks blocks = releaseNotesBlocks("  First  \n\n---\n- a\n* b  \nbetween\n   - c\n-----\n-x\n", false);
  const Blocks expected = {
      {false, "First", {}}, {true, "", {"a", "b"}}, {false, "between", {}}, {true, "", {"c"}}, {false, "-x", {}}};
  EXPECT_EQ(blocks, expected);
  // A dropped line still ends the list.
  EXPECT_EQ(releaseNotesBlocks("- a\n\n- b", false), (Blocks{{true, "", {"a"}}, {true, "", {"b"}}}));
  EXPECT_TRUE(releaseNotesBlocks("", true).empty());
}

TEST(ReleaseNotes, ShownAsPlainTextWithoutControlCharacters) {
  // Only the control bytes are dealt with: escape and delete vanish, leaving "[31m" visible, and
  // the tab becomes a space. Angle brackets stay as they are, since the result is plain text.
  const Blocks blocks = {{false, "<b>x</b>\x1b[31m", {}}, {true, "", {"a\tb", "c"}}, {false, "end\x7f", {}}};
  EXPECT_EQ(notesText(blocks), "<b>x</b>[31m\n\n\u2022 a b\n\u2022 c\n\nend");
  EXPECT_EQ(notesText({}), "");
}

TEST(UpdateDialog, EachPhaseShowsItsTextAndButtons) {
  using B = UpdateButton;
  // The braces of a phase give its stage, version, notes and percentage in that order.
  struct Case {
    UpdatePhase phase;
    std::string body;
    bool warning;
    std::vector<UpdateButton> buttons;
  };
  const Case cases[] = {
      {{UpdateStage::Checking, {}, {}, {}}, "update.checking", false, {}},
      {{UpdateStage::UpToDate, {}, {}, {}}, "update.upToDate", false, {B::Close}},
      {{UpdateStage::Unreachable, {}, {}, {}}, "update.unreachable", true, {B::Close}},
      {{UpdateStage::NoService, {}, {}, {}}, "update.noService", true, {B::Close}},
      {{UpdateStage::Available, "0.20.0", "- x", {}}, "update.available", false, {B::Later, B::Install}},
      {{UpdateStage::Downloading, {}, {}, 40}, "update.downloading", false, {}},
      {{UpdateStage::Ready, {}, {}, {}}, "update.readyToRestart", false, {B::Restart}},
      {{UpdateStage::Failed, {}, {}, {}}, "update.failed", true, {B::Close}},
  };
  for (const Case& c : cases) {
    const UpdateView view = updateView(c.phase);
    EXPECT_EQ(view.bodyKey, c.body);
    EXPECT_EQ(view.warning, c.warning) << c.body;
    EXPECT_EQ(view.buttons, c.buttons) << c.body;
  }
  EXPECT_EQ(updateView({UpdateStage::Available, "0.20.0", "- x", {}}).bodyArgs, std::vector<std::string>{"0.20.0"});
  EXPECT_TRUE(updateView({UpdateStage::Available, "0.20.0", "- x", {}}).showNotes);
  // Notes made only of white space count as none.
  EXPECT_FALSE(updateView({UpdateStage::Available, "0.20.0", " \n\t ", {}}).showNotes);
  EXPECT_EQ(updateView({UpdateStage::Downloading, {}, {}, 40}).percent, 40);
}

TEST(UpdateDialog, PercentageRoundsHalvesUpAndNeedsATotal) {
  EXPECT_EQ(downloadPercent(0, 200), 0);
  EXPECT_EQ(downloadPercent(1, 200), 1);  // 0.5
  EXPECT_EQ(downloadPercent(1, 300), 0);  // 0.33
  // 66.67 rounds to 67.
  EXPECT_EQ(downloadPercent(2, 3), 67);
  EXPECT_EQ(downloadPercent(200, 200), 100);
  // Without a total there is no percentage at all, which also avoids dividing by zero.
  EXPECT_EQ(downloadPercent(500, 0), std::nullopt);
}

// A host that answers when the test says so, and an event the test emits.
struct UpdaterHost {
  // Commands wait here in the order they were made, each with its completion.
  std::deque<std::pair<std::string, std::function<void(CommandReply)>>> calls;
  // One listener per event name; registering a name again replaces the earlier one.
  std::map<std::string, EventListener> listeners;
  // The functions handed out capture this host, so it must outlive whatever calls them. The tests
  // declare it before the flow for that reason.
  HostServices services() {
    HostServices host;
    // Immediate calls succeed with no data and are not recorded.
    host.invoke = [](std::string_view, const Json&) { return CommandReply::success(); };
    host.invokeLater = [this](std::string_view name, Json, std::function<void(CommandReply)> done) {
      calls.emplace_back(std::string(name), std::move(done));
    };
    host.listen = [this](std::string_view name, EventListener listener) -> std::function<void()> {
      listeners[std::string(name)] = std::move(listener);
      // The returned function unsubscribes. It keeps its own copy of the name, because a
      // string_view may not outlast the call.
      return [this, key = std::string(name)] { listeners.erase(key); };
    };
    return host;
  }
  void answer(const std::string& name, CommandReply reply) {
    // Answers must follow the order of the calls. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_FALSE(calls.empty());
    ASSERT_EQ(calls.front().first, name);
    // Taken off the queue before it runs, because the completion may issue a further command and
    // append to the same queue.
    auto done = std::move(calls.front().second);
    calls.pop_front();
    done(std::move(reply));
  }
  void emit(const Json& payload) {
    // Without a listener the event is dropped, so a test may emit after the flow has unsubscribed.
    if (auto it = listeners.find("updater:download"); it != listeners.end()) it->second(payload);
  }
};

struct SeenPhases {
  std::vector<UpdatePhase> phases;
  std::function<void(const UpdatePhase&)> sink() {
    // Keeps a copy of each phase, so earlier ones can still be checked after the flow has moved
    // on. The collector must outlive the flow.
    return [this](const UpdatePhase& p) { phases.push_back(p); };
  }
  // Needs at least one phase; back() on an empty vector is undefined.
  UpdateStage last() const { return phases.back().stage; }
};

TEST(UpdateFlow, OutsideTheShellTheServiceIsUnreachable) {
  SeenPhases seen;
  // With default-built services nobody will answer later, so both phases have to arrive within
  // start() itself.
  UpdateFlow flow(HostServices{}, seen.sink(), {});
  flow.start();
  ASSERT_EQ(seen.phases.size(), 2u);
  EXPECT_EQ(seen.phases[0].stage, UpdateStage::Checking);
  EXPECT_EQ(seen.last(), UpdateStage::Unreachable);
}

TEST(UpdateFlow, CheckResultsGiveTheirPhase) {
  struct Case {
    CommandReply reply;
    UpdateStage stage;
  };
  // The failure text decides between the two warnings: kNoUpdateService gives NoService, the HTTP
  // error Unreachable. A successful null reply means there is nothing newer, and an object
  // describes the update.
  const Case cases[] = {
      {CommandReply::failure(std::string(kNoUpdateService)), UpdateStage::NoService},
      {CommandReply::failure("the server answered HTTP 503"), UpdateStage::Unreachable},
      {CommandReply::success(nullptr), UpdateStage::UpToDate},
      {CommandReply::success(Json{{"version", "0.20.0"}, {"notes", "n"}}), UpdateStage::Available},
  };
  for (const Case& c : cases) {
    UpdaterHost host;
    SeenPhases seen;
    UpdateFlow flow(host.services(), seen.sink(), {});
    flow.start();
    // The check has been asked but not answered, so the phase must not have moved on yet.
    EXPECT_EQ(seen.last(), UpdateStage::Checking);
    host.answer("plugin:updater|check", c.reply);
    EXPECT_EQ(seen.last(), c.stage);
  }
}

TEST(UpdateFlow, InstallCountsProgressThenAsksForTheRestart) {
  UpdaterHost host;
  SeenPhases seen;
  int quits = 0;
  UpdateFlow flow(host.services(), seen.sink(), [&] { ++quits; });
  flow.start();
  host.answer("plugin:updater|check", CommandReply::success(Json{{"version", "0.20.0"}, {"notes", ""}}));
  flow.install();
  EXPECT_EQ(seen.last(), UpdateStage::Downloading);
  // No length is known before the Started event, so there is no percentage yet, which is not the
  // same as 0.
  EXPECT_EQ(seen.phases.back().percent, std::nullopt);
  host.emit({{"event", "Started"}, {"contentLength", 400}});
  // Chunk lengths add up against the announced 400: 100 makes 25 percent, and 300 more makes 100.
  host.emit({{"event", "Progress"}, {"chunkLength", 100}});
  EXPECT_EQ(seen.phases.back().percent, 25);
  host.emit({{"event", "Progress"}, {"chunkLength", 300}});
  EXPECT_EQ(seen.phases.back().percent, 100);
  host.answer("plugin:updater|download_and_install", CommandReply::success());
  EXPECT_EQ(seen.last(), UpdateStage::Ready);
  // A finished install must unsubscribe, or later download events would still reach the flow.
  EXPECT_TRUE(host.listeners.empty());
  flow.restart();
  host.answer("plugin:process|restart", CommandReply::success());
  EXPECT_EQ(quits, 1);
}

TEST(UpdateFlow, WithoutALengthNoPercentageAndAFailureFails) {
  UpdaterHost host;
  SeenPhases seen;
  UpdateFlow flow(host.services(), seen.sink(), {});
  flow.start();
  host.answer("plugin:updater|check", CommandReply::success(Json{{"version", "0.20.0"}, {"notes", ""}}));
  flow.install();
  // A length of 0 is treated as unknown, so the chunk that follows leaves the percentage unset.
  host.emit({{"event", "Started"}, {"contentLength", 0}});
  host.emit({{"event", "Progress"}, {"chunkLength", 100}});
  EXPECT_EQ(seen.last(), UpdateStage::Downloading);
  EXPECT_EQ(seen.phases.back().percent, std::nullopt);
  host.answer("plugin:updater|download_and_install", CommandReply::failure("the download is truncated"));
  EXPECT_EQ(seen.last(), UpdateStage::Failed);
}

TEST(UpdateFlow, NothingIsShownOnceClosed) {
  UpdaterHost host;
  SeenPhases seen;
  {
    // The inner scope destroys the flow while its download command is still waiting in the host,
    // which lives on.
    UpdateFlow flow(host.services(), seen.sink(), {});
    flow.start();
    host.answer("plugin:updater|check", CommandReply::success(Json{{"version", "0.20.0"}, {"notes", ""}}));
    flow.install();
    flow.close();
    host.emit({{"event", "Progress"}, {"chunkLength", 100}});
  }
  const std::size_t shown = seen.phases.size();
  // The download went on; its answer arrives after the dialog is gone.
  host.answer("plugin:updater|download_and_install", CommandReply::success());
  EXPECT_EQ(seen.phases.size(), shown);
  EXPECT_EQ(seen.last(), UpdateStage::Downloading);
}

TEST(LicenseList, ReadsEntriesAndTheirDetail) {
  // The "text" number is an index into "texts", so entries can share one licence text; -1 marks an
  // entry without any.
  const auto list = parseLicenseList(R"({"entries":[
      {"name":"zlib","version":"1.2.13","license":"Zlib","url":"https://zlib.net","text":0},
      {"name":"geist","version":"5.0.3","license":"OFL-1.1","url":"","text":-1},
      {"name":"x","version":"1","license":"MIT","url":"https://x.invalid","text":9}],
      "texts":["zlib licence text"]})");
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->entries.size(), 3u);
  // The phrase passed in is used only when an entry has no text, so it does not appear here.
  const LicenseDetail text = licenseDetail(*list, list->entries[0], "No license text included — see");
  EXPECT_TRUE(text.preformatted);
  EXPECT_EQ(text.text, "zlib licence text");
  // With neither a text nor an address, a dash takes the address's place after the phrase.
  EXPECT_EQ(licenseDetail(*list, list->entries[1], "see").text, "see —");
  // An index past the texts counts as no text.
  EXPECT_EQ(licenseDetail(*list, list->entries[2], "see").text, "see https://x.invalid");
  // Refused in turn: blank input, an array at the top, missing texts, a name that is a number and
  // a text that is a number. One bad item refuses the whole list.
  for (const char* bad : {"", "[]", R"({"entries":[]})", R"({"entries":[{"name":3}],"texts":[]})",
                          R"({"entries":[],"texts":[1]})"})
    EXPECT_FALSE(parseLicenseList(bad)) << bad;
}

}  // namespace
}  // namespace dad
