#include "src/lib/palette_fetch.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include "editor/core/command_reply.h"

namespace dad::host {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

std::string httpReply(const std::string& status, const std::string& body, const std::string& headers = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

constexpr const char* kHang = "hang";

// A catalogue on 127.0.0.1: canned replies by request path; kHang never answers.
class CatalogueServer {
 public:
  explicit CatalogueServer(std::map<std::string, std::string> replies) : replies_(std::move(replies)) {
    acceptor_.open(tcp::v4());
    acceptor_.bind({asio::ip::address_v4::loopback(), 0});
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { serve(); });
  }
  ~CatalogueServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    tcp::socket wake(io_);
    boost::system::error_code ignored;
    wake.connect({asio::ip::address_v4::loopback(), port_}, ignored);
    thread_.join();
    for (auto& t : handlers_) t.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    for (;;) {
      tcp::socket socket(io_);
      boost::system::error_code error;
      acceptor_.accept(socket, error);
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
      }
      if (!error) handlers_.emplace_back([this, s = std::move(socket)]() mutable { answer(s); });
    }
  }

  void answer(tcp::socket& socket) {
    std::string request;
    boost::system::error_code error;
    asio::read_until(socket, asio::dynamic_buffer(request), "\r\n\r\n", error);
    if (error) return;
    const auto start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    const auto found = replies_.find(path);
    std::unique_lock lock(mutex_);
    ++requests_;
    if (found != replies_.end() && found->second == kHang) {
      stopped_.wait(lock, [this] { return stopping_; });
      return;
    }
    lock.unlock();
    asio::write(socket, asio::buffer(found == replies_.end() ? httpReply("404 Not Found", "") : found->second),
                error);
    socket.shutdown(tcp::socket::shutdown_both, error);
  }

  const std::map<std::string, std::string> replies_;
  asio::io_context io_;
  tcp::acceptor acceptor_{io_};
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::vector<std::thread> handlers_;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  int requests_ = 0;
};

const std::string kPalette = R"({"name":"Resurrect 64","colors":["2e222f","3e3546"]})";

CatalogueServer catalogue() {
  const std::string big(5000, 'x');
  return CatalogueServer({
      {"/palette-list/resurrect-64.json", httpReply("200 OK", kPalette, "Content-Type: application/json\r\n")},
      {"/palette-list/a.json", httpReply("200 OK", "not json at all")},
      {"/palette-list/missing.json", httpReply("404 Not Found", "<html>no such palette</html>")},
      {"/palette-list/down.json", httpReply("503 Service Unavailable", "busy")},
      {"/palette-list/odd.json", httpReply("599 Whatever", "")},
      {"/palette-list/moved.json", httpReply("301 Moved Permanently", "", "Location: /palette-list/resurrect-64.json\r\n")},
      {"/palette-list/huge.json", httpReply("200 OK", big)},
      {"/palette-list/huge-missing.json", httpReply("404 Not Found", big)},
      {"/palette-list/latin.json", httpReply("200 OK", "caf\xe9")},
      {"/palette-list/hang.json", kHang},
  });
}

CatalogueClient clientOf(const CatalogueServer& server) {
  CatalogueClient client;
  client.baseUrl = server.url();
  client.timeout = std::chrono::milliseconds(2000);
  client.replyLimit = 1000;
  return client;
}

TEST(PaletteFetch, AnswersTheBodyOrTheStatusItFailedWith) {
  const CatalogueServer server = catalogue();
  struct Case {
    std::string slug;
    bool ok;
    std::string text;  // the body, or the failure
  };
  const Case cases[] = {
      {"resurrect-64", true, kPalette},
      {"a", true, "not json at all"},
      {"moved", true, kPalette},
      {"latin", true, "caf\xEF\xBF\xBD"},
      {"missing", false, "not_found"},
      {"huge-missing", false, "not_found"},
      {std::string(100, 'z'), false, "not_found"},
      {"down", false, "HTTP 503 Service Unavailable"},
      {"odd", false, "HTTP 599 <unknown status code>"},
      {"huge", false, "Maximum file size exceeded"},
  };
  for (const Case& c : cases) {
    const CommandReply reply = fetchLospecPalette(c.slug, clientOf(server));
    EXPECT_EQ(reply.ok, c.ok) << c.slug << ": " << reply.error;
    EXPECT_EQ(c.ok ? reply.value.get<std::string>() : reply.error, c.text) << c.slug;
  }
}

TEST(PaletteFetch, RefusesABadSlugWithoutARequest) {
  const CatalogueServer server = catalogue();
  for (const std::string& slug : std::vector<std::string>{"", "-abc", "Abc", "a_b", "a/b", "a.json", "a?b", std::string(101, 'a')}) {
    const CommandReply reply = fetchLospecPalette(slug, clientOf(server));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "invalid slug: " + slug);
  }
  EXPECT_EQ(server.requests(), 0);
}

TEST(PaletteFetch, ACatalogueThatDoesNotAnswerTimesOut) {
  const CatalogueServer server = catalogue();
  CatalogueClient client = clientOf(server);
  client.timeout = std::chrono::milliseconds(300);
  const auto started = std::chrono::steady_clock::now();
  const CommandReply reply = fetchLospecPalette("hang", client);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(reply.ok);
  EXPECT_NE(reply.error.find("timed out"), std::string::npos) << reply.error;
}

TEST(PaletteFetch, ATransportFailureGivesTheClientsMessage) {
  CatalogueClient client;
  {
    const CatalogueServer gone({});
    client.baseUrl = gone.url();
  }
  const CommandReply reply = fetchLospecPalette("resurrect-64", client);
  EXPECT_FALSE(reply.ok);
  EXPECT_NE(reply.error.find("127.0.0.1"), std::string::npos) << reply.error;
}

TEST(PaletteFetch, StatusTextsCarryTheStandardPhrase) {
  const std::pair<long, const char*> cases[] = {
      {500, "HTTP 500 Internal Server Error"},
      {503, "HTTP 503 Service Unavailable"},
      {429, "HTTP 429 Too Many Requests"},
      {418, "HTTP 418 I'm a teapot"},
      {599, "HTTP 599 <unknown status code>"},
      {0, "HTTP 0 <unknown status code>"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(httpStatusText(code), text);
}

TEST(PaletteFetch, TheCatalogueIsTheBuildsSetting) {
  EXPECT_EQ(CatalogueClient().baseUrl, lospecCatalogueUrl());
  EXPECT_EQ(CatalogueClient().timeout, std::chrono::seconds(10));
}

}  // namespace
}  // namespace dad::host
