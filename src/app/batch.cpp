/*
 * Runs matches as forked child processes and gathers their results through pipes as CSV text.
 * RunBatch loads the match once in the parent, then keeps up to `jobs` children alive, each in
 * PlayOne, which sends a header and a row made by RowOf, CsvHeader and CsvLine. The parent reaps a
 * child, reads its pipe and has ParseRow turn the text back into a MatchRow. Once no child is
 * left, the rows are sorted, printed and summed up by BatchSummary. Writer and parser rely on the
 * same column order, so they must change together.
 */
#include "app/batch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/fighters/fighter.h"
#include "game/fighters/player_controller.h"
#include "game/match/game_controller.h"

namespace hl {

namespace {

namespace fs = std::filesystem;

bool IsWin(const std::string& verdict) {
  return verdict.size() == 3 && (verdict[0] == 'W' || verdict[0] == 'w') &&
         (verdict[1] == 'I' || verdict[1] == 'i') && (verdict[2] == 'N' || verdict[2] == 'n');
}

std::string Number(double v, const char* format) {
  char buf[48];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::vector<std::string> Split(const std::string& line) {
  // Starting with one empty field makes the count commas plus one: "" gives one field and "a,"
  // gives two. There is no quoting, so no field may hold a comma.
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// Undoes CsvHeader and CsvLine, for the rows the matches' processes send.
bool ParseRow(const std::string& text, MatchRow& row) {
  // The first line names the columns, the second holds the values. With
  // "seed,verdict,red,blue,time,P" over "7,red,10,8,93.5000,3" the row gets seed 7 and the kills
  // pair (P, 3). A child that died before its write leaves no newline and is refused here.
  size_t nl = text.find('\n');
  if (nl == std::string::npos) return false;
  std::vector<std::string> head = Split(text.substr(0, nl));
  std::string rest = text.substr(nl + 1);
  if (!rest.empty() && rest.back() == '\n') rest.pop_back();
  std::vector<std::string> cells = Split(rest);
  // Each kill count takes its name from the header cell at the same index, so both lines must be
  // equally long and hold at least the five fixed columns.
  if (head.size() != cells.size() || cells.size() < 5) return false;
  char* end = nullptr;
  row.seed = std::strtoull(cells[0].c_str(), &end, 10);
  row.verdict = cells[1];
  row.red = std::strtof(cells[2].c_str(), nullptr);
  row.blue = std::strtof(cells[3].c_str(), nullptr);
  row.time = std::strtod(cells[4].c_str(), nullptr);
  row.kills.clear();
  for (size_t i = 5; i < cells.size(); ++i)
    row.kills.emplace_back(head[i], std::atoi(cells[i].c_str()));
  return true;
}

// Plays one seed in this process and writes its header and row to `out`.
int PlayOne(AppOptions options, uint64_t seed, const fs::path& scratch, int out) {
  options.batch = 0;
  options.headless = true;
  options.untilFinished = true;
  options.seed = seed;
  options.dataDir = scratch.string();
  options.scratchDataDir = true;
  Result<std::unique_ptr<Session>> opened = Session::Open(options);
  if (!opened) {
    LogWarning("seed " + std::to_string(seed) + ": " + opened.error());
    return 2;
  }
  Session& session = **opened;
  int code = 0;
  {
    // The inner block destroys the engine while the session still lives, as objects may store
    // preferences during teardown.
    Engine engine(seed);
    session.Start(engine);
    code = RunHeadless(engine, session);
    const MatchRow row = RowOf(engine, seed);
    const std::string text = CsvHeader(row) + "\n" + CsvLine(row) + "\n";
    // Far below a pipe's buffer: one write, and the parent reads it after the exit.
    if (write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) code = 1;
  }
  return code;
}

// Loads the match once in this process, so that what a scene load makes once
// per process (the arena's baked nav tile) is there in every match's process
// forked after it. A set-up that cannot open is left to the matches to report.
void LoadMatchOnce(const AppOptions& batch, const fs::path& scratch) {
  AppOptions options = batch;
  options.batch = 0;
  options.dataDir = scratch.string();
  options.scratchDataDir = true;
  Result<std::unique_ptr<Session>> opened = Session::Open(options);
  if (!opened) return;
  Engine engine(batch.seed);
  (*opened)->Start(engine);
}

// The parent's record of one live child, keyed by pid in RunBatch. `fd` is the read end of its
// pipe, which RunBatch closes once the child is reaped.
struct Running {
  uint64_t seed;
  int fd;
  fs::path scratch;
};

// Reads to end of file, retrying when a signal interrupts. Another error returns what came so far,
// which ParseRow then judges; the descriptor stays open for the caller to close.
std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return out;
    }
  }
}

// Wilson's score interval: sound at 0 and N wins too.
std::pair<double, double> Interval95(int wins, int n) {
  if (n == 0) return {0, 0};
  // With 0 wins of 10, z2n is 0.384 and centre and half both come to 0.139, so the interval is 0
  // to about 0.278 and not of zero width.
  const double z = 1.96, p = double(wins) / n, z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4 * n)) / (1 + z2n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace

MatchRow RowOf(Engine& engine, uint64_t seed) {
  MatchRow row;
  row.seed = seed;
  row.time = engine.time.time;
  // Without a scene or a GameController the row keeps an empty verdict and no kills, only its seed
  // and time.
  if (!engine.hasScene()) return row;
  Scene& scene = engine.scene();
  GameController* gc = scene.FindObjectOfType<GameController>(true);
  if (!gc) return row;
  row.red = gc->RedCount;
  row.blue = gc->BlueCount;
  if (!engine.finished())
    row.verdict = "unfinished";
  else if (IsWin(gc->redVerdict()))
    row.verdict = "red";
  else if (IsWin(gc->blueVerdict()))
    row.verdict = "blue";
  else
    row.verdict = "draw";
  // The player, or else the bot standing in that place, takes the first kills column; red's roster
  // and then blue's follow in slot order. BatchSummary matches fighters by this position, not by
  // name.
  if (PlayerController* p = scene.FindObjectOfType<PlayerController>(true))
    row.kills.emplace_back(p->gameObject().name, p->KillCount);
  else if (GameObject* place = gc->BotInPlayersPlace.get())
    if (Fighter* f = place->GetComponent<Fighter>())
      row.kills.emplace_back(place->name, f->KillCount);
  for (bool red : {true, false}) {
    const auto& roster = red ? gc->RedTeamActive : gc->BlueTeamActive;
    const int count = gc->ClampedTeamCount(red);
    for (int i = 0; i < count; ++i)
      if (GameObject* bot = roster[static_cast<size_t>(i)].get())
        if (Fighter* f = bot->GetComponent<Fighter>())
          row.kills.emplace_back(bot->name, f->KillCount);
  }
  return row;
}

std::string CsvHeader(const MatchRow& row) {
  std::string out = "seed,verdict,red,blue,time";
  for (const auto& [name, kills] : row.kills) out += "," + name;
  return out;
}

std::string CsvLine(const MatchRow& row) {
  std::string out = std::to_string(row.seed) + "," + row.verdict + "," + Number(row.red, "%g") +
                    "," + Number(row.blue, "%g") + "," + Number(row.time, "%.4f");
  for (const auto& [name, kills] : row.kills) out += "," + std::to_string(kills);
  return out;
}

std::string BatchSummary(const std::vector<MatchRow>& rows) {
  const int n = static_cast<int>(rows.size());
  std::map<std::string, int> verdicts;
  double length = 0;
  for (const MatchRow& r : rows) {
    ++verdicts[r.verdict];
    length += r.time;
  }
  std::string out = std::to_string(n) + " matches\n";
  for (const char* team : {"red", "blue"}) {
    const int wins = verdicts[team];
    auto [lo, hi] = Interval95(wins, n);
    out += std::string(team) + " wins " + std::to_string(wins) + " (" +
           Number(n ? 100.0 * wins / n : 0, "%.1f") + " %, 95 % interval " +
           Number(100 * lo, "%.1f") + "-" + Number(100 * hi, "%.1f") + " %)\n";
  }
  out += "draws " + std::to_string(verdicts["draw"]) + ", unfinished " +
         std::to_string(verdicts["unfinished"]) + "\n";
  out += "mean match length " + Number(n ? length / n : 0, "%.1f") + " s\n";
  if (!rows.empty()) {
    out += "kills per fighter per match:";
    // Names come from the first row alone; a shorter row adds nothing to the sum yet still counts
    // in the divisor n.
    const auto& names = rows.front().kills;
    for (size_t i = 0; i < names.size(); ++i) {
      double sum = 0;
      for (const MatchRow& r : rows)
        if (i < r.kills.size()) sum += r.kills[i].second;
      out += " " + names[i].first + " " + Number(sum / n, "%.2f");
    }
    out += "\n";
  }
  return out;
}

int RunBatch(const AppOptions& options) {
  std::error_code ec;
  fs::path root = fs::temp_directory_path(ec) / "hookline-batch-XXXXXX";
  std::string pattern = root.string();
  if (ec || !mkdtemp(pattern.data())) {
    LogWarning(
        "cannot make a scratch folder for the batch's matches in the system's "
        "temporary folder; set TMPDIR to a writable folder");
    return 1;
  }
  root = pattern;
  std::error_code ignored;
  LoadMatchOnce(options, root / "first-load");
  fs::remove_all(root / "first-load", ignored);
  const bool progress = isatty(STDERR_FILENO);
  const uint64_t count = static_cast<uint64_t>(options.batch);
  const int jobs = std::max(1, options.jobs);
  std::map<pid_t, Running> running;
  std::vector<MatchRow> rows;
  uint64_t next = 0;
  int failures = 0;
  bool refused = false;  // a match found bad files: so will every other
  while (next < count || !running.empty()) {
    while (next < count && static_cast<int>(running.size()) < jobs) {
      // The seed is used up even when its pipe or fork fails: that match counts as a failure and
      // the loop moves on. From seed 5, a batch of 3 tries 5, 6 and 7.
      const uint64_t seed = options.seed + next++;
      int fds[2];
      if (pipe(fds) != 0) {
        LogWarning("cannot start another match (no pipe)");
        ++failures;
        continue;
      }
      const fs::path scratch = root / ("seed-" + std::to_string(seed));
      // Nothing buffered may be written twice by the copy.
      std::fflush(stdout);
      std::fflush(stderr);
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        // Keeps whatever the match prints out of the CSV on the parent's stdout.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
        // _exit ends the copy here, so it never goes on with the parent's loop or runs exit
        // handlers and static destructors.
        _exit(PlayOne(options, seed, scratch, fds[1]));
      }
      // Closed before the next fork, or later children would inherit this write end and ReadAll
      // could wait on them for end of file.
      close(fds[1]);
      if (pid < 0) {
        close(fds[0]);
        LogWarning("cannot start another match (fork failed)");
        ++failures;
        continue;
      }
      running[pid] = {seed, fds[0], scratch};
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    if (done < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto it = running.find(done);
    if (it == running.end()) continue;
    const std::string text = ReadAll(it->second.fd);
    close(it->second.fd);
    fs::remove_all(it->second.scratch, ec);
    MatchRow row;
    // Code 2 is checked before any row is parsed. Moving `next` to the end starts no more seeds,
    // while children already running are still reaped and their rows kept.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
      refused = true;
      next = count;
      ++failures;
    } else if (WIFEXITED(status) && ParseRow(text, row)) {
      // Exit codes other than 2 do not matter if the row parsed; a child killed by a signal never
      // gets this far.
      rows.push_back(std::move(row));
    } else {
      ++failures;
      LogWarning("the match of seed " + std::to_string(it->second.seed) +
                 " did not finish its row");
    }
    running.erase(it);
    if (progress)
      std::fprintf(stderr, "\rbatch: %zu of %llu matches", rows.size() + failures,
                   static_cast<unsigned long long>(count));
  }
  if (progress) std::fputs("\n", stderr);
  fs::remove_all(root, ec);

  std::sort(rows.begin(), rows.end(),
            [](const MatchRow& a, const MatchRow& b) { return a.seed < b.seed; });
  if (!rows.empty()) std::printf("%s\n", CsvHeader(rows.front()).c_str());
  for (const MatchRow& r : rows) std::printf("%s\n", CsvLine(r).c_str());
  // Sends the CSV out before the summary, so the two stay in order when both streams share a
  // terminal.
  std::fflush(stdout);
  std::fputs(BatchSummary(rows).c_str(), stderr);
  if (refused) return 2;
  return failures > 0 ? 1 : 0;
}

}  // namespace hl
