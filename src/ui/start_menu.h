#pragma once
// The start screen: the game's title over a view of the first map, and the
// way into a game. Continue opens the last save (greyed when there is none),
// New game asks first when a save exists, Load lists the save files with their
// day and scene, Settings keeps the volumes, the controls, full screen and
// the shadow quality and the world's resolution in the settings file, Quit
// leaves.
//
// Buttons below it reach it by their command: "Continue", "New", "ConfirmNew",
// "Load", "LoadSave<N>", "Settings", "Back", "Quit", "MasterDown"/"MasterUp",
// "MusicDown"/"MusicUp", "SfxDown"/"SfxUp", "Controls", "Fullscreen", "Shadows", "Resolution".
#include <string>
#include <vector>

#include "platform/canvas/pointer_events.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "ui/pad_menu_focus.h"

namespace hollowfen {

class GameObject;
class PlayerData;
class UIButton;
class UIText;

class StartMenu : public Component, public IUICommandHandler {
 public:
  HF_COMPONENT_TYPE(StartMenu)

  std::string first_scene = "Meadow";  // where a new game begins
  Ref<GameObject> title;               // the big title, shown with the main panel only
  Ref<GameObject> main_panel;
  Ref<GameObject> confirm_panel;
  Ref<GameObject> load_panel;
  Ref<GameObject> settings_panel;
  Ref<UIButton> continue_button;
  Ref<UIText> message;  // why the last choice did not start a game
  std::vector<Ref<UIButton>> save_buttons;
  std::vector<Ref<UIText>> save_labels;
  Ref<UIText> master_text;
  Ref<UIText> music_text;
  Ref<UIText> sfx_text;
  Ref<UIText> controls_text;
  Ref<UIText> fullscreen_text;
  Ref<UIText> shadows_text;
  Ref<UIText> scale_text;

  // The settings file's keys.
  static constexpr const char* kMasterKey = "master_volume";
  static constexpr const char* kMusicKey = "music_volume";
  static constexpr const char* kSfxKey = "sfx_volume";
  static constexpr const char* kControlsKey = "controls";      // "touch" or "mouse"
  static constexpr const char* kFullscreenKey = "fullscreen";  // "1" or "0"

  static StartMenu* Get() { return _instance; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  bool OnUICommand(const std::string& command) override;

  bool HasSave() const;
  void Continue();
  void NewGame();
  void ConfirmNew();
  void ShowLoad();
  void LoadSave(int index);
  void ShowSettings();
  void ShowMain();
  void Quit();
  // The save names the load list shows, in its order.
  const std::vector<std::string>& ListedSaves() const { return listed_; }

  // The stored settings, applied to the record a game starts with and to the controls.
  static void ApplySettings(PlayerData& record);

 private:
  void ShowOnly(GameObject* panel);
  void Say(const std::string& text);
  bool StartWith(const std::string& name);
  void StartGame(PlayerData& record);
  void StepVolume(const char* key, float step);
  void NextShadowQuality();
  void NextRenderScale();
  void RefreshSettings();
  void RefreshContinue();

  std::vector<std::string> listed_;
  PadMenuFocus pad_focus_;
  static inline StartMenu* _instance = nullptr;
};

}  // namespace hollowfen
