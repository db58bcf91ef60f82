#pragma once
// What the match scene authors, for the tests and benches that check it.
#include <array>
#include <string_view>

namespace hl {

// The bots the scene holds: as many as the menu offers slots for.
inline constexpr int kRedBots = 4;
inline constexpr int kBlueBots = 5;

struct BotName {
  std::string_view object;   // the object's name
  std::string_view display;  // the name in the results
};
extern const std::array<BotName, kRedBots> kRedBotNames;
extern const std::array<BotName, kBlueBots> kBlueBotNames;

}  // namespace hl
