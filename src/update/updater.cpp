#include "src/update/updater.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/core/update_service.h"
#include "src/lib/curl_library.h"
#include "src/update/executable_check.h"
#include "src/update/release_install.h"
#include "src/update/release_key.h"

namespace dad::update {
namespace {

using host::CurlEasy;
using host::CurlLibrary;
using host::isHttpSuccess;

struct Transfer {
  const CurlLibrary* curl = nullptr;
  CURL* handle = nullptr;
  std::uint64_t limit = 0;
  const DownloadEvents* events = nullptr;
  std::string body;
  bool started = false;
  std::string refusal;  // why the transfer was stopped by us
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (!t.started) {
    t.started = true;
    long code = 0;
    t.curl->easyGetinfo(t.handle, CURLINFO_RESPONSE_CODE, &code);
    if (!isHttpSuccess(code)) {
      t.refusal = "the server answered HTTP " + std::to_string(code);
      return 0;
    }
    curl_off_t length = -1;
    t.curl->easyGetinfo(t.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0 && static_cast<std::uint64_t>(length) > t.limit) {
      t.refusal = "the download is larger than announced";
      return 0;
    }
    if (t.events && t.events->started) t.events->started(length > 0 ? static_cast<std::uint64_t>(length) : 0);
  }
  if (t.body.size() + bytes > t.limit) {
    t.refusal = t.events ? "the download is larger than announced" : "the update answer is too large";
    return 0;  // curl ends the transfer with a write error
  }
  t.body.append(data, bytes);
  if (t.events && t.events->progress) t.events->progress(bytes);
  return bytes;
}

// One GET of `url` into memory, at most `limit` bytes of a successful reply.
Result<std::string> fetch(const UpdaterClient& client, const std::string& url, std::uint64_t limit,
                          const DownloadEvents* events) {
  const CurlLibrary& curl = host::curlLibrary();
  if (!curl.error.empty()) return fail(curl.error);
  CurlEasy easy(curl);
  if (!easy.handle) return fail(curl.easyStrerror(CURLE_FAILED_INIT));
  CURL* h = easy.handle;
  char detail[CURL_ERROR_SIZE] = "";
  Transfer t{&curl, h, limit, events, {}, false, {}};
  // Transfers stay on the endpoint's scheme, the release's address included.
  host::setGetOptions(easy, url, host::schemeOf(client.endpoint), detail, receive, &t);
  const auto set = curl.easySetopt;
  set(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(client.connectTimeout.count()));
  if (events) {
    // A download may take long on a slow line; it is given up only when it stalls.
    set(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(client.stallTimeout.count()));
  } else {
    set(h, CURLOPT_TIMEOUT_MS, static_cast<long>(client.checkTimeout.count()));
  }
  const CURLcode result = curl.easyPerform(h);
  if (!t.refusal.empty()) return fail(t.refusal);
  if (result != CURLE_OK) return fail(*detail ? std::string(detail) : std::string(curl.easyStrerror(result)));
  long code = 0;
  curl.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &code);
  if (!isHttpSuccess(code)) return fail("the server answered HTTP " + std::to_string(code));
  return std::move(t.body);
}

// The signature holds for what the answer says: its version, notes and every file's
// size and digest.
Result<> checkSigned(const PublicKey& key, const ReleaseManifest& release) {
  if (!TRY(verifyRelease(key, signedStatement(release), release.signature)))
    return fail("the update answer's signature does not match");
  return {};
}

// Each file as long as announced, with its signed digest, and one that can run here.
Result<> checkDownload(const ReleaseFile& file, const std::string& bytes) {
  if (bytes.size() != file.size) return fail("the download is truncated");
  if (TRY(sha256Hex(bytes)) != file.sha256) return fail("the download's signature does not match");
  const auto known = std::find_if(kReleaseFiles.begin(), kReleaseFiles.end(),
                                  [&](const ReleaseFileName& f) { return file.name == f.name; });
  return checkExecutable(file.name, bytes, known->kind);
}

}  // namespace

Result<std::optional<ReleaseManifest>> checkForUpdate(const UpdaterClient& client) {
  // Without a key nothing could be installed, so there is nothing to offer.
  const auto key = decodeReleaseKey(client.publicKey);
  if (!key) return fail(std::string(kNoUpdateService));
  const std::string answer = TRY(fetch(client, client.endpoint, client.manifestLimit, nullptr));
  ReleaseManifest release = TRY(parseReleaseManifest(answer));
  TRY(checkSigned(*key, release));
  if (!isLaterVersion(release.version, client.runningVersion)) return std::optional<ReleaseManifest>();
  return std::optional<ReleaseManifest>(std::move(release));
}

Result<> downloadAndInstall(const UpdaterClient& client, const ReleaseManifest& release, const DownloadEvents& events) {
  const auto key = decodeReleaseKey(client.publicKey);
  if (!key) return fail("no release key is configured");
  TRY(checkSigned(*key, release));
  if (!isLaterVersion(release.version, client.runningVersion)) return fail("the release is not newer than this one");
  std::uint64_t total = 0;
  for (const ReleaseFile& file : release.files) total += file.size;
  if (total > client.downloadLimit) return fail("the release is larger than the updater accepts");
  // One start for the whole release: its total when the service announces lengths.
  bool started = false;
  DownloadEvents perFile{[&](std::uint64_t length) {
                           if (std::exchange(started, true)) return;
                           if (events.started) events.started(length > 0 ? total : 0);
                         },
                         events.progress};
  std::vector<StagedFile> staged;
  for (const ReleaseFile& file : release.files) {
    std::string bytes = TRY(fetch(client, file.url, file.size, &perFile));
    TRY(checkDownload(file, bytes));
    staged.push_back({file.name, std::move(bytes)});
  }
  return installRelease(client.program, staged);
}

}  // namespace dad::update
