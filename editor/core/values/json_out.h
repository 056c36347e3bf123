#pragma once
// One JSON value written once and delivered two ways: built as a Json, or appended
// straight to text exactly as jsonText would write that Json (so large answers that
// leave as text skip building and walking the value). Containers open and close in
// order; inside an object every value follows its key.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "editor/core/values/json.h"

namespace dad {

class JsonOut {
 public:
  virtual ~JsonOut() = default;
  virtual void beginObject() = 0;
  virtual void beginArray() = 0;
  virtual void end() = 0;  // closes the innermost open container
  virtual void key(std::string_view name) = 0;
  virtual void string(std::string_view text) = 0;
  virtual void null() = 0;
  virtual void boolean(bool b) = 0;
  virtual void integer(std::int64_t n) = 0;
  virtual void unsignedInteger(std::uint64_t n) = 0;
  virtual void number(double n) = 0;
  // Any value already built, such as a small record.
  virtual void value(const Json& v) = 0;

  void put(std::string_view text) { string(text); }
  void put(const std::string& text) { string(text); }
  void put(const char* text) { string(text); }
  void put(std::nullptr_t) { null(); }
  void put(const Json& v) { value(v); }
  // Numbers keep the kind a Json of them would have.
  template <class T>
    requires std::is_arithmetic_v<T>
  void put(T n) {
    if constexpr (std::is_same_v<T, bool>) boolean(n);
    else if constexpr (std::is_floating_point_v<T>) number(static_cast<double>(n));
    else if constexpr (std::is_signed_v<T>) integer(n);
    else unsignedInteger(n);
  }
  template <class T>
  void put(const std::optional<T>& v) {
    if (v) put(*v);
    else null();
  }
  template <class T>
  void put(const std::vector<T>& items) {
    beginArray();
    for (const T& item : items) put(item);
    end();
  }

  template <class T>
  JsonOut& field(std::string_view name, const T& v) {
    key(name);
    put(v);
    return *this;
  }
};

// Builds the value; `take` hands it over once every container is closed.
class JsonValueOut final : public JsonOut {
 public:
  JsonValueOut();
  ~JsonValueOut() override;
  void beginObject() override;
  void beginArray() override;
  void end() override;
  void key(std::string_view name) override;
  void string(std::string_view text) override;
  void null() override;
  void boolean(bool b) override;
  void integer(std::int64_t n) override;
  void unsignedInteger(std::uint64_t n) override;
  void number(double n) override;
  void value(const Json& v) override;
  Json take();

 private:
  Json& place(Json v);
  std::unique_ptr<Json> root_;
  std::vector<Json*> open_;
  std::string key_;
  bool started_ = false;
};

// Appends jsonText's compact form of the value to `out`.
class JsonTextOut final : public JsonOut {
 public:
  explicit JsonTextOut(std::string& out) : out_(out) {}
  void beginObject() override;
  void beginArray() override;
  void end() override;
  void key(std::string_view name) override;
  void string(std::string_view text) override;
  void null() override;
  void boolean(bool b) override;
  void integer(std::int64_t n) override;
  void unsignedInteger(std::uint64_t n) override;
  void number(double n) override;
  void value(const Json& v) override;

 private:
  void separate();
  std::string& out_;
  // Per open container: whether it is an object, and whether it holds anything yet.
  std::vector<std::pair<bool, bool>> open_;
  bool afterKey_ = false;
};

}  // namespace dad
