#pragma once
// The match's pause panel: escape (the pad's B and the phone's back button
// arrive as escape too), or the player leaving the window, freezes the whole
// match and shows the panel, whose
// buttons resume it, go to the menu or quit the game. The match is frozen
// through the engine's pause, which still hands the frame's UI input to the
// panel's buttons. Relies on the panel and its three buttons being authored,
// and on living on an object that stays active: not on the panel itself,
// which is hidden while the match runs.
#include "engine/component.h"
#include "engine/field_table.h"

namespace hl {

class Button;

class PauseMenu : public Component {
 public:
  HL_COMPONENT(PauseMenu)
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;
  void DumpFields(FieldWriter& out) const override;

  void Pause();
  void Resume();
  void GoMenu();
  void QuitGame();
  // The panel is up and the match frozen.
  bool paused() const { return paused_; }

  Ref<GameObject> PausePanel;
  Ref<Button> ResumeButton;
  Ref<Button> MenuButton;
  Ref<Button> QuitButton;

  template <class V>
  void Fields(V& v) {
    v("PausePanel", PausePanel);
    v("ResumeButton", ResumeButton);
    v("MenuButton", MenuButton);
    v("QuitButton", QuitButton);
    v("paused", paused_);
  }

 private:
  bool paused_ = false;
};

}  // namespace hl
