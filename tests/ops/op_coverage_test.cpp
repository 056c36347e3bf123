// Every op of the registry has an executor: none of them answers "not available".
#include <gtest/gtest.h>

#include "editor/core/editor.h"
#include "editor/ops/apply_op.h"

namespace dad {
namespace {

TEST(OpCoverage, EveryRegisteredOpHasAnExecutor) {
  ASSERT_EQ(opRegistry().size(), static_cast<std::size_t>(kOpCount));
  for (const OpSpec& spec : opRegistry()) {
    EXPECT_TRUE(findOpExecutor(spec.name)) << spec.name;
    Editor editor(createDocument(4, 4));
    OpJson op{{"op", std::string(spec.name)}};
    OpResult r = applyOp(editor, op);
    EXPECT_EQ(r.error.find("is not available yet"), std::string::npos) << spec.name << ": " << r.error;
  }
}

}  // namespace
}  // namespace dad
