#pragma once
// The online palette fetch: one GET of the catalogue's palette JSON for a slug, its
// body answered as text, unparsed. Runs as a task command; it blocks its pool thread
// for at most the time-out.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "editor/core/native_command.h"

namespace dad::host {

// The catalogue's address, a setting of the build (DAD_LOSPEC_URL).
const char* lospecCatalogueUrl();

struct CatalogueClient {
  std::string baseUrl = lospecCatalogueUrl();
  std::chrono::milliseconds timeout{10000};
  // Far beyond any palette; a larger body is refused rather than held in memory.
  std::size_t replyLimit = std::size_t{1} << 20;
};

// 1 to 100 bytes of a-z, 0-9 and "-", not beginning with "-".
bool isLospecSlug(std::string_view slug);

// "HTTP 503 Service Unavailable"; "<unknown status code>" for a code without a phrase.
std::string httpStatusText(long code);

// The body text, or "invalid slug: <slug>", "not_found" (404), the status text for any
// other failing status, or the client's own message for transport failures.
CommandReply fetchLospecPalette(const std::string& slug, const CatalogueClient& client = {});

}  // namespace dad::host
