#pragma once
// The agents' reference of the whole op language, the tail of quv_apply_op's description.

#include <string_view>

namespace dad {

std::string_view opCatalogueText();

}  // namespace dad
