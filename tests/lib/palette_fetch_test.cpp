/*
 * Checks the palette download against a local HTTP server with canned replies, so the outcome does
 * not depend on the real catalogue. One helper builds the server with a reply for each slug, the
 * other points a client at it with a short timeout and a small size limit. A test passes a slug
 * and that client to the fetch and reads the command reply: the body when it is ok, a failure text
 * otherwise. The server has to live as long as requests are made to it, except where its absence
 * is the point.
 */
#include "src/lib/palette_fetch.h"

#include <gtest/gtest.h>

#include "editor/core/command_reply.h"
#include "tests/support/canned_http_server.h"

namespace dad::host {
namespace {

using dad::test::CannedHttpServer;
using dad::test::httpReply;
using dad::test::kHang;

const std::string kPalette = R"({"name":"Resurrect 64","colors":["2e222f","3e3546"]})";

// The big body of 5000 bytes overruns the 1000 that clientOf allows; the other bodies fit. The two
// huge entries differ only in their status, which shows whether status or size decides the
// failure.
CannedHttpServer catalogue() {
  const std::string big(5000, 'x');
  return CannedHttpServer({
      {"/palette-list/resurrect-64.json", httpReply(kPalette, "200 OK", "Content-Type: application/json\r\n")},
      {"/palette-list/a.json", httpReply("not json at all", "200 OK")},
      {"/palette-list/missing.json", httpReply("<html>no such palette</html>", "404 Not Found")},
      {"/palette-list/down.json", httpReply("busy", "503 Service Unavailable")},
      {"/palette-list/odd.json", httpReply("", "599 Whatever")},
      {"/palette-list/moved.json", httpReply("", "301 Moved Permanently", "Location: /palette-list/resurrect-64.json\r\n")},
      {"/palette-list/huge.json", httpReply(big, "200 OK")},
      {"/palette-list/huge-missing.json", httpReply(big, "404 Not Found")},
      {"/palette-list/latin.json", httpReply("caf\xe9", "200 OK")},
      {"/palette-list/hang.json", kHang},
  });
}

CatalogueClient clientOf(const CannedHttpServer& server) {
  CatalogueClient client;
  client.baseUrl = server.url();
  client.timeout = std::chrono::milliseconds(2000);
  client.replyLimit = 1000;
  return client;
}

TEST(PaletteFetch, AnswersTheBodyOrTheStatusItFailedWith) {
  const CannedHttpServer server = catalogue();
  struct Case {
    std::string slug;
    bool ok;
    std::string text;  // the body, or the failure
  };
  // The body is passed on without being parsed, so "not json at all" is a success. A redirect is
  // followed, and the lone byte E9, which is not valid UTF-8, becomes the replacement character EF
  // BF BD. A 404 wins over the size limit: huge-missing is not_found, while huge fails on its
  // size. The slug of 100 letters is accepted and merely has no entry on the server.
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
  const CannedHttpServer server = catalogue();
  // Each slug breaks one rule: empty, a leading hyphen, a capital, an underscore, a slash, a dot,
  // a question mark, and 101 letters, one more than the longest accepted.
  for (const std::string& slug : std::vector<std::string>{"", "-abc", "Abc", "a_b", "a/b", "a.json", "a?b", std::string(101, 'a')}) {
    const CommandReply reply = fetchLospecPalette(slug, clientOf(server));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "invalid slug: " + slug);
  }
  // Counted on the server after the whole loop, so a slug that was sent and then failed would
  // still show.
  EXPECT_EQ(server.requests(), 0);
}

TEST(PaletteFetch, ACatalogueThatDoesNotAnswerTimesOut) {
  const CannedHttpServer server = catalogue();
  CatalogueClient client = clientOf(server);
  client.timeout = std::chrono::milliseconds(300);
  const auto started = std::chrono::steady_clock::now();
  const CommandReply reply = fetchLospecPalette("hang", client);
  // The margin over 300 ms allows for a slow machine, yet stays below the default timeout of 10
  // seconds, so a fetch that ignored the client's own setting would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(reply.ok);
  EXPECT_NE(reply.error.find("timed out"), std::string::npos) << reply.error;
}

TEST(PaletteFetch, ATransportFailureGivesTheClientsMessage) {
  CatalogueClient client;
  {
    // The address is taken while the server lives; the block then ends it, so the fetch goes to a
    // port where it no longer answers.
    const CannedHttpServer gone({});
    client.baseUrl = gone.url();
  }
  const CommandReply reply = fetchLospecPalette("resurrect-64", client);
  EXPECT_FALSE(reply.ok);
  EXPECT_NE(reply.error.find("127.0.0.1"), std::string::npos) << reply.error;
}

TEST(PaletteFetch, StatusTextsCarryTheStandardPhrase) {
  // Codes without a standard phrase, such as 599 and 0, still give a text, with a placeholder
  // where the phrase would be.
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
