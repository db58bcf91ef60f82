/*
 * Converts the ownership record to and from JSON and fits its lists to the catalogue sizes.
 * Reading is all or nothing: the first fault returns an error instead of a partly filled record.
 * The ordered JSON type keeps members as inserted, so the order of the assignments in ToJson is
 * the order in the file.
 */
#include "game/shop/list_model_button.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/json_reader.h"

namespace hl {

namespace {

using Json = nlohmann::ordered_json;

template <class Element>
Json ListJson(const std::vector<Element>& list) {
  // Made an array explicitly, so that an empty list is written as [] and not as null.
  Json a = Json::array();
  for (const Element& e : list) a.push_back(Json{{"Active", e.Active}});
  return a;
}

template <class Element>
Result<std::vector<Element>> ListFrom(const Json& j, const char* member) {
  auto it = j.find(member);
  if (it == j.end()) return Error{std::string("has no member \"") + member + "\""};
  if (!it->is_array()) return Error{std::string("\"") + member + "\" is not an array"};
  std::vector<Element> out;
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& e = (*it)[i];
    const std::string where = std::string("\"") + member + "\" entry " + std::to_string(i);
    if (!e.is_object()) return Error{where + " is not an object"};
    auto active = e.find("Active");
    // Unsigned numbers count as integers here; 1.0, true and "1" do not and are refused.
    if (active == e.end() || !active->is_number_integer())
      return Error{where + " has no whole-number \"Active\""};
    // An unsigned beyond the signed range would wrap in get<int64_t>.
    const bool huge =
        active->is_number_unsigned() &&
        active->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max());
    // For 3000000000 huge is set and v is a harmless 0, so the test below has to look at huge as
    // well; -3000000000 reads as signed and fails the lower bound.
    const auto v = huge ? int64_t{0} : active->get<int64_t>();
    if (huge || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return Error{where + ": \"Active\" is out of range"};
    out.push_back(Element{static_cast<int>(v)});
  }
  return out;
}

}  // namespace

ListModelButton ListModelButton::FirstOwned(size_t hookSkins, size_t chainSkins) {
  ListModelButton r;
  // Three skins give 1, 0, 0; a count of 0 gives an empty list.
  for (size_t i = 0; i < hookSkins; ++i) r.ButtonModelsHook.push_back({i == 0 ? 1 : 0});
  for (size_t i = 0; i < chainSkins; ++i) r.ButtonModelsChein.push_back({i == 0 ? 1 : 0});
  return r;
}

bool ListModelButton::CoverCatalogues(size_t hookSkins, size_t chainSkins) {
  bool added = false;
  // A list of 2 for a catalogue of 4 gains two zeros at the end; existing entries keep their place
  // and value, as the place is what identifies the skin.
  while (ButtonModelsHook.size() < hookSkins) {
    ButtonModelsHook.push_back({0});
    added = true;
  }
  while (ButtonModelsChein.size() < chainSkins) {
    ButtonModelsChein.push_back({0});
    added = true;
  }
  return added;
}

std::string ListModelButton::ToJson() const {
  Json j;
  j["ButtonModelsHook"] = ListJson(ButtonModelsHook);
  j["ButtonModelsChein"] = ListJson(ButtonModelsChein);
  return j.dump(2) + "\n";
}

Result<ListModelButton> ListModelButton::FromJson(std::string_view text) {
  Result<Json> parsed = ParseOrderedJson(text);
  // Only text of zero length is called empty; blanks alone count as not JSON.
  if (!parsed) return Error{text.empty() ? "is empty" : "is not JSON (or is cut short)"};
  const Json& j = *parsed;
  if (!j.is_object()) return Error{"is not a JSON object"};
  ListModelButton r;
  Result<std::vector<ModelButtonHook>> hooks = ListFrom<ModelButtonHook>(j, "ButtonModelsHook");
  if (!hooks) return Error{hooks.error()};
  Result<std::vector<ModelButtonChein>> chains = ListFrom<ModelButtonChein>(j, "ButtonModelsChein");
  if (!chains) return Error{chains.error()};
  r.ButtonModelsHook = std::move(*hooks);
  r.ButtonModelsChein = std::move(*chains);
  return r;
}

}  // namespace hl
