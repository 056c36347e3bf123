#pragma once
// The one way a function answers "a value, or why not": a Result holds the value or
// the failure's English text, which callers pass on or show as it stands.
//
// TRY(expr) unwraps a Result inside a function that itself answers a Result: on
// failure it returns the text at once, else it is the value (nothing for Result<>).
//
//   Result<Brush> parseBrush(const Json& j);
//   Result<> applyBrush(const Json& j) { Brush b = TRY(parseBrush(j)); ...; return {}; }

#include <string>
#include <utility>

#include <tl/expected.hpp>

namespace dad {

template <class T = void>
using Result = tl::expected<T, std::string>;

// `return fail("...")` from a function answering any Result.
inline tl::unexpected<std::string> fail(std::string message) {
  return tl::unexpected<std::string>(std::move(message));
}

namespace detail {
template <class T>
T tryValue(Result<T>&& result) { return std::move(*result); }
inline void tryValue(Result<>&&) {}
}  // namespace detail

}  // namespace dad

// A statement expression, so that one macro serves values and Result<> alike.
#define TRY(...)                                                        \
  __extension__({                                                       \
    auto dadTryResult_ = (__VA_ARGS__);                                 \
    if (!dadTryResult_) return ::dad::fail(std::move(dadTryResult_).error()); \
    ::dad::detail::tryValue(std::move(dadTryResult_));                  \
  })
