#pragma once
// The fixed tables of the op language: every op name with its accepted parameter keys
// (in registry order, which is also the order of every list of ops a message prints),
// the executor family it belongs to, how it behaves inside a part, whether it records
// an undo step, the executor that runs it, and the hints for parameters that are often
// guessed wrongly. Every row names its executor, so no op can be left without one.

#include <optional>
#include <string_view>
#include <vector>

#include "editor/ops/op_result.h"

namespace dad {

enum class OpFamily { Draw, Warp, Layer, Terrain, Timeline, Palette, Document, Clip };

enum class OpScope {
  ClipId,        // takes a `clipId` that scopes it into a part; scoped inside a part editor
  IntoClipId,    // addLayer: adds into a part through `intoClipId`
  Document,      // not scopable; inside a part editor it acts on the whole document
  Refused,       // not scopable and refused inside a part editor
  AsResizeClip,  // resizeCanvas: inside a part editor it resizes the part's paper
};

enum class OpUndo { Step, Direct };

class OpContext;

// Checks the op's parameters before it changes anything, applies at most one command
// through the context (resizeClip two) and reports every failure as opError(...).
using OpExecutor = OpResult (*)(OpContext& context, const OpJson& op);

struct OpSpec {
  std::string_view name;
  std::vector<std::string_view> keys;  // accepted parameter keys; `op` is always accepted
  OpFamily family;
  OpScope scope;
  OpUndo undo;
  OpExecutor run;
};

inline constexpr int kOpCount = 101;

// All ops, in registry order.
const std::vector<OpSpec>& opRegistry();
// The op with exactly this name, or null.
const OpSpec* findOpSpec(std::string_view name);
// The op's accepted keys, or null for an unknown op.
const std::vector<std::string_view>* opParameterKeys(std::string_view name);
bool opAcceptsKey(const OpSpec& spec, std::string_view key);
// The ops, in registry order, whose keys include `key`.
std::vector<std::string_view> opsAcceptingKey(std::string_view key);
// Ops that take a `clipId` scoping them into a part.
bool isClipScopableOp(std::string_view name);
// The fixed hint for an op and key pair, if there is one.
std::optional<std::string_view> opParameterHint(std::string_view op, std::string_view key);

std::string_view opFamilyName(OpFamily family);  // "runDrawOp", "runWarpOp", ...

}  // namespace dad
