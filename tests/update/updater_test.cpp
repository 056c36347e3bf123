#include "src/update/updater.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>

#include <gtest/gtest.h>

#include "editor/core/command_reply.h"
#include "editor/core/values/base64.h"
#include "src/lib/app_context.h"
#include "src/lib/app_state.h"
#include "src/lib/command_table.h"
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

const std::string kOld = "#!/bin/sh\necho running 0.19.0\n";
const std::string kNew = "#!/bin/sh\necho running 0.20.0\n";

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

std::string runProgram(const fs::path& path) { return outputOf(path.string()); }

std::string manifest(const std::string& version, const std::string& url, std::size_t size,
                     const std::vector<std::uint8_t>& signature, const std::string& notes = "") {
  Json j{{"version", version}, {"notes", notes}, {"url", url}, {"size", size}, {"signature", base64Encode(signature)}};
  return j.dump();
}

// An installed program (a script, so the test can run it) and a release signed by a key
// made for the test.
class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("dad-update-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    program_ = folder_ / "dadoderov";
    std::ofstream(program_, std::ios::binary) << kOld;
    fs::permissions(program_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }
  void TearDown() override { fs::remove_all(folder_); }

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

  ReleaseManifest release(const CannedHttpServer& server, const std::string& path) const {
    return *parseReleaseManifest(manifest("0.20.0", server.url(path), kNew.size(), signer_.sign(kNew)));
  }

  void expectUnchanged() const {
    EXPECT_EQ(readFile(program_), kOld);
    EXPECT_EQ(runProgram(program_), "running 0.19.0\n");
    // Nothing is left beside it either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  }

  TestSigner signer_;
  fs::path folder_;
  fs::path program_;
};

TEST_F(Updater, AGoodReleaseIsOfferedInstalledAndRuns) {
  CannedHttpServer files({{"/program", httpReply(kNew)}});
  CannedHttpServer service({{"/updates/latest.json",
                          httpReply(manifest("0.20.0", files.url("/program"), kNew.size(), signer_.sign(kNew),
                                             "## English\n- faster"))}});
  const UpdaterClient client = clientFor(service);
  const auto offer = checkForUpdate(client);
  ASSERT_TRUE(offer) << offer.error();
  ASSERT_TRUE(*offer);
  EXPECT_EQ((*offer)->version, "0.20.0");
  EXPECT_EQ((*offer)->notes, "## English\n- faster");

  std::vector<std::uint64_t> totals;
  std::size_t received = 0;
  const auto installed = downloadAndInstall(
      client, **offer, {[&](std::uint64_t total) { totals.push_back(total); }, [&](std::size_t n) { received += n; }});
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(totals, std::vector<std::uint64_t>{kNew.size()});
  EXPECT_EQ(received, kNew.size());
  EXPECT_EQ(runProgram(program_), "running 0.20.0\n");
  EXPECT_EQ(fs::status(program_).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(Updater, TheSameOrAnOlderReleaseIsNoUpdate) {
  for (const char* version : {"0.19.0", "0.18.2"}) {
    CannedHttpServer service(
        {{"/updates/latest.json", httpReply(manifest(version, "http://127.0.0.1:1/p", 5, signer_.sign("12345")))}});
    const auto offer = checkForUpdate(clientFor(service));
    ASSERT_TRUE(offer) << offer.error();
    EXPECT_FALSE(*offer) << version;
  }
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
      {withoutKey, "no release key is configured"},  // before any request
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

TEST_F(Updater, ARefusedDownloadLeavesTheProgramAsItWas) {
  const std::string half = kNew.substr(0, kNew.size() / 2);
  CannedHttpServer files({
      {"/forged", httpReply(kNew)},
      {"/cut-short", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kNew.size()) + "\r\n\r\n" + half},
      {"/cut-unsized", unsizedReply(half)},
      {"/longer", httpReply(kNew + "# and more\n")},
      {"/longer-unsized", unsizedReply(kNew + "# and more\n")},
      {"/gone", httpReply("", "404 Not Found")},
      {"/hang", kHang},
  });
  const UpdaterClient client = clientFor(files);
  struct Case {
    std::string path;
    std::string error;  // empty: the client's own words
  };
  const Case cases[] = {
      {"/forged", "the download's signature does not match"},
      {"/cut-short", ""},
      {"/cut-unsized", "the download is truncated"},
      {"/longer", "the download is larger than announced"},
      {"/longer-unsized", "the download is larger than announced"},
      {"/gone", "the server answered HTTP 404"},
      {"/hang", ""},
  };
  for (const Case& c : cases) {
    ReleaseManifest offered = release(files, c.path);
    if (c.path == "/forged") offered.signature = signer_.sign("another program");
    const auto installed = downloadAndInstall(client, offered);
    ASSERT_FALSE(installed) << c.path;
    if (!c.error.empty()) {
      EXPECT_EQ(installed.error(), c.error) << c.path;
    }
    expectUnchanged();
  }
}

TEST_F(Updater, ADownloadWithoutALengthStartsWithAnUnknownTotal) {
  CannedHttpServer files({{"/program", unsizedReply(kNew)}});
  std::vector<std::uint64_t> totals;
  std::size_t received = 0;
  const auto installed = downloadAndInstall(clientFor(files), release(files, "/program"),
                                            {[&](std::uint64_t t) { totals.push_back(t); },
                                             [&](std::size_t n) { received += n; }});
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(totals, std::vector<std::uint64_t>{0});
  EXPECT_EQ(received, kNew.size());
  EXPECT_EQ(runProgram(program_), "running 0.20.0\n");
}

TEST_F(Updater, NoKeyNoInstall) {
  CannedHttpServer files({{"/program", httpReply(kNew)}});
  UpdaterClient client = clientFor(files);
  client.publicKey = "";
  const auto installed = downloadAndInstall(client, release(files, "/program"));
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "no release key is configured");
  expectUnchanged();
}

// The command rows: the check keeps what it found for the install, whose progress goes
// out as events.
TEST_F(Updater, TheRowsInstallWhatTheCheckFoundAndReportProgress) {
  CannedHttpServer files({{"/program", httpReply(kNew)}});
  CannedHttpServer service(
      {{"/updates/latest.json", httpReply(manifest("0.20.0", files.url("/program"), kNew.size(), signer_.sign(kNew)))}});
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
  EXPECT_EQ(events.front(), (Json{{"event", "Started"}, {"contentLength", kNew.size()}}));
  std::size_t chunks = 0;
  for (std::size_t i = 1; i < events.size(); ++i) chunks += events[i]["chunkLength"].get<std::size_t>();
  EXPECT_EQ(chunks, kNew.size());
  EXPECT_EQ(runProgram(program_), "running 0.20.0\n");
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
  const fs::path release = folder_ / "new-program";
  std::ofstream(release, std::ios::binary) << kNew;
  const std::string setting = outputOf("python3 " + tool.string() + " key " + pem.string());
  ASSERT_EQ(setting.size(), 153u) << setting;  // and a line end
  const std::string answer = outputOf("python3 " + tool.string() + " manifest " + pem.string() + " " +
                                        release.string() + " 0.20.0 http://127.0.0.1:1/p");
  const auto parsed = parseReleaseManifest(answer);
  ASSERT_TRUE(parsed) << parsed.error() << answer;
  EXPECT_EQ(parsed->size, kNew.size());
  const auto key = decodeReleaseKey(setting.substr(0, 152));
  ASSERT_TRUE(key);
  EXPECT_EQ(verifyRelease(*key, kNew, parsed->signature), true);
}

}  // namespace
}  // namespace dad::update
