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

}  // namespace dad::host
