/*
 * Checks that KEY=VALUE text is turned into a value of the type its key calls for, and that bad
 * text is refused with a message naming the problem. ParsePrefAssignment does the parsing, and
 * StorePref then writes its result to a PrefStore, where the typed getters read it back.
 */
#include "game/menu/pref_keys.h"

#include <gtest/gtest.h>

using namespace hl;

namespace {

TEST(PrefKeysTest, AnAssignmentIsTypedByItsKey) {
  using V = PrefStore::Value;
  struct Case {
    const char* text;
    // The expected type counts as well as the number: 250.0f for Gold, but the int 4 for
    // RedTeamCount. The lowest int is written as a subtraction because 2147483648 does not fit in
    // an int literal.
    V want;
  } good[] = {
      {"Gold=250", V(250.0f)},      {"Gold=0.5", V(0.5f)},
      {"Gold=-3", V(-3.0f)},        {"SoundValue=1e-1", V(0.1f)},
      {"RedTeamCount=4", V(4)},     {"MaxCount=-2147483648", V(-2147483647 - 1)},
      {"Name=", V(std::string())},  {"Name=a=b c", V(std::string("a=b c"))},
      {"TimerGame=120", V(120.0f)},
  };
  for (const Case& c : good) {
    auto r = ParsePrefAssignment(c.text);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
    EXPECT_EQ(r->value, c.want) << c.text;
  }
}

TEST(PrefKeysTest, ABadAssignmentSaysWhatTheKeyHolds) {
  struct Case {
    const char* text;
    // Part of the message is enough to match.
    const char* want;
  } bad[] = {
      {"Gold=abc", "Gold holds a number"},
      {"Gold=", "Gold holds a number"},
      {"Gold=nan", "Gold holds a number"},
      {"Gold=inf", "Gold holds a number"},
      {"Gold= 1", "Gold holds a number"},
      {"RedTeamCount=1.5", "RedTeamCount holds a whole number"},
      {"RedTeamCount=x", "RedTeamCount holds a whole number"},
      {"MaxCount=2147483648", "32-bit"},
      {"gold=1", "'gold' is not a preference key; use one of Gold, Name"},
      {"Colour=red", "'Colour' is not a preference key"},
      {"Gold", "is not KEY=VALUE"},
  };
  for (const Case& c : bad) {
    auto r = ParsePrefAssignment(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_NE(r.error().find(c.want), std::string::npos) << c.text << " -> " << r.error();
  }
}

TEST(PrefKeysTest, StoringUsesTheKeysType) {
  PrefStore store;
  for (const char* a : {"Gold=250", "Name=Ada", "JoystickActive=0"})
    StorePref(store, *ParsePrefAssignment(a));
  // The fallbacks differ from the stored values, so a missing key would show.
  EXPECT_EQ(store.GetFloat("Gold", 0), 250);
  EXPECT_EQ(store.GetString("Name", "Name"), "Ada");
  EXPECT_EQ(store.GetInt("JoystickActive", 1), 0);
  EXPECT_EQ(store.writes(), 3);
}

}  // namespace
