// Ids, cel keys and timestamps.

#include <chrono>
#include <cstdio>
#include <ctime>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "editor/core/model/document.h"

namespace dad {

std::string newId(const std::string& prefix) {
  // The generator is per thread because a Boost generator must not be shared between threads
  // without a lock; static storage also saves building one for each id.
  thread_local boost::uuids::random_generator generate;
  return prefix + "-" + boost::uuids::to_string(generate());
}

std::string celKey(const std::string& layerId, const std::string& frameId) {
  std::string key;
  key.reserve(layerId.size() + 1 + frameId.size());
  key.append(layerId).append(":").append(frameId);
  return key;
}

std::string isoTimestampNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  // One clock reading supplies both parts, so they agree: 1500 ms gives second 1 and the fraction
  // .500.
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  // gmtime_r fills the caller's struct, where gmtime would use storage shared between threads.
  gmtime_r(&secs, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms % 1000));
  return text;
}

}  // namespace dad
