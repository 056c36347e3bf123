/*
 * Builds a table of libcurl function pointers at run time and shares it across the whole process.
 * The first call of curlLibrary() opens the library, resolves the symbols and runs curl's global
 * init; a failure in one of these steps leaves its reason in `error`. A caller therefore tests
 * that text before it makes a CurlEasy, whose constructor already calls through the table, and
 * only then passes the handle to setGetOptions.
 */
#include "src/lib/curl_library.h"

#include <dlfcn.h>

namespace dad::host {
namespace {

// The sonames of libcurl's ABI 4 (every libcurl since 7.16), then the development link.
constexpr const char* kSonames[] = {"libcurl.so.4", "libcurl.so"};

// A failed first name leaves its text in `error` even if the second one loads, which is why load()
// clears it on success.
void* openCurl(std::string& error) {
  for (const char* name : kSonames) {
    if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return handle;
    const char* why = dlerror();
    error = why ? why : "cannot load libcurl";
  }
  return nullptr;
}

template <typename Function>
bool resolve(void* handle, const char* name, Function& into, std::string& error) {
  void* symbol = dlsym(handle, name);
  if (!symbol) {
    error = std::string("libcurl lacks ") + name;
    return false;
  }
  // POSIX guarantees that a data pointer from dlsym converts to the function's type.
  into = reinterpret_cast<Function>(symbol);
  return true;
}

CurlLibrary load() {
  CurlLibrary curl;
  void* handle = openCurl(curl.error);
  if (!handle) return curl;
  using Init = decltype(&curl_global_init);
  Init globalInit = nullptr;
  // The chain stops at the first missing symbol, so `error` names that one.
  const bool resolved = resolve(handle, "curl_global_init", globalInit, curl.error) &&
                        resolve(handle, "curl_easy_init", curl.easyInit, curl.error) &&
                        resolve(handle, "curl_easy_cleanup", curl.easyCleanup, curl.error) &&
                        resolve(handle, "curl_easy_setopt", curl.easySetopt, curl.error) &&
                        resolve(handle, "curl_easy_perform", curl.easyPerform, curl.error) &&
                        resolve(handle, "curl_easy_getinfo", curl.easyGetinfo, curl.error) &&
                        resolve(handle, "curl_easy_strerror", curl.easyStrerror, curl.error);
  if (!resolved) return curl;
  // Comes after the symbol check because a failed init is worded through easyStrerror.
  if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
    curl.error = curl.easyStrerror(code);
  else
    curl.error.clear();
  // The library stays loaded for the rest of the process: its handles may outlive any scope.
  return curl;
}

}  // namespace

const CurlLibrary& curlLibrary() {
  // C++ runs this initialiser once, even when several threads arrive together. A failed load is
  // kept as well and not tried again.
  static const CurlLibrary curl = load();
  return curl;
}

bool isHttpSuccess(long code) { return code >= 200 && code <= 299; }

const char* schemeOf(const std::string& url) { return url.starts_with("http://") ? "http" : "https"; }

void setGetOptions(const CurlEasy& easy, const std::string& url, const char* scheme, char* detail,
                   curl_write_callback receive, void* user) {
  // curl_easy_setopt is variadic, so numeric options must be passed as long (1L, 10L). Curl keeps
  // the `detail` and `user` pointers, so both must outlive the transfer.
  const auto set = easy.curl.easySetopt;
  CURL* h = easy.handle;
  set(h, CURLOPT_ERRORBUFFER, detail);
  set(h, CURLOPT_URL, url.c_str());
  set(h, CURLOPT_PROTOCOLS_STR, scheme);
  set(h, CURLOPT_REDIR_PROTOCOLS_STR, scheme);
  set(h, CURLOPT_FOLLOWLOCATION, 1L);
  set(h, CURLOPT_MAXREDIRS, 10L);
  set(h, CURLOPT_NOSIGNAL, 1L);
  set(h, CURLOPT_WRITEFUNCTION, receive);
  set(h, CURLOPT_WRITEDATA, user);
}

}  // namespace dad::host
