#pragma once
// A value or an error message, for runtime failures (files, the database, the
// data folder) that the caller reports. Messages are one line that names the
// thing that failed and what to do about it.
#include <cassert>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace hl {

struct Error {
  std::string message;
};

// `s` made safe to print on a terminal as part of one line: control
// characters (C0, DEL and C1) and bytes that are not UTF-8 are written as
// escapes (\n, \t, \x1b), so a file name or script word cannot move the
// cursor, recolour the terminal or break the line. Printable text comes back
// unchanged, so escaping twice does no harm.
std::string Printable(std::string_view s);
// Printable(s) in single quotes, the way messages show a name the user gave.
inline std::string Quoted(std::string_view s) {
  return "'" + Printable(s) + "'";
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error e) : v_(std::move(e)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() {
    assert(ok() && "value() of a failed Result");
    return std::get<0>(v_);
  }
  const T& value() const {
    assert(ok() && "value() of a failed Result");
    return std::get<0>(v_);
  }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const {
    assert(!ok() && "error() of a successful Result");
    return std::get<1>(v_).message;
  }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error e) : error_(std::move(e.message)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace hl
