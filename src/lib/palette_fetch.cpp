/*
 * Fetches one palette: the slug is checked, a curl transfer runs to its end on the calling thread,
 * and the outcome becomes a CommandReply. Checking the slug first means it can go into the URL
 * without escaping. The Download on the caller's stack is shared with keepBody, which curl calls
 * for each piece of the body. Afterwards the size flag is looked at first, then curl's result,
 * then the HTTP status, since a later check means something only when the earlier ones passed.
 */
#include "src/lib/palette_fetch.h"

#include <algorithm>

#include "editor/core/command_reply.h"
#include "src/lib/curl_library.h"
#include "src/lib/path_text.h"

namespace dad::host {
namespace {

struct Phrase {
  long code;
  const char* text;
};

// The standard reason phrases of the codes a failing reply can carry.
constexpr Phrase kPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

// The body of a successful reply, up to the limit; the bodies of failing replies are
// not kept, so their status is what the caller hears.
struct Download {
  const CurlLibrary* curl = nullptr;
  CURL* handle = nullptr;
  std::size_t limit = 0;
  std::string body;
  bool overLimit = false;
};

// Curl's write callback: returning fewer bytes than it was handed makes curl abort the transfer.
std::size_t keepBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& download = *static_cast<Download*>(user);
  const std::size_t bytes = size * count;
  long code = 0;
  download.curl->easyGetinfo(download.handle, CURLINFO_RESPONSE_CODE, &code);
  // Claims the bytes as handled without storing them, so the transfer finishes normally and the
  // caller can report the status.
  if (!isHttpSuccess(code)) return bytes;
  // With a limit of 1048576 and 1048000 bytes held, a piece of 576 still fits and one of 577 is
  // refused. The piece is tested before it is appended, so the body does not grow past the limit.
  if (download.body.size() + bytes > download.limit) {
    download.overLimit = true;
    return 0;  // curl ends the transfer with a write error
  }
  download.body.append(data, bytes);
  return bytes;
}

// The detail buffer stays empty when curl has nothing specific to say; the general text for the
// code is used then.
std::string clientMessage(const CurlLibrary& curl, CURLcode code, const char* detail) {
  return *detail ? std::string(detail) : std::string(curl.easyStrerror(code));
}

}  // namespace

const char* lospecCatalogueUrl() { return DAD_LOSPEC_URL; }

bool isLospecSlug(std::string_view slug) {
  // The empty test must come first, as front() on an empty view is undefined.
  if (slug.empty() || slug.size() > 100 || slug.front() == '-') return false;
  return std::all_of(slug.begin(), slug.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::string httpStatusText(long code) {
  // A code missing from the table still gives a usable text: 599 becomes "HTTP 599 <unknown status
  // code>".
  const auto* phrase = std::find_if(std::begin(kPhrases), std::end(kPhrases),
                                    [code](const Phrase& p) { return p.code == code; });
  return "HTTP " + std::to_string(code) + " " +
         (phrase == std::end(kPhrases) ? "<unknown status code>" : phrase->text);
}

CommandReply fetchLospecPalette(const std::string& slug, const CatalogueClient& client) {
  if (!isLospecSlug(slug)) return CommandReply::failure("invalid slug: " + slug);
  const CurlLibrary& curl = curlLibrary();
  if (!curl.error.empty()) return CommandReply::failure(curl.error);
  CurlEasy easy(curl);
  if (!easy.handle) return CommandReply::failure(curl.easyStrerror(CURLE_FAILED_INIT));
  CURL* h = easy.handle;
  // The base address must not end in "/", or the URL would contain two slashes in a row.
  const std::string url = client.baseUrl + "/palette-list/" + slug + ".json";
  // Starts empty so that clientMessage can tell whether curl wrote anything, and must outlive the
  // transfer.
  char detail[CURL_ERROR_SIZE] = "";
  Download download{&curl, h, client.replyLimit, {}, false};
  setGetOptions(easy, url, schemeOf(client.baseUrl), detail, keepBody, &download);
  // The limit covers the whole transfer, connecting included. The cast matters because curl reads
  // this option as a long.
  curl.easySetopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(client.timeout.count()));
  const CURLcode result = curl.easyPerform(h);
  // Has to come before the test of result: a stop by keepBody also shows up there, as a write
  // error that would hide the real reason.
  if (download.overLimit) return CommandReply::failure(curl.easyStrerror(CURLE_FILESIZE_EXCEEDED));
  if (result != CURLE_OK) return CommandReply::failure(clientMessage(curl, result, detail));
  long code = 0;
  curl.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &code);
  // Taken out before the general status text, so an unknown palette gets a fixed word that callers
  // can compare.
  if (code == 404) return CommandReply::failure("not_found");
  if (!isHttpSuccess(code)) return CommandReply::failure(httpStatusText(code));
  // Invalid bytes in the body are replaced, so the answer is valid UTF-8 whatever the server sent.
  return CommandReply::success(lossyUtf8(download.body));
}

}  // namespace dad::host
