#include "game/match/pause_menu.h"

#include <cassert>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "game/match/game_controller.h"
#include "game/match/match_rules.h"

namespace hl {

void PauseMenu::OnStart() {
  assert(PausePanel.get() != &gameObject() &&
         "the pause panel hides itself; put PauseMenu beside it");
  if (GameObject* panel = PausePanel.get()) panel->SetActive(false);
  Ref<PauseMenu> self(this);
  auto wire = [&self](const Ref<Button>& button, void (PauseMenu::*action)()) {
    if (Button* b = button.get())
      b->AddListener([self, action] {
        if (PauseMenu* p = self.get()) (p->*action)();
      });
  };
  wire(ResumeButton, &PauseMenu::Resume);
  wire(MenuButton, &PauseMenu::GoMenu);
  wire(QuitButton, &PauseMenu::QuitGame);
}

void PauseMenu::OnFrame() {
  // Only ever seen while running: a frozen frame has no frame tick, so the
  // way back is the Resume button.
  const Input& in = engine().input;
  if (!in.GetKeyDown(Key::Escape) && !in.attentionLost) return;
  // Over the results there is nothing left to pause.
  if (const GameController* gc = GameController::Instance(); gc && gc->FinishGameActive) return;
  Pause();
}

void PauseMenu::OnDisable() {
  // A panel that goes away must not leave the match frozen behind it.
  if (paused_) Resume();
}

void PauseMenu::Pause() {
  if (paused_) return;
  paused_ = true;
  if (GameObject* panel = PausePanel.get()) panel->SetActive(true);
  engine().SetPaused(true);
}

void PauseMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  if (GameObject* panel = PausePanel.get()) panel->SetActive(false);
  engine().SetPaused(false);
}

void PauseMenu::GoMenu() {
  paused_ = false;
  engine().LoadScene(match_rules::kMenuScene);
}

void PauseMenu::QuitGame() {
  engine().Quit();
}

void PauseMenu::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
