#pragma once
// Many seeded matches of one set-up, for tuning: `--batch N` plays the seeds
// S..S+N-1 (S from --seed) headless to their end, each in a process of its
// own (the game keeps a little state per process) with a scratch data folder
// that is removed after, `--jobs` at a time. Writes one CSV row per match on
// stdout, in seed order, then a summary on stderr; a progress line on stderr
// while it runs, when stderr is a terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

namespace hl {

class Engine;

// What one match came to.
struct MatchRow {
  uint64_t seed = 0;
  std::string verdict;                             // "red", "blue", "draw" or "unfinished"
  float red = 0, blue = 0;                         // both teams' counts
  double time = 0;                                 // game seconds at the end
  std::vector<std::pair<std::string, int>> kills;  // per fighter in the match, player first
};

// The row of a match as the engine holds it after its last frame.
MatchRow RowOf(Engine& engine, uint64_t seed);
std::string CsvHeader(const MatchRow& row);
std::string CsvLine(const MatchRow& row);
// Each team's win rate with its 95 % interval, mean match length, kills per fighter.
std::string BatchSummary(const std::vector<MatchRow>& rows);

// Runs the batch the options describe; the exit code.
int RunBatch(const AppOptions& options);

}  // namespace hl
