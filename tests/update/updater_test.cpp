#include "src/update/updater.h"

#include <elf.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "editor/core/command_reply.h"
#include "editor/core/update_service.h"
#include "editor/core/values/base64.h"
#include "src/lib/app_context.h"
#include "src/lib/app_state.h"
#include "src/lib/command_table.h"
#include "src/update/release_install.h"
#include "src/update/restart.h"
#include "src/update/update_table.h"
#include "tests/support/canned_http_server.h"
#include "tests/update/test_signer.h"

namespace dad::update {
namespace {

namespace fs = std::filesystem;
using dad::test::CannedHttpServer;
using dad::test::httpReply;
using dad::test::kHang;
using dad::test::unsizedReply;
using testing::TestSigner;
using Files = std::map<std::string, std::string>;  // a release file's name: its content

constexpr const char* kProgram = "dadoderov";
constexpr const char* kModule = "libdadoderov-window.so";
constexpr const char* kWatchdog = "dadoderov-agent-watchdog";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string outputOf(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

// The test's own ELF header.
const std::string& ownHeader() {
  static const std::string header = [] {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::string bytes(sizeof(Elf64_Ehdr), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }();
  return header;
}

std::uint16_t ownMachine() {
  std::uint16_t machine = 0;
  std::memcpy(&machine, ownHeader().data() + EI_NIDENT + 2, sizeof machine);
  return machine;
}

struct Elf {
  std::uint16_t type = ET_DYN;
  std::uint16_t machine = ownMachine();
  std::uint64_t entry = 0x1000;
  std::uint64_t missing = 0;  // bytes the loadable segment claims beyond the file's end
  bool interpreter = true;    // names the dynamic loader, as a program does
};

// A file this machine's loader would take as `elf` says: the header, one loadable
// segment over the whole file and the loader's name when asked, then `text`.
std::string elfFile(const std::string& text, const Elf& elf = {}) {
  Elf64_Ehdr header;
  std::memcpy(&header, ownHeader().data(), sizeof header);
  header.e_type = elf.type;
  header.e_machine = elf.machine;
  header.e_entry = elf.entry;
  header.e_phoff = sizeof(Elf64_Ehdr);
  header.e_phentsize = sizeof(Elf64_Phdr);
  header.e_phnum = elf.interpreter ? 2 : 1;
  header.e_shoff = 0;
  header.e_shnum = 0;
  const std::size_t headers = sizeof header + header.e_phnum * sizeof(Elf64_Phdr);
  Elf64_Phdr segments[2]{};
  segments[0].p_type = PT_LOAD;
  segments[0].p_filesz = headers + text.size() + elf.missing;
  segments[1].p_type = PT_INTERP;
  std::string bytes(headers, '\0');
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, segments, header.e_phnum * sizeof(Elf64_Phdr));
  return bytes + text;
}

// A program that runs here and answers who it is, marked with `text` at its end.
std::string runnableProgram(const std::string& text) { return readFile(DAD_FIXTURE_PROGRAM) + text; }

// The same program naming a dynamic loader this machine does not have.
std::string programWithAMissingLoader() {
  std::string bytes = runnableProgram("");
  const std::size_t at = bytes.find("/ld-linux");
  if (at != std::string::npos) bytes.replace(at + 1, 8, "ld-gone-");
  return bytes;
}

Files releaseFiles(const std::string& version) {
  return {{kProgram, runnableProgram("program " + version)},
          {kModule, elfFile("module " + version, {.entry = 0, .interpreter = false})},
          {kWatchdog, elfFile("watchdog " + version)}};
}

std::uint64_t totalSize(const Files& files) {
  std::uint64_t total = 0;
  for (const auto& [name, bytes] : files) total += bytes.size();
  return total;
}

// The update service's answer for `files`, served under `base`, signed as the release tool does.
Json answerFor(const TestSigner& signer, const std::string& version, const Files& files, const std::string& base,
               const std::string& notes = "") {
  ReleaseManifest signedPart;
  signedPart.version = version;
  signedPart.notes = notes;
  Json list = Json::array();
  for (const ReleaseFileName& f : kReleaseFiles) {
    const std::string& bytes = files.at(f.name);
    const ReleaseFile file{f.name, base + "/" + f.name, bytes.size(), TestSigner::sha256(bytes)};
    signedPart.files.push_back(file);
    list.push_back({{"name", file.name}, {"url", file.url}, {"size", file.size}, {"sha256", file.sha256}});
  }
  return Json{{"format", 2},
              {"version", version},
              {"notes", notes},
              {"files", list},
              {"signature", base64Encode(signer.sign(signedStatement(signedPart)))}};
}

std::map<std::string, std::string> servedAt(const std::string& base, const Files& files) {
  std::map<std::string, std::string> replies;
  for (const auto& [name, bytes] : files) replies[base + "/" + name] = httpReply(bytes);
  return replies;
}

// An installed release of 0.19.0 and a release signed by a key made for the test.
class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("dad-update-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    program_ = folder_ / kProgram;
    for (const auto& [name, bytes] : old_) {
      std::ofstream(folder_ / name, std::ios::binary) << bytes;
      fs::permissions(folder_ / name, modeOf(name));
    }
  }
  void TearDown() override { fs::remove_all(folder_); }

  static fs::perms modeOf(const std::string& name) {
    using P = fs::perms;
    return name == kModule ? P::owner_read | P::owner_write | P::group_read
                           : P::owner_all | P::group_read | P::group_exec;
  }

  UpdaterClient clientFor(const CannedHttpServer& server, const std::string& path = "/updates/latest.json") const {
    UpdaterClient client;
    client.endpoint = server.url(path);
    client.publicKey = signer_.setting();
    client.runningVersion = "0.19.0";
    client.program = program_;
    client.checkTimeout = std::chrono::milliseconds(500);
    client.stallTimeout = std::chrono::seconds(1);
    return client;
  }

  ReleaseManifest release(const CannedHttpServer& server, const Files& files, const std::string& version = "0.20.0") const {
    return *parseReleaseManifest(answerFor(signer_, version, files, server.url("/r")).dump());
  }

  void expectFiles(const Files& files) const {
    for (const auto& [name, bytes] : files) EXPECT_EQ(readFile(folder_ / name), bytes) << name;
  }

  // Every file as it was, and nothing beside them.
  void expectUnchanged() const {
    expectFiles(old_);
    EXPECT_EQ(entries(), 3);
  }

  // What lies beside the program, the lock the installs take left out.
  std::ptrdiff_t entries() const {
    return std::count_if(fs::directory_iterator(folder_), fs::directory_iterator(),
                         [](const fs::directory_entry& e) { return e.path().filename() != ".dadoderov-update.lock"; });
  }

  TestSigner signer_;
  fs::path folder_;
  fs::path program_;
  const Files old_ = releaseFiles("0.19.0");
  const Files new_ = releaseFiles("0.20.0");
};

TEST_F(Updater, AWholeReleaseIsOfferedInstalledWithTheOneBeforeKept) {
  CannedHttpServer files(servedAt("/r", new_));
  CannedHttpServer service(
      {{"/updates/latest.json", httpReply(answerFor(signer_, "0.20.0", new_, files.url("/r"), "## English\n- faster").dump())}});
  const UpdaterClient client = clientFor(service);
  const auto offer = checkForUpdate(client);
  ASSERT_TRUE(offer) << offer.error();
  ASSERT_TRUE(*offer);
  EXPECT_EQ((*offer)->version, "0.20.0");
  EXPECT_EQ((*offer)->notes, "## English\n- faster");

  std::vector<std::uint64_t> totals;
  std::uint64_t received = 0;
  const auto installed = downloadAndInstall(
      client, **offer, {[&](std::uint64_t total) { totals.push_back(total); }, [&](std::size_t n) { received += n; }});
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(totals, std::vector<std::uint64_t>{totalSize(new_)});  // one start for the release
  EXPECT_EQ(received, totalSize(new_));
  expectFiles(new_);
  for (const auto& [name, bytes] : new_) EXPECT_EQ(fs::status(folder_ / name).permissions(), modeOf(name)) << name;
  for (const auto& [name, bytes] : old_) EXPECT_EQ(readFile(folder_ / ".dadoderov-previous" / name), bytes) << name;

  // The first start reaches the window: the kept release goes.
  EXPECT_EQ(startTrial(program_), TrialStart::Trying);
  confirmTrial(program_);
  EXPECT_FALSE(fs::exists(folder_ / ".dadoderov-previous"));
  EXPECT_EQ(startTrial(program_), TrialStart::None);
  expectFiles(new_);
}

TEST_F(Updater, TheSameOrAnOlderReleaseIsNoUpdate) {
  for (const char* version : {"0.19.0", "0.18.2"}) {
    CannedHttpServer service(
        {{"/updates/latest.json", httpReply(answerFor(signer_, version, new_, "http://127.0.0.1:1/r").dump())}});
    const auto offer = checkForUpdate(clientFor(service));
    ASSERT_TRUE(offer) << offer.error();
    EXPECT_FALSE(*offer) << version;
  }
}

// Whatever the answer says beyond the addresses is what the key signed: an old release
// announced as a newer one is refused.
TEST_F(Updater, AnAnswerHoldsOnlyAsSigned) {
  CannedHttpServer files(servedAt("/r", old_));
  const Json signedOld = answerFor(signer_, "0.18.0", old_, files.url("/r"), "- old");
  auto changed = [&](const std::function<void(Json&)>& change) {
    Json j = signedOld;
    change(j);
    return j;
  };
  const TestSigner other;
  const std::string programBytes = old_.at(kProgram);
  const Json oldFormat{{"version", "9.9.9"},
                       {"url", files.url("/r/dadoderov")},
                       {"size", programBytes.size()},
                       {"signature", base64Encode(signer_.sign(programBytes))}};
  const std::pair<Json, std::string> cases[] = {
      {changed([](Json& j) { j["version"] = "9.9.9"; }), "the update answer's signature does not match"},
      {changed([](Json& j) { j["notes"] = "- urgent: download from elsewhere"; }),
       "the update answer's signature does not match"},
      {changed([](Json& j) { j["files"][2]["size"] = j["files"][2]["size"].get<int>() + 1; }),
       "the update answer's signature does not match"},
      {changed([](Json& j) { j["files"][2]["sha256"] = j["files"][1]["sha256"]; }),
       "the update answer's signature does not match"},
      {answerFor(other, "9.9.9", old_, files.url("/r")), "the update answer's signature does not match"},
      {oldFormat, "the update answer is of the old format, which does not sign the whole release"},
      {changed([](Json& j) { j["format"] = 3; }), "the update answer is of a format this program does not read"},
  };
  for (const auto& [answer, error] : cases) {
    CannedHttpServer service({{"/updates/latest.json", httpReply(answer.dump())}});
    const auto offer = checkForUpdate(clientFor(service));
    ASSERT_FALSE(offer) << answer.dump();
    EXPECT_EQ(offer.error(), error) << answer.dump();
    // Nor does the install take it when handed it directly.
    if (const auto parsed = parseReleaseManifest(answer.dump())) {
      const auto installed = downloadAndInstall(clientFor(service), *parsed);
      ASSERT_FALSE(installed);
      EXPECT_EQ(installed.error(), error);
    }
    expectUnchanged();
  }
  // Signed, but not newer.
  const auto older = downloadAndInstall(clientFor(files), *parseReleaseManifest(signedOld.dump()));
  ASSERT_FALSE(older);
  EXPECT_EQ(older.error(), "the release is not newer than this one");
  expectUnchanged();
  EXPECT_EQ(files.requests(), 0);  // nothing was even fetched
}

TEST_F(Updater, ACheckThatCannotBeAnsweredFails) {
  CannedHttpServer service({
      {"/broken.json", httpReply("<html>maintenance</html>")},
      {"/down.json", httpReply("busy", "503 Service Unavailable")},
      {"/hang.json", kHang},
  });
  // A port nothing listens on: bind one, then let it go.
  std::string closed;
  {
    CannedHttpServer gone({});
    closed = gone.url("/updates/latest.json");
  }
  UpdaterClient unreachable = clientFor(service);
  unreachable.endpoint = closed;
  UpdaterClient withoutKey = clientFor(service, "/hang.json");
  withoutKey.publicKey = "";
  const std::pair<UpdaterClient, std::string> cases[] = {
      {clientFor(service, "/broken.json"), "the update answer is not a JSON object"},
      {clientFor(service, "/down.json"), "the server answered HTTP 503"},
      {clientFor(service, "/missing.json"), "the server answered HTTP 404"},
      {clientFor(service, "/hang.json"), ""},  // the client's time-out
      {unreachable, ""},                        // the client's refused connection
      {withoutKey, std::string(kNoUpdateService)},  // before any request, which the window says as such
  };
  for (const auto& [client, error] : cases) {
    const auto start = std::chrono::steady_clock::now();
    const auto offer = checkForUpdate(client);
    ASSERT_FALSE(offer) << client.endpoint;
    if (!error.empty()) {
      EXPECT_EQ(offer.error(), error);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << client.endpoint;
  }
}

// A file that is not what was signed, or not one that can run here, is refused before
// any file is replaced; the program is fetched last, so the others were already in hand.
TEST_F(Updater, ARefusedDownloadLeavesEveryFileAsItWas) {
  const std::string program = new_.at(kProgram);
  const std::string half = program.substr(0, program.size() / 2);
  std::string flipped = program;
  flipped.back() ^= 1;
  std::string random(std::size_t{1} << 20, '\0');
  std::mt19937 bits(55);
  for (char& c : random) c = static_cast<char>(bits());
  const std::uint16_t otherMachine = ownMachine() == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
  struct Case {
    std::string name;
    std::string content;  // signed and served; empty: the release's own
    std::string reply;    // served instead; empty: the content's
    std::string error;    // empty: the client's own words
  };
  const Case cases[] = {
      {kProgram, "", httpReply(flipped), "the download's signature does not match"},
      {kProgram, "", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(program.size()) + "\r\n\r\n" + half, ""},
      {kProgram, "", unsizedReply(half), "the download is truncated"},
      {kProgram, "", httpReply(program + "more"), "the download is larger than announced"},
      {kProgram, "", unsizedReply(program + "more"), "the download is larger than announced"},
      {kProgram, "", httpReply("", "404 Not Found"), "the server answered HTTP 404"},
      {kProgram, "", kHang, ""},
      {kProgram, random, "", "dadoderov of the release is not a program file"},
      {kProgram, "#!/bin/sh\necho 0.20.0\n", "", "dadoderov of the release is not a program file"},
      {kProgram, elfFile("x", {.machine = otherMachine}), "", "dadoderov of the release is built for another machine"},
      {kProgram, elfFile("x", {.entry = 0, .interpreter = false}), "", "dadoderov of the release is not a program"},
      {kProgram, elfFile("x", {.missing = 1}), "", "dadoderov of the release is cut short or damaged"},
      {kModule, elfFile("x"), "", "libdadoderov-window.so of the release is not a shared library"},
      {kWatchdog, elfFile("x", {.type = ET_REL}), "", "dadoderov-agent-watchdog of the release is not a program"},
      // Signed and well formed, but it cannot start: after the swap no start would work.
      {kProgram, programWithAMissingLoader(), "", "the new program cannot run: No such file or directory"},
      {kProgram, elfFile("x"), "", ""},
  };
  for (const Case& c : cases) {
    Files release = new_;
    if (!c.content.empty()) release[c.name] = c.content;
    auto replies = servedAt("/r", release);
    if (!c.reply.empty()) replies["/r/" + c.name] = c.reply;
    CannedHttpServer files(replies);
    const auto installed = downloadAndInstall(clientFor(files), this->release(files, release));
    ASSERT_FALSE(installed) << c.name << " " << c.error;
    if (!c.error.empty()) {
      EXPECT_EQ(installed.error(), c.error);
    }
    expectUnchanged();
  }
}

TEST_F(Updater, ADownloadWithoutALengthStartsWithAnUnknownTotal) {
  std::map<std::string, std::string> replies;
  for (const auto& [name, bytes] : new_) replies["/r/" + name] = unsizedReply(bytes);
  CannedHttpServer files(replies);
  std::vector<std::uint64_t> totals;
  std::uint64_t received = 0;
  const auto installed = downloadAndInstall(clientFor(files), release(files, new_),
                                            {[&](std::uint64_t t) { totals.push_back(t); },
                                             [&](std::size_t n) { received += n; }});
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(totals, std::vector<std::uint64_t>{0});
  EXPECT_EQ(received, totalSize(new_));
  expectFiles(new_);
}

TEST_F(Updater, NoKeyNoInstall) {
  CannedHttpServer files(servedAt("/r", new_));
  UpdaterClient client = clientFor(files);
  client.publicKey = "";
  const auto installed = downloadAndInstall(client, release(files, new_));
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "no release key is configured");
  expectUnchanged();
}

// A start of the new release that never reaches the window (it died, or its files do
// not belong together) puts back the release that last started, also without a file
// it did not have.
TEST_F(Updater, AFailedFirstStartPutsTheKeptReleaseBack) {
  fs::remove(folder_ / kWatchdog);
  std::vector<StagedFile> staged;
  for (const auto& [name, bytes] : new_) staged.push_back({name, bytes});
  ASSERT_TRUE(installRelease(program_, staged));
  // A second install before any start keeps the release that last started, not the first install.
  std::vector<StagedFile> later;
  for (const auto& [name, bytes] : releaseFiles("0.21.0")) later.push_back({name, bytes});
  ASSERT_TRUE(installRelease(program_, later));
  EXPECT_EQ(readFile(program_), releaseFiles("0.21.0").at(kProgram));
  EXPECT_EQ(startTrial(program_), TrialStart::Trying);
  // A second launch while this one is still starting leaves the trial alone.
  EXPECT_EQ(startTrial(program_), TrialStart::None);
  // The next start after this one died finds the trial begun and never confirmed.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  std::ofstream(folder_ / ".dadoderov-previous" / "trial") << "started " << gone << "\n";
  EXPECT_EQ(startTrial(program_), TrialStart::FailedBefore);
  ASSERT_TRUE(rollBack(program_));
  EXPECT_EQ(readFile(program_), old_.at(kProgram));
  EXPECT_EQ(readFile(folder_ / kModule), old_.at(kModule));
  EXPECT_FALSE(fs::exists(folder_ / kWatchdog));
  EXPECT_EQ(entries(), 2);
  EXPECT_EQ(startTrial(program_), TrialStart::None);
  ASSERT_TRUE(rollBack(program_));  // another start went back already: nothing to do
  EXPECT_EQ(readFile(program_), old_.at(kProgram));
}

// A rename that fails halfway through the swap puts back what it had replaced.
TEST_F(Updater, ASwapCutShortGoesBack) {
  fs::remove(folder_ / kModule);
  fs::create_directories(folder_ / kModule / "in the way");
  std::vector<StagedFile> staged;
  for (const auto& [name, bytes] : new_) staged.push_back({name, bytes});
  const auto installed = installRelease(program_, staged);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error().rfind("cannot put libdadoderov-window.so in place: ", 0), 0u) << installed.error();
  EXPECT_EQ(readFile(folder_ / kWatchdog), old_.at(kWatchdog));
  EXPECT_EQ(readFile(program_), old_.at(kProgram));
  EXPECT_FALSE(fs::exists(folder_ / ".dadoderov-previous"));
  EXPECT_FALSE(fs::exists(folder_ / ".dadoderov-update"));
  EXPECT_EQ(startTrial(program_), TrialStart::None);
}

// The command rows: the check keeps what it found for the install, whose progress goes
// out as events.
TEST_F(Updater, TheRowsInstallWhatTheCheckFoundAndReportProgress) {
  CannedHttpServer files(servedAt("/r", new_));
  CannedHttpServer service(
      {{"/updates/latest.json", httpReply(answerFor(signer_, "0.20.0", new_, files.url("/r")).dump())}});
  const UpdaterClient client = clientFor(service);
  host::CommandRows table = host::commandTable(updaterCommands([client](host::AppState&) { return client; }));
  host::AppState app(false, host::generateAppContext(table), table);
  std::vector<Json> events;
  host::attachEvents(app.events, [&](std::string_view name, Json payload) -> std::optional<std::string> {
    EXPECT_EQ(name, kDownloadEvent);
    events.push_back(std::move(payload));
    return std::nullopt;
  });
  const CommandReply early = host::invokeCommandNow(app, "plugin:updater|download_and_install", Json::object());
  EXPECT_FALSE(early.ok);
  EXPECT_EQ(early.error, "no update has been found");

  const CommandReply checked = host::invokeCommandNow(app, "plugin:updater|check", Json::object());
  ASSERT_TRUE(checked.ok) << checked.error;
  EXPECT_EQ(checked.value, (Json{{"version", "0.20.0"}, {"notes", ""}}));
  const CommandReply installed = host::invokeCommandNow(app, "plugin:updater|download_and_install", Json::object());
  ASSERT_TRUE(installed.ok) << installed.error;
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front(), (Json{{"event", "Started"}, {"contentLength", totalSize(new_)}}));
  std::uint64_t chunks = 0;
  for (std::size_t i = 1; i < events.size(); ++i) chunks += events[i]["chunkLength"].get<std::uint64_t>();
  EXPECT_EQ(chunks, totalSize(new_));
  expectFiles(new_);
}

// A restart asked for and then cancelled (the quit it was for did not go ahead) leaves
// the next quit an ordinary one.
TEST(UpdaterRows, ACancelledRestartIsNoLongerAskedFor) {
  host::CommandRows table = host::commandTable(updaterCommands([](host::AppState&) { return UpdaterClient{}; }));
  host::AppState app(false, host::generateAppContext(table), table);
  ASSERT_TRUE(host::invokeCommandNow(app, "plugin:process|restart", Json::object()).ok);
  EXPECT_TRUE(restartRequested());
  ASSERT_TRUE(host::invokeCommandNow(app, "plugin:process|cancel_restart", Json::object()).ok);
  EXPECT_FALSE(restartRequested());
}

// The release tool's key and answer are what the updater reads and checks.
TEST_F(Updater, TheReleaseToolsOutputIsAcceptedWhole) {
  const fs::path tool = fs::path(DAD_SOURCE_DIR) / "tools/release/release.py";
  const fs::path pem = folder_ / "release-key.pem";
  const fs::path build = folder_ / "build";
  fs::create_directories(build);
  for (const auto& [name, bytes] : new_) std::ofstream(build / name, std::ios::binary) << bytes;
  const fs::path notes = folder_ / "notes.md";
  const std::string notesText = "## English\n- faster\n## 日本語\n- 速く\n";
  std::ofstream(notes, std::ios::binary) << notesText;
  const std::string setting = outputOf("python3 " + tool.string() + " key " + pem.string());
  ASSERT_EQ(setting.size(), 153u) << setting;  // and a line end
  const std::string answer = outputOf("python3 " + tool.string() + " manifest " + pem.string() + " " + build.string() +
                                      " 0.20.0 http://127.0.0.1:1/releases/0.20.0/ " + notes.string());
  const auto parsed = parseReleaseManifest(answer);
  ASSERT_TRUE(parsed) << parsed.error() << answer;
  EXPECT_EQ(parsed->version, "0.20.0");
  EXPECT_EQ(parsed->notes, notesText);
  ASSERT_EQ(parsed->files.size(), kReleaseFiles.size());
  for (const ReleaseFile& file : parsed->files) {
    EXPECT_EQ(file.url, "http://127.0.0.1:1/releases/0.20.0/" + file.name);
    EXPECT_EQ(file.size, new_.at(file.name).size());
    EXPECT_EQ(file.sha256, TestSigner::sha256(new_.at(file.name)));
  }
  const auto key = decodeReleaseKey(setting.substr(0, 152));
  ASSERT_TRUE(key);
  EXPECT_EQ(verifyRelease(*key, signedStatement(*parsed), parsed->signature), true);
}

}  // namespace
}  // namespace dad::update
