#pragma once
// Reading the editor's answer to a forwarded request (`AppResponse`): only an object
// whose `ok` is the boolean true succeeds.

#include "editor/core/values/json.h"
#include "editor/core/values/result.h"

namespace dad::host {

// The result (null when absent), or the failure text.
Result<Json> parseAppAnswer(const Json& answer);

// The object the host answers in place of the editor: {"error": text, "ok": false}.
Json failedAnswer(std::string error);

inline constexpr const char* kNoAnswer = "the Dad Oderov window did not answer (is it open?)";

}  // namespace dad::host
