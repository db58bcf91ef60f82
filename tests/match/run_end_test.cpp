// How a headless run meets a paused game and a finished match: its time
// limits count real time, so a pause never makes it hang, and the match's
// summary line is printed once when --until-finished ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/options.h"
#include "app/runner.h"
#include "engine/engine.h"
#include "fixtures/temp_dir.h"

using namespace hl;
namespace fs = std::filesystem;

namespace {

struct RunEnd : ::testing::Test {
  fixture::TempDir temp{"hl-match-run-"};
  fs::path dir = temp.path;

  std::unique_ptr<Session> Open(AppOptions opt) {
    opt.dataDir = (dir / "data").string();
    auto s = Session::Open(opt);
    EXPECT_TRUE(s) << s.error();
    if (!s) return nullptr;
    (*s)->report = [this](const std::string& line) { reports += line + "\n"; };
    return std::move(*s);
  }
  // An engine of its own with an empty scene: the session is what is tested.
  static void Load(Engine& engine) {
    engine.RegisterScene(0, [](Scene& s) { s.CreateObject("Empty"); });
    engine.LoadScene(0);
  }
  // Frames of the session's frame time until it says stop; the frame count.
  static int RunUntilStop(Engine& engine, Session& session) {
    const float dt = static_cast<float>(session.options().frameTime);
    int frames = 0;
    while (!session.ShouldStop(engine) && frames < 1'000'000) {
      engine.Frame(dt);
      ++frames;
    }
    return frames;
  }
  std::string reports;
};

}  // namespace

TEST_F(RunEnd, TimeLimitsCountThroughAPause) {
  for (bool untilFinished : {false, true}) {
    SCOPED_TRACE(untilFinished ? "--until-finished" : "--seconds 2");
    AppOptions opt;
    if (untilFinished)
      opt.untilFinished = true;
    else
      opt.seconds = 2;
    auto session = Open(opt);
    ASSERT_TRUE(session);
    Engine engine(1);
    Load(engine);
    engine.SetPaused(true);
    int frames = RunUntilStop(engine, *session);
    const double limit = untilFinished ? kUntilFinishedCap : 2.0;
    EXPECT_NEAR(frames / 60.0, limit, 2 / 60.0);
    EXPECT_EQ(engine.time.time, 0);  // the game itself never moved
  }
}

TEST_F(RunEnd, UntilFinishedPrintsTheMatchSummaryOnce) {
  for (bool untilFinished : {true, false}) {
    SCOPED_TRACE(untilFinished ? "--until-finished" : "--seconds 1");
    AppOptions opt;
    if (untilFinished)
      opt.untilFinished = true;
    else
      opt.seconds = 1;
    auto session = Open(opt);
    ASSERT_TRUE(session);
    Engine engine(1);
    Load(engine);
    engine.Frame(0.5f);
    engine.SetFinished("match over at 0.5 s: red 1 (WiN), blue 0 (LOSE)");
    engine.SetFinished("a second end is not news");
    EXPECT_EQ(RunUntilStop(engine, *session), untilFinished ? 0 : 30);
    testing::internal::CaptureStdout();
    int code = session->Finish(engine);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << reports;
    EXPECT_EQ(out, untilFinished ? "match over at 0.5 s: red 1 (WiN), blue 0 (LOSE)\n" : "");
  }
}
