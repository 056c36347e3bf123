/*
 * Pins down which Host and Origin values count as the local machine. isLocalHost judges a single
 * value; checkLocalRequest applies the rule to both headers and returns the reason for a refusal,
 * or nothing when the request may pass.
 */
#include "src/mcp_http/local_request.h"

#include <gtest/gtest.h>

namespace dad::host {
namespace {

TEST(IsLocalHost, NamesTheLocalMachineOnly) {
  for (const char* v : {"localhost", "LOCALHOST:20514", "127.0.0.1:20514", "127.0.0.1", "[::1]:20514", "[::1]",
                        "http://localhost:20514/x", "a://b://localhost", "LocalHost/path", "[::1"})
    EXPECT_TRUE(isLocalHost(v)) << v;
  // The name must match whole, and an IPv6 address needs its opening bracket, so a bare ::1 fails.
  for (const char* v : {"::1", "localhost.evil.com", "evil.com/localhost", "", "evil.example", "127.0.0.2",
                        "localhost://evil.com", "[localhost.evil]", ":20514", "http://", "0.0.0.0"})
    EXPECT_FALSE(isLocalHost(v)) << v;
}

TEST(CheckLocalRequest, RefusesForeignHostsAndOrigins) {
  struct Case {
    std::optional<std::string> host, origin;
    std::optional<std::string> refusal;
  };
  const std::string hostRefused = "host header must be local", originRefused = "origin not allowed";
  // The host is judged first, so a bad one hides a good origin. An absent origin passes, but an
  // empty one is refused.
  const Case cases[] = {
      {"127.0.0.1:20514", std::nullopt, std::nullopt},
      {"localhost", "http://localhost:5173", std::nullopt},
      {std::nullopt, std::nullopt, hostRefused},
      {"", std::nullopt, hostRefused},
      {"evil.example", "http://localhost", hostRefused},
      {"local\x80host", std::nullopt, hostRefused},
      {"localhost\x01", std::nullopt, hostRefused},
      {"localhost\t", std::nullopt, hostRefused},  // no trimming: the name must match whole
      {"localhost", "null", originRefused},
      {"localhost", "http://evil.example", originRefused},
      {"localhost", "", originRefused},
      {"localhost", "http://localhost\xc3\xa9", originRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host.value_or("(none)") + " / " + c.origin.value_or("(none)"));
    EXPECT_EQ(checkLocalRequest({c.host, c.origin}), c.refusal);
  }
}

}  // namespace
}  // namespace dad::host
