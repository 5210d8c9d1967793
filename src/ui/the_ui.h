#pragma once
// The HUD manager of a game scene: the pause menu while the player has paused,
// the damage flash, the game-over panel after death, the save, load and
// new-game buttons, the sound toggle, and the one item selection across the
// bars. Controls and camera ask it whether a window that blocks play is open.
//
// Buttons below the HUD reach it by their command: "Pause", "Resume", "Save",
// "Load", "New", "Craft", "MusicToggle" and "Quit".
//
// A panel the HUD template lacks turns off the feature that needs it, with one
// log line naming the template and the field.
#include <glm/glm.hpp>

#include "platform/canvas/pointer_events.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "ui/hud_phone_layout.h"
#include "ui/pad_menu_focus.h"

namespace hollowfen {

class AudioClip;
class Canvas;
class CanvasGroup;
class GameObject;
class ItemSlot;
class UIImage;
class UIPanel;
class UIRect;
class UIText;

class TheUI : public Component, public IUICommandHandler {
 public:
  HF_COMPONENT_TYPE(TheUI)

  Ref<CanvasGroup> gameplay_ui;
  Ref<UIPanel> pause_panel;
  Ref<UIPanel> game_over_panel;
  Ref<UIPanel> damage_fx;
  Ref<UIText> build_mode_text;
  Ref<UIImage> tps_cursor;
  const AudioClip* ui_sound = nullptr;
  Ref<UIImage> speaker_btn;
  std::string speaker_on;  // picture names; without them the button dims when off
  std::string speaker_off;
  glm::vec4 filter_red{0.9f, 0.15f, 0.1f, 0.5f};
  glm::vec4 filter_yellow{0.95f, 0.8f, 0.1f, 0.5f};

  Ref<Canvas> canvas;
  Ref<UIRect> rect;
  bool ui_hidden = false;

  static TheUI* Get() { return _instance; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ShowGameOver();
  void DoDamageFX();
  void CancelSelection();
  ItemSlot* GetSelectedItemSlot() const;
  void ShowUI();
  void HideUI();
  bool IsHidden() const { return ui_hidden; }
  bool IsBlockingPanelOpened() const;
  bool IsGameOver() const;
  // A screen point (pixels, y down) in the HUD rectangle's own units, from its pivot.
  glm::vec2 ScreenPointToCanvasPos(const glm::vec2& pos) const;

  void OnClickPause();
  void OnClickSave();
  void OnClickLoad();
  void OnClickNew();
  void OnClickCraft();
  void OnClickMusicToggle();
  void OnClickQuit();
  bool OnUICommand(const std::string& command) override;

  // The slot's gain pop: its own animator when it has one, else a short swell.
  void AnimateTrigger(GameObject& object, const std::string& trigger);

 private:
  void FillLinks();
  void ClearLinks();
  void ReportMissingPanels() const;
  void RefreshSpeaker();
  void RefreshLoadButtons();
  static bool HasSaveFile();
  void ReadPad();
  void PickSlotWithShoulder(int step);
  Routine DamageFXRoutine();
  Routine LoadRoutine();
  Routine NewGameRoutine();
  Routine PopRoutine(Ref<GameObject> object);

  PadMenuFocus pad_focus_;
  bool load_checked_ = false;  // Load on the game-over panel is set for the panel shown
  bool pad_in_menu_ = false;   // a menu took the gamepad this frame
  HudPhoneLayout phone_layout_;
  static inline TheUI* _instance = nullptr;
};

}  // namespace hollowfen
