/*
 * Turns the JSON of the two skin catalogues into typed entries, refusing the whole file at its
 * first fault with a one-line error. Both public parsers go through ParseEntries, which checks the
 * shared members and, for hooks, Model as well; they then move the checked values into their own
 * entry type. Entries keep the order of the array, which is what ties a skin to its ownership
 * entry.
 */
#include "game/shop/skin_catalogue.h"

#include <limits>

namespace hl {

namespace {

using Json = nlohmann::json;

struct Common {
  std::string name, icon, model;
  int cost = 0, number = 0;
};

Result<int> WholeNumber(const Json& v, std::string_view what, std::string_view where) {
  if (!v.is_number_integer())
    return Error{std::string(where) + ": " + std::string(what) + " must be a whole number"};
  // The range is checked in 64 bits before narrowing, so 4294967297 is refused here instead of
  // turning into 1 in the cast.
  const auto n = v.get<int64_t>();
  if (n < 0 || n > std::numeric_limits<int>::max())
    return Error{std::string(where) + ": " + std::string(what) + " must be 0 or more"};
  return static_cast<int>(n);
}

// Reads every entry's common members; `withModel` says whether "Model" is one.
Result<std::vector<Common>> ParseEntries(const Json& j, std::string_view source, int skinCount,
                                         bool withModel) {
  const std::string file(source);
  // The const operator[] needs the key to exist, so contains comes first. A second member beside
  // "skins" is refused, while an empty array passes and gives an empty catalogue.
  if (!j.is_object() || !j.contains("skins") || !j["skins"].is_array() || j.size() != 1)
    return Error{file + ": expected an object with one member \"skins\", an array of skins"};
  std::vector<Common> out;
  // The clamp keeps a negative skinCount from becoming a huge size. The list is then empty, and
  // any Number fails the check against skinCount before it could index it.
  std::vector<bool> seen(static_cast<size_t>(std::max(skinCount, 0)), false);
  for (size_t i = 0; i < j["skins"].size(); ++i) {
    const Json& e = j["skins"][i];
    const std::string where = file + ": skin " + std::to_string(i);
    if (!e.is_object()) return Error{where + " is not an object"};
    for (const auto& [key, value] : e.items()) {
      const bool known = key == "Name" || key == "Cost" || key == "IconSprite" || key == "Number" ||
                         (withModel && key == "Model");
      if (!known) return Error{where + ": unknown member \"" + Printable(key) + "\""};
    }
    Common c;
    for (const char* key : {"Name", "IconSprite"}) {
      if (!e.contains(key) || !e[key].is_string() || e[key].get<std::string>().empty())
        return Error{where + ": \"" + key + "\" must be a text that is not empty"};
    }
    c.name = e["Name"];
    c.icon = e["IconSprite"];
    if (withModel) {
      if (!e.contains("Model") || !e["Model"].is_string())
        return Error{where + ": \"Model\" must be the name of the skin's object"};
      c.model = e["Model"];
    }
    if (!e.contains("Cost") || !e.contains("Number"))
      return Error{where + ": \"Cost\" and \"Number\" are both needed"};
    Result<int> cost = WholeNumber(e["Cost"], "\"Cost\"", where);
    if (!cost) return Error{cost.error()};
    Result<int> number = WholeNumber(e["Number"], "\"Number\"", where);
    if (!number) return Error{number.error()};
    // With a skinCount of 5, Numbers 0 to 4 pass and 5 is refused. This also guards the index into
    // seen below.
    if (*number >= skinCount)
      return Error{where + ": \"Number\" " + std::to_string(*number) +
                   " has no skin in the match (it draws " + std::to_string(skinCount) + ")"};
    // ShopButton::Equipped compares the stored Number alone, so two owned hook skins sharing one
    // would both show as worn.
    if (seen[static_cast<size_t>(*number)])
      return Error{where + ": \"Number\" " + std::to_string(*number) + " is used twice"};
    seen[static_cast<size_t>(*number)] = true;
    c.cost = *cost;
    c.number = *number;
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

Result<std::vector<ScribleContainerButtonUpdate>> ParseHookCatalogue(const Json& j,
                                                                     std::string_view source,
                                                                     int skinCount) {
  Result<std::vector<Common>> entries = ParseEntries(j, source, skinCount, true);
  if (!entries) return Error{entries.error()};
  std::vector<ScribleContainerButtonUpdate> out;
  // The braces fill the members by position, so this order must match the one declared in the
  // class.
  for (Common& c : *entries)
    out.push_back({std::move(c.name), c.cost, std::move(c.icon), std::move(c.model), c.number});
  return out;
}

Result<std::vector<ScribleContainerButtonUpdate1>> ParseChainCatalogue(const Json& j,
                                                                       std::string_view source,
                                                                       int skinCount) {
  Result<std::vector<Common>> entries = ParseEntries(j, source, skinCount, false);
  if (!entries) return Error{entries.error()};
  std::vector<ScribleContainerButtonUpdate1> out;
  for (Common& c : *entries)
    out.push_back({std::move(c.name), c.cost, std::move(c.icon), c.number});
  return out;
}

}  // namespace hl
