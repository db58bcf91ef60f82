#pragma once
// The thirteen stored preference keys and the type each is always written and
// read with. They are the whole contract between the menu and the match.
#include <string>
#include <string_view>

#include "engine/prefs.h"
#include "engine/result.h"

namespace hl {

enum class PrefType { Int, Float, String };

struct PrefKey {
  std::string_view name;
  PrefType type;
};

namespace pref {
inline constexpr std::string_view kGold = "Gold";
inline constexpr std::string_view kName = "Name";
inline constexpr std::string_view kRedTeamCount = "RedTeamCount";
inline constexpr std::string_view kBlueTeamCount = "BlueTeamCount";
inline constexpr std::string_view kSoundActive = "SoundActive";
inline constexpr std::string_view kSoundValue = "SoundValue";
inline constexpr std::string_view kJoystickActive = "JoystickActive";
inline constexpr std::string_view kNumberHook = "NumberHook";
inline constexpr std::string_view kNumberChein = "NumberChein";
inline constexpr std::string_view kGameTime = "GameTime";
inline constexpr std::string_view kGameKill = "GameKill";
inline constexpr std::string_view kTimerGame = "TimerGame";
inline constexpr std::string_view kMaxCount = "MaxCount";
}  // namespace pref

inline constexpr PrefKey kPrefKeys[] = {
    {pref::kGold, PrefType::Float},         {pref::kName, PrefType::String},
    {pref::kRedTeamCount, PrefType::Int},   {pref::kBlueTeamCount, PrefType::Int},
    {pref::kSoundActive, PrefType::Int},    {pref::kSoundValue, PrefType::Float},
    {pref::kJoystickActive, PrefType::Int}, {pref::kNumberHook, PrefType::Int},
    {pref::kNumberChein, PrefType::Int},    {pref::kGameTime, PrefType::Int},
    {pref::kGameKill, PrefType::Int},       {pref::kTimerGame, PrefType::Float},
    {pref::kMaxCount, PrefType::Int},
};

// Key names are case-sensitive; nullptr for a name that is not a key.
const PrefKey* FindPrefKey(std::string_view name);
std::string_view PrefTypeName(PrefType t);

struct PrefAssignment {
  std::string key;
  PrefStore::Value value;
};

// Reads "KEY=VALUE" with the value typed by the key: a whole number for an
// integer key, a finite number for a float key, anything (even nothing) for
// a string key.
Result<PrefAssignment> ParsePrefAssignment(std::string_view text);
void StorePref(PrefStore& store, const PrefAssignment& a);

}  // namespace hl
