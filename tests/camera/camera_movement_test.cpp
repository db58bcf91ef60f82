// CameraMovement: the offset taken at creation, the five candidate goals from
// the standard to the overhead position, easing on physics steps, and what
// does and does not block the view.
#include "game/camera/camera_movement.h"

#include "camera_fixture.h"
#include "game/fighters/player_controller.h"
#include "scenes/fighter_template.h"
#include "scenes/hook_templates.h"

namespace hl::test {
namespace {

const Vec3 kOffset{0, 12, -6};

struct CameraMovementTest : CameraTest {
  CameraMovement* movement = nullptr;

  // As authored: the camera stands at its offset and looks at the player
  // when the component is created.
  void Add(Vec3 offset = kOffset) {
    scene().BeginBuild();
    cam().SetPositionAndRotation(target().position() + offset, LookRotation(-offset));
    movement = &camera->AddComponent<CameraMovement>();
    movement->player = &target();
    scene().EndBuild();
  }
  Vec3 Standard() const { return movement->player->position() + movement->relCameraPos; }
  Vec3 Overhead() const {
    return movement->player->position() + Vec3::Up() * movement->relCameraPosMag;
  }
  Vec3 Candidate(float t) const { return Lerp(Standard(), Overhead(), t); }
  float StepFactor() const { return movement->smooth * engine.time.fixedDeltaTime; }
};

TEST_F(CameraMovementTest, TakesItsOffsetAtCreationAndEasesTowardsItOnPhysicsSteps) {
  Add();
  EXPECT_EQ(movement->smooth, 1.5f);
  ExpectNear(movement->relCameraPos, kOffset);
  EXPECT_NEAR(movement->relCameraPosMag, kOffset.Length() - 0.5f, 1e-5f);
  ExpectNear(movement->newPos, Vec3::Zero(), 0);
  const Quat authored = cam().rotation();

  // The player steps away; each physics step covers smooth x step of the way.
  target().SetPosition({3, 0.2f, 1});
  Vec3 expected = cam().position();
  for (int i = 0; i < 20; ++i) {
    Steps(1);
    ExpectNear(movement->newPos, Standard());
    expected = Lerp(expected, Standard(), StepFactor());
    ExpectNear(cam().position(), expected);
  }
  EXPECT_EQ(cam().rotation(), authored);
  // Frame ticks alone never move it.
  const Vec3 before = cam().position();
  engine.Frame(0.005f);
  EXPECT_EQ(cam().position(), before);
}

// Which candidate a blocker leaves as the goal.
struct BlockerCase {
  float where;      // see each suite
  float expectedT;  // 0 the standard position .. 1 the overhead one
};
struct CameraBlockerTest : CameraMovementTest, ::testing::WithParamInterface<BlockerCase> {};

// A flat roof at y 7..7.5 reaching from far south to z = `where` blocks the
// rays of the lower candidates; the ray from candidate t enters its top at
// z = -3.65, -2.69, -1.76, -0.86, 0 for t = 0 .. 1.
using RoofTest = CameraBlockerTest;
TEST_P(RoofTest, TheFirstCandidateWithAClearViewBecomesTheGoal) {
  const float roofEnd = GetParam().where;
  Add();
  Box("Roof", {0, 7.25f, (roofEnd - 9) / 2}, {4, 0.5f, roofEnd + 9});
  Steps(1);
  ExpectNear(movement->newPos, Candidate(GetParam().expectedT));
}
INSTANTIATE_TEST_SUITE_P(Candidates, RoofTest,
                         ::testing::Values(BlockerCase{-4.0f, 0}, BlockerCase{-3.0f, 0.25f},
                                           BlockerCase{-2.2f, 0.5f}, BlockerCase{-1.3f, 0.75f},
                                           BlockerCase{-0.4f, 1}));

// A ray stops 0.5 short of the player, so a blocker whose centre is
// `where` from the player along the standard ray is never reached when it
// is that close; further out it makes the camera climb a step.
using PostTest = CameraBlockerTest;
TEST_P(PostTest, ABlockerWithinHalfAUnitOfThePlayerDoesNotBlock) {
  Add();
  Box("Post", target().position() + kOffset.Normalized() * GetParam().where, {0.1f, 0.1f, 0.1f});
  Steps(1);
  ExpectNear(movement->newPos, Candidate(GetParam().expectedT));
}
INSTANTIATE_TEST_SUITE_P(NearThePlayer, PostTest,
                         ::testing::Values(BlockerCase{0.3f, 0}, BlockerCase{1.0f, 0.25f}));

TEST_F(CameraMovementTest, WithEveryCandidateBlockedItKeepsEasingToTheLastAcceptedGoal) {
  // Never accepted: the goal is the origin.
  Add();
  GameObject& roof = Box("Roof", {0, 7.25f, -4}, {4, 0.5f, 10});
  Vec3 expected = cam().position();
  for (int i = 0; i < 10; ++i) {
    Steps(1);
    expected = Lerp(expected, Vec3::Zero(), StepFactor());
  }
  ExpectNear(movement->newPos, Vec3::Zero(), 0);
  ExpectNear(cam().position(), expected);

  // Once the view is clear the standard position is taken; when the roof
  // comes back and the player walks on, the camera still heads there.
  roof.SetActive(false);
  Steps(1);
  const Vec3 accepted = Standard();
  ExpectNear(movement->newPos, accepted);
  roof.SetActive(true);
  target().SetPosition({1, 0.2f, -1});
  expected = cam().position();
  for (int i = 0; i < 10; ++i) {
    Steps(1);
    expected = Lerp(expected, accepted, StepFactor());
  }
  ExpectNear(movement->newPos, accepted);
  ExpectNear(cam().position(), expected);
}

TEST_F(CameraMovementTest, ThePlayersOwnChainNeverBlocksTheView) {
  Add();
  // Links laid along the line of sight, as a throw towards the camera lays them.
  const Vec3 dir = kOffset.Normalized();
  for (float d = 0.6f; d < 10; d += 0.15f)
    engine.Instantiate(HookNodeTemplate(), target().position() + dir * d, LookRotation(-dir));
  Steps(2);
  ExpectNear(movement->newPos, Standard());
}

// The match's fighter: the ray aimed at its feet runs into its own capsule,
// which is the player and so no obstacle; a wall in front still is.
TEST_F(CameraMovementTest, TheMatchFightersOwnBodyNeverHidesIt) {
  FighterSpec spec;
  spec.name = "Fighter";
  spec.player = true;
  spec.position = {2, 0, 1};
  scene().BeginBuild();
  PlayerController& fighter = BuildPlayer(scene(), spec);
  scene().EndBuild();
  player = &fighter.gameObject();
  Add();
  Steps(2);
  ExpectNear(movement->newPos, Standard());
  Box("Wall", target().position() + Vec3{0, 2.5f, -1.5f}, {4, 5, 0.5f});
  Steps(1);
  EXPECT_NE(movement->newPos, Standard());
}

TEST_F(CameraMovementTest, ADestroyedPlayerLeavesTheCameraWhereItIs) {
  Add();
  target().SetPosition({2, 0.2f, 2});
  Steps(3);
  engine.Destroy(player);
  Steps(1);  // a destroyed object goes at the end of its frame
  const Vec3 at = cam().position();
  Steps(5);
  EXPECT_EQ(cam().position(), at);
  ExpectNear(movement->newPos, Vec3{2, 0.2f, 2} + kOffset);
}

}  // namespace
}  // namespace hl::test
