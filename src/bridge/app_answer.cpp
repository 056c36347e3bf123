/*
 * Translates between the editor's answer object and the host's results.
 */
#include "src/bridge/app_answer.h"

#include <nlohmann/json.hpp>

namespace dad::host {

Result<Json> parseAppAnswer(const Json& answer) {
  if (!answer.is_object()) return fail("malformed response from the app");
  auto ok = answer.find("ok");
  // The type is checked before the value is read: {"ok": 1} is no success and falls through to the
  // error text, or to the malformed text when there is none.
  if (ok != answer.end() && ok->is_boolean() && ok->get<bool>()) {
    auto result = answer.find("result");
    return result == answer.end() ? Json(nullptr) : *result;
  }
  auto error = answer.find("error");
  if (error != answer.end() && error->is_string()) return fail(error->get<std::string>());
  return fail("malformed response from the app");
}

Json failedAnswer(std::string error) {
  Json j = Json::object();
  j["error"] = std::move(error);
  j["ok"] = false;
  return j;
}

}  // namespace dad::host
