#pragma once
// A purchase is all or nothing across the two places that keep a player's
// progress: the gold and the worn skin (preferences) and the owned skins
// (the ownership file). It goes in three writes:
//   1. one transaction takes the gold, wears the skin and records the
//      purchase as pending in the game's own store;
//   2. the ownership file is written with the skin owned;
//   3. the pending purchase is cleared.
// A run that stops after the first write leaves the record behind, and the
// next start finishes it (owning a skin twice is owning it once), so a
// restart shows either the state before the purchase or the whole purchase.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hl {

class GameStore;

enum class SkinKind { Hook, Chain };

// The game's own store's key for a purchase under way.
inline constexpr std::string_view kPendingPurchaseKey = "pendingPurchase";

struct PendingPurchase {
  SkinKind kind = SkinKind::Hook;
  size_t place = 0;  // the skin's place in its catalogue and in the record
};

// "hook 2", "chain 0".
std::string PurchaseText(const PendingPurchase& p);
std::optional<PendingPurchase> ParsePurchase(std::string_view text);

// Finishes a purchase an earlier run left pending: the skin is written as
// owned into the ownership file in `dataDir` and the record cleared. Returns
// one line to report when it cannot (the record then stays for the next
// start), empty otherwise.
std::string FinishPendingPurchase(GameStore& store, const std::filesystem::path& dataDir);

// The purchase's writes, for the fault-injection seam below.
enum class PurchaseStep { Charged, Owned, Cleared };
const char* PurchaseStepName(PurchaseStep step);

// Test seam: called after each write of a purchase; returning false stops
// the purchase right there, as if the run had been killed. None by default.
void SetPurchaseStop(std::function<bool(PurchaseStep)> stop);
// Whether the purchase goes on after `step`.
bool PurchaseGoesOn(PurchaseStep step);

}  // namespace hl
