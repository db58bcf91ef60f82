/*
 * Looks up preference keys in the kPrefKeys table and turns KEY=VALUE text into a value of the
 * type the key calls for. Parsing and storing are separate steps: ParsePrefAssignment reports bad
 * text as an Error and touches no store, and StorePref then writes what was parsed.
 */
#include "game/menu/pref_keys.h"

#include <charconv>

#include "engine/parse_number.h"

namespace hl {

namespace {

// Built from the table, so a key added there shows up in the error message too.
std::string KnownKeys() {
  std::string out;
  for (const PrefKey& k : kPrefKeys) {
    if (!out.empty()) out += ", ";
    out += k.name;
  }
  return out;
}

}  // namespace

const PrefKey* FindPrefKey(std::string_view name) {
  for (const PrefKey& k : kPrefKeys)
    if (k.name == name) return &k;
  return nullptr;
}

std::string_view PrefTypeName(PrefType t) {
  switch (t) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

Result<PrefAssignment> ParsePrefAssignment(std::string_view text) {
  // Splits at the first equals sign, so "Name=a=b" gives the key Name and the value "a=b".
  size_t eq = text.find('=');
  if (eq == std::string_view::npos)
    return Error{"'" + std::string(text) + "' is not KEY=VALUE (e.g. Gold=250)"};
  std::string_view name = text.substr(0, eq);
  std::string_view raw = text.substr(eq + 1);
  const PrefKey* key = FindPrefKey(name);
  if (!key)
    return Error{"'" + std::string(name) + "' is not a preference key; use one of " + KnownKeys()};

  const char* first = raw.data();
  const char* last = raw.data() + raw.size();
  std::string shown = std::string(name) + "=" + std::string(raw);
  switch (key->type) {
    case PrefType::Int: {
      int v = 0;
      // Reading stops at the first character that does not fit: "12x" ends before the x and is
      // refused below, as is "+5", since from_chars takes no plus sign.
      auto [end, ec] = std::from_chars(first, last, v);
      if (raw.empty() || ec == std::errc::invalid_argument || end != last)
        return Error{"'" + shown + "': " + std::string(name) + " holds a whole number (e.g. " +
                     std::string(name) + "=1)"};
      // 3000000000 is read to its last digit and so passes the test above, but it does not fit an
      // int and is reported here.
      if (ec == std::errc::result_out_of_range)
        return Error{"'" + shown + "': " + std::string(name) + " holds a 32-bit whole number"};
      return PrefAssignment{std::string(name), PrefStore::Value(v)};
    }
    case PrefType::Float: {
      float v = 0;
      if (!ParseNumber(raw, v))
        return Error{"'" + shown + "': " + std::string(name) + " holds a number (e.g. " +
                     std::string(name) + "=250 or " + std::string(name) + "=0.5)"};
      return PrefAssignment{std::string(name), PrefStore::Value(v)};
    }
    case PrefType::String:
      return PrefAssignment{std::string(name), PrefStore::Value(std::string(raw))};
  }
  return Error{"'" + shown + "': unknown type"};
}

void StorePref(PrefStore& store, const PrefAssignment& a) {
  // The type held in the value picks the setter. ParsePrefAssignment chose that type from the key,
  // so its results are stored under the type the table gives.
  if (const int* i = std::get_if<int>(&a.value))
    store.SetInt(a.key, *i);
  else if (const float* f = std::get_if<float>(&a.value))
    store.SetFloat(a.key, *f);
  else
    store.SetString(a.key, std::get<std::string>(a.value));
}

}  // namespace hl
