// What the asset harnesses share: the input is read as every asset is
// (ParseJson), and any fault a loader reports must be one line, since the
// game prints it as its one exit-2 line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json_reader.h"

namespace hl::fuzz {

// Traps unless a failed result's fault is a single line; true when it failed.
template <class R>
bool Fails(const R& result) {
  if (result) return false;
  if (result.error().find('\n') != std::string::npos) __builtin_trap();
  return true;
}

// The input as JSON, or nothing when it is not JSON (its fault checked).
inline std::optional<nlohmann::json> AssetDocument(const uint8_t* data, size_t size) {
  Result<nlohmann::json> doc = ParseJson({reinterpret_cast<const char*>(data), size});
  if (Fails(doc)) return std::nullopt;
  return std::move(*doc);
}

}  // namespace hl::fuzz
