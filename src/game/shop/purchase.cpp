/*
 * Turns a pending purchase into text and back, and finishes one that an earlier run left in the
 * game store. Ownership is written to the file first and the pending entry erased only after that
 * succeeds, so an interruption in between merely repeats the work: Active is set to 1, not added
 * to. An empty result means there is nothing to report. A replaceable callback decides whether a
 * purchase goes on after each step.
 */
#include "game/shop/purchase.h"

#include <charconv>

#include "engine/atomic_file.h"
#include "engine/game_store.h"
#include "game/shop/list_model_button.h"

namespace hl {

namespace {

// The same bound the ownership file's reader keeps.
constexpr std::uintmax_t kMaxOwnershipBytes = 1u << 20;
// Far beyond any catalogue: a place this large is not a purchase of ours.
constexpr size_t kMaxPlace = 1024;

// A local static exists from its first use, whatever the order of static initialisation; it holds
// no callback until SetPurchaseStop gives it one.
std::function<bool(PurchaseStep)>& Stop() {
  static std::function<bool(PurchaseStep)> stop;
  return stop;
}

}  // namespace

std::string PurchaseText(const PendingPurchase& p) {
  // The third hook, place 2, becomes "hook 2"; ParsePurchase must keep accepting this form, since
  // a later run reads it back.
  return std::string(p.kind == SkinKind::Hook ? "hook " : "chain ") + std::to_string(p.place);
}

std::optional<PendingPurchase> ParsePurchase(std::string_view text) {
  PendingPurchase p;
  std::string_view rest;
  // The space is part of the match, so "hook2" is refused.
  if (text.substr(0, 5) == "hook ") {
    p.kind = SkinKind::Hook;
    rest = text.substr(5);
  } else if (text.substr(0, 6) == "chain ") {
    p.kind = SkinKind::Chain;
    rest = text.substr(6);
  } else {
    return std::nullopt;
  }
  // The number must fill the whole rest: "hook 12" gives 12, while "hook 12x", "hook " and "hook
  // 1025" are refused. The upper bound also limits how far FinishPendingPurchase can grow a list.
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), p.place);
  if (ec != std::errc() || end != rest.data() + rest.size() || rest.empty() || p.place > kMaxPlace)
    return std::nullopt;
  return p;
}

std::string FinishPendingPurchase(GameStore& store, const std::filesystem::path& dataDir) {
  const std::optional<std::string> text = store.Get(kPendingPurchaseKey);
  if (!text) return {};
  const std::optional<PendingPurchase> p = ParsePurchase(*text);
  if (!p) {
    // Nothing can be finished from it; the gold it took stays taken, as the
    // record says nothing of which skin it paid for.
    store.Erase(kPendingPurchaseKey);
    return "warning: a purchase left pending by an earlier run names no skin (\"" + *text +
           "\"); it was dropped";
  }
  const std::filesystem::path file = dataDir / kOwnershipFileName;
  FileRead read = ReadWholeFile(file, kMaxOwnershipBytes);
  // Serves when the file is missing: the first skin of each kind is owned, and the bought one is
  // added below.
  ListModelButton record = ListModelButton::FirstOwned(1, 1);
  // This return and the two failures below leave the pending entry in the store, so the purchase
  // can be tried again.
  if (read.status == ReadStatus::Failed)
    return read.error +
           "; a purchase an earlier run left unfinished is finished once it can be read";
  if (read.status == ReadStatus::Ok) {
    Result<ListModelButton> parsed = ListModelButton::FromJson(read.text);
    // A damaged file is the menu's to move aside; the purchase waits for
    // the fresh one.
    if (!parsed)
      return file.string() + " " + parsed.error() +
             "; a purchase an earlier run left unfinished is finished at the next start";
    record = std::move(*parsed);
  }
  if (p->kind == SkinKind::Hook) {
    // Grows the list only when it is too short: place 3 in a list of one owned skin gives 1, 0, 0,
    // 1.
    if (record.ButtonModelsHook.size() <= p->place) record.ButtonModelsHook.resize(p->place + 1);
    record.ButtonModelsHook[p->place].Active = 1;
  } else {
    if (record.ButtonModelsChein.size() <= p->place) record.ButtonModelsChein.resize(p->place + 1);
    record.ButtonModelsChein[p->place].Active = 1;
  }
  Result<Written> w = WriteFileAtomic(file, record.ToJson());
  if (!w) return "a purchase an earlier run left unfinished cannot be finished yet: " + w.error();
  if (!store.Erase(kPendingPurchaseKey))
    return "warning: a purchase an earlier run left unfinished is finished, but its record could "
           "not be cleared; it is finished again at the next start";
  return w->warning;
}

const char* PurchaseStepName(PurchaseStep step) {
  switch (step) {
    case PurchaseStep::Charged:
      return "charged";
    case PurchaseStep::Owned:
      return "owned";
    case PurchaseStep::Cleared:
      return "cleared";
  }
  return "";
}

void SetPurchaseStop(std::function<bool(PurchaseStep)> stop) {
  Stop() = std::move(stop);
}

bool PurchaseGoesOn(PurchaseStep step) {
  // With no callback set, every step goes on; otherwise a false from the callback means stop.
  return !Stop() || Stop()(step);
}

}  // namespace hl
