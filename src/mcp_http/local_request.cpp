/*
 * Reduces a header value to its lower-case host name and compares that with three fixed names. A
 * request without Host is refused, while Origin is tested only where one was sent.
 */
#include "src/mcp_http/local_request.h"

#include <algorithm>

namespace dad::host {
namespace {

bool readable(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b == '\t' || (b >= 0x20 && b <= 0x7E);
  });
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The host name of a header value: no scheme, no path, no port, no brackets.
std::string_view hostName(std::string_view value) {
  if (auto scheme = value.rfind("://"); scheme != std::string_view::npos) value.remove_prefix(scheme + 3);
  value = value.substr(0, value.find('/'));
  // Handled before the cut at a colon, since an IPv6 address has colons itself: "[::1]:20514"
  // gives "::1".
  if (!value.empty() && value.front() == '[') {
    value.remove_prefix(1);
    return value.substr(0, value.find(']'));
  }
  return value.substr(0, value.find(':'));
}

bool localHeader(const std::optional<std::string>& value) {
  return value && readable(*value) && isLocalHost(*value);
}

}  // namespace

bool isLocalHost(std::string_view value) {
  const std::string name = asciiLower(hostName(value));
  return name == "localhost" || name == "127.0.0.1" || name == "::1";
}

std::optional<std::string> checkLocalRequest(const RequestHeaders& headers) {
  if (!localHeader(headers.host)) return "host header must be local";
  // An Origin of "null" is refused too, as it names no local host.
  if (headers.origin && !localHeader(headers.origin)) return "origin not allowed";
  return std::nullopt;
}

}  // namespace dad::host
