#pragma once
// libcurl, loaded on the first fetch rather than linked: the library and the dozens it
// pulls in (TLS, Kerberos, LDAP, SSH) cost every start of the program, batch runs
// included, while only the online palette fetch needs them.

#include <string>

#include <curl/curl.h>

namespace dad::host {

// The calls the fetch makes, resolved from the loaded library, with curl initialised.
struct CurlLibrary {
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  std::string error;  // why the library could not be used; empty when it can
};

// Loads and initialises libcurl once per process; later calls answer the same library.
const CurlLibrary& curlLibrary();

// One easy handle, cleaned up with its scope; `handle` is null when curl could not make one.
struct CurlEasy {
  explicit CurlEasy(const CurlLibrary& library) : curl(library), handle(library.easyInit()) {}
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;
  ~CurlEasy() {
    if (handle) curl.easyCleanup(handle);
  }
  const CurlLibrary& curl;
  CURL* handle;
};

bool isHttpSuccess(long code);

// "http" for an http:// address, else "https".
const char* schemeOf(const std::string& url);

// What every GET of ours sets: `url`, redirects followed (at most ten) but only over
// `scheme`, so an https service never hands us on to plain http; no signals, as the
// transfers run on pool threads; curl's own words in `detail` (CURL_ERROR_SIZE bytes);
// the body to `receive` with `user`.
void setGetOptions(const CurlEasy& easy, const std::string& url, const char* scheme, char* detail,
                   curl_write_callback receive, void* user);

}  // namespace dad::host
