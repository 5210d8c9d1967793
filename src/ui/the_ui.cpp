/*
 * Runs the HUD of a game scene and connects it to the rest of the game. Awake publishes its
 * functions in link tables that other code calls, and OnDestroy takes them back. Update mirrors
 * the game's state into panels, speaker and buttons each frame, then reads the back keys and the
 * gamepad. Button commands arrive in OnUICommand and go to the OnClick methods; loading and
 * starting anew run as routines that wait behind the black panel before changing scene.
 */
#include "ui/the_ui.h"

#include <filesystem>
#include <string>

#include "core/the_audio.h"
#include "core/the_game.h"
#include "platform/animation/animator.h"
#include "platform/application.h"
#include "platform/audio/audio_clip.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_button.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_rect.h"
#include "platform/canvas/ui_text.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "player/hud_links.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "ui/action_selector.h"
#include "ui/black_panel.h"
#include "ui/equip_bar.h"
#include "ui/inventory_bar.h"
#include "ui/item_fx.h"
#include "ui/item_slot.h"
#include "ui/read_panel.h"
#include "ui/storage_bar.h"
#include "ui/ui_panel.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(TheUI, -500, HF_FIELD(gameplay_ui), HF_FIELD(pause_panel), HF_FIELD(game_over_panel),
                      HF_FIELD(damage_fx), HF_FIELD(build_mode_text), HF_FIELD(tps_cursor), HF_FIELD(ui_sound),
                      HF_FIELD(speaker_btn), HF_FIELD(speaker_on), HF_FIELD(speaker_off), HF_FIELD(filter_red),
                      HF_FIELD(filter_yellow))

namespace {

// Counted from the start of the fade-in: at a display_speed of 2 the flash rises for half a
// second, stays full for half a second, then fades out.
constexpr float kDamageFlashSeconds = 1.0f;
constexpr float kTransitionSeconds = 1.0f;  // black screen before a load or a new game
constexpr float kPopSeconds = 0.25f;
constexpr float kPopScale = 1.3f;

// Called every frame for the build text, so it touches the object only when the state really
// changes. A missing text is ignored.
void ShowObject(UIText* text, bool visible) {
  if (text && text->gameObject().activeSelf() != visible) text->gameObject().SetActive(visible);
}

}  // namespace

void TheUI::Awake() {
  _instance = this;
  canvas = GetComponentInParent<Canvas>();
  rect = GetComponent<UIRect>();
  // A group assigned in the template wins; otherwise the one on this object is what ShowUI and
  // HideUI fade.
  if (!gameplay_ui) gameplay_ui = GetComponent<CanvasGroup>();
  ShowObject(build_mode_text.get(), false);
  FillLinks();
}

void TheUI::Start() {
  ReportMissingPanels();
  // The player is looked up once, here: one that appears later gets no listener and its hits do
  // not flash.
  if (PlayerCharacter* player = PlayerCharacter::Get()) player->onDamaged.AddListener(this, [this] { DoDamageFX(); });
}

void TheUI::OnDestroy() {
  // Only the current HUD clears the links. If another one has already woken, the links are in use
  // by it and must stay.
  if (_instance != this) return;
  _instance = nullptr;
  ClearLinks();
}

// The callbacks capture nothing and look up _instance on each call, so one that outlives the HUD
// returns a neutral value: no slot, a transparent colour, false, or the point unchanged. Every
// link set here needs its reset in ClearLinks.
void TheUI::FillLinks() {
  HudLinks& hud = HudLinks::Get();
  hud.cancel_selection = [] {
    if (_instance) _instance->CancelSelection();
  };
  hud.selected_item_slot = []() -> ItemSlot* { return _instance ? _instance->GetSelectedItemSlot() : nullptr; };
  hud.filter_red = [] { return _instance ? _instance->filter_red : glm::vec4(0.0f); };
  hud.filter_yellow = [] { return _instance ? _instance->filter_yellow : glm::vec4(0.0f); };
  hud.animate_trigger = [](GameObject& object, const std::string& trigger) {
    if (_instance) _instance->AnimateTrigger(object, trigger);
  };
  WorldLinks& world = WorldLinks::Get();
  // Taken from the HUD links, so those must be filled first.
  world.cancel_selection = hud.cancel_selection;
  world.selected_item_slot = hud.selected_item_slot;
  world.take_fx = [](const ItemData* item, const glm::vec3& from, int slot) { ItemTakeFX::DoTakeFX(from, item, slot); };
  ControlsLinks::Get().is_blocking_panel_opened = [] { return _instance && _instance->IsBlockingPanelOpened(); };
  ControlsLinks::Get().is_pad_in_menu = [] { return _instance && _instance->pad_in_menu_; };
  ControlsLinks::Get().screen_point_to_canvas_pos = [](const glm::vec2& pos) {
    return _instance ? _instance->ScreenPointToCanvasPos(pos) : pos;
  };
  TheGame::Links().show_game_over = [] {
    if (_instance) _instance->ShowGameOver();
  };
}

void TheUI::ClearLinks() {
  HudLinks& hud = HudLinks::Get();
  hud.cancel_selection = nullptr;
  hud.selected_item_slot = nullptr;
  hud.filter_red = nullptr;
  hud.filter_yellow = nullptr;
  hud.animate_trigger = nullptr;
  WorldLinks::Get().cancel_selection = nullptr;
  WorldLinks::Get().selected_item_slot = nullptr;
  WorldLinks::Get().take_fx = nullptr;
  ControlsLinks::Get().is_blocking_panel_opened = nullptr;
  ControlsLinks::Get().screen_point_to_canvas_pos = nullptr;
  ControlsLinks::Get().is_pad_in_menu = nullptr;
  TheGame::Links().show_game_over = nullptr;
}

void TheUI::ReportMissingPanels() const {
  const std::string where = "HUD template \"" + gameObject().name + "\" has no ";
  if (!pause_panel) Log::Warning(where + "pause_panel: there is no pause menu");
  if (!game_over_panel) Log::Warning(where + "game_over_panel: a death shows no game-over panel");
  if (!damage_fx) Log::Warning(where + "damage_fx: hits do not flash");
}

void TheUI::Update() {
  phone_layout_.Update();
  const TheGame* game = TheGame::Get();
  // SetVisible does nothing when the state already matches, so calling it each frame does not fire
  // onShow or onHide again.
  if (pause_panel) pause_panel->SetVisible(game && game->IsPausedByPlayer());
  RefreshSpeaker();
  RefreshLoadButtons();
  const PlayerCharacter* player = PlayerCharacter::Get();
  ShowObject(build_mode_text.get(), player && player->IsBuildMode());
  if (tps_cursor) tps_cursor->SetEnabled(Input::cursorLockState() == CursorLockMode::Locked);
  // Esc, the phone's back gesture and the pad's Start open and close the pause menu.
  const bool back = Input::GetKeyDown("Escape") || Input::GetKeyDown("AC Back") || Input::GetKeyDown("Pad start");
  // The panel itself follows in the next Update, through IsPausedByPlayer. After a death these
  // keys do nothing.
  if (back && !IsGameOver()) OnClickPause();
  ReadPad();
}

// The pad drives the open menu; in play its shoulders pick inventory slots.
void TheUI::ReadPad() {
  GameObject* menu = nullptr;
  ActionSelectorUI* item_menu = ActionSelectorUI::Get();
  ActionSelector* world_menu = ActionSelector::Get();
  // One menu gets the pad, in this order: game over, pause, item actions, world actions.
  // IsGameOver is true only with a panel present, so the dereference needs no check of its own.
  if (IsGameOver()) menu = &game_over_panel->gameObject();
  else if (pause_panel && pause_panel->IsVisible()) menu = &pause_panel->gameObject();
  else if (item_menu && item_menu->IsVisible()) menu = &item_menu->gameObject();
  else if (world_menu && world_menu->IsVisible()) menu = &world_menu->gameObject();
  pad_focus_.Step(menu);
  // Controls read this through the is_pad_in_menu link. Storage and read windows do not set it;
  // they count as blocking panels instead.
  pad_in_menu_ = menu != nullptr;
  if (menu) {
    // B resumes from the pause menu or closes an action menu, but the game-over panel cannot be
    // backed out of.
    if (Input::GetKeyDown("Pad b") && !IsGameOver()) {
      if (pause_panel && pause_panel->IsVisible()) OnClickPause();
      else CancelSelection();  // closes the action menus
    }
    return;
  }
  // Pause and game over were handled above, so this stops the shoulders while a storage or read
  // window is open.
  if (IsBlockingPanelOpened()) return;
  if (Input::GetKeyDown("Pad leftshoulder")) PickSlotWithShoulder(-1);
  if (Input::GetKeyDown("Pad rightshoulder")) PickSlotWithShoulder(1);
}

// As a digit key picks its slot, without acting on a slot picked before.
void TheUI::PickSlotWithShoulder(int step) {
  InventoryBar* bar = InventoryBar::Get();
  if (!bar || bar->slots.empty()) return;
  const int n = static_cast<int>(bar->slots.size());
  const int from = bar->GetSelectedSlotIndex();
  // With 10 slots, right from 9 gives 0, and left from 0 gives (-1 + 10) % 10 = 9; the added n is
  // needed because % keeps the minus sign. With nothing selected (a negative index), right starts
  // at 0 and left at 9.
  const int next = from < 0 ? (step > 0 ? 0 : n - 1) : ((from + step) % n + n) % n;
  // Must come after the index is read, since it drops the selection the step counts from.
  CancelSelection();
  if (ItemSlot* slot = bar->GetSlot(next)) bar->OnClickSlot(next, slot->GetCraftable());
}

// Load is greyed on the game-over panel while there is no save to go back to.
void TheUI::RefreshLoadButtons() {
  const bool over = IsGameOver();
  // Looks for the file and walks the buttons only when the panel opens or closes, not every frame.
  // The answer then holds for as long as the panel stays open.
  if (over == load_checked_) return;
  load_checked_ = over;
  const bool usable = !over || HasSaveFile();
  if (!game_over_panel) return;
  for (UIButton* button : game_over_panel->gameObject().GetComponentsInChildren<UIButton>(true))
    if (button->command == "Load") button->interactable = usable;
}

void TheUI::RefreshSpeaker() {
  if (!speaker_btn) return;
  const PlayerData* record = PlayerData::Get();
  // The same threshold as in OnClickMusicToggle, so the picture and the next click agree on what
  // counts as on. No record counts as off.
  const bool on = record && record->master_volume > 0.1f;
  const std::string& picture = on ? speaker_on : speaker_off;
  if (!picture.empty()) speaker_btn->sprite = picture;
  else speaker_btn->color.w = on ? 1.0f : 0.45f;
}

// ---------------------------------------------------------------- panels

void TheUI::ShowGameOver() {
  // Also closes the action menus and cancels building, so none of them stays open under the panel.
  CancelSelection();
  if (game_over_panel) game_over_panel->Show(false);
}

bool TheUI::IsGameOver() const { return game_over_panel && game_over_panel->IsVisible(); }

void TheUI::DoDamageFX() {
  if (damage_fx) StartRoutine(DamageFXRoutine());
}

Routine TheUI::DamageFXRoutine() {
  damage_fx->Show(false);
  co_await Wait(kDamageFlashSeconds);
  // Checked again because the panel may have gone during the wait.
  if (damage_fx) damage_fx->Hide(false);
}

// The action menus do not count as blocking. A panel stops counting as soon as Hide is called, so
// play resumes while it still fades out.
bool TheUI::IsBlockingPanelOpened() const {
  const StorageBar* storage = StorageBar::Get();
  const ReadPanel* read = ReadPanel::Get();
  return (storage && storage->IsVisible()) || (read && read->IsVisible()) ||
         (pause_panel && pause_panel->IsVisible()) || IsGameOver();
}

void TheUI::ShowUI() {
  ui_hidden = false;
  if (gameplay_ui) gameplay_ui->alpha = 1;
}

// Only the opacity changes: the object stays active and Update keeps running.
void TheUI::HideUI() {
  ui_hidden = true;
  if (gameplay_ui) gameplay_ui->alpha = 0;
}

// Falls back to the canvas conversion without a rectangle, and to the raw point without a canvas.
// Example: a rectangle at (0, 0) of size 1920 x 1080 with pivot (0.5, 0.5) has its pivot at (960,
// 540); at scale 2 the point (1160, 640) becomes (100, 50).
glm::vec2 TheUI::ScreenPointToCanvasPos(const glm::vec2& pos) const {
  if (!rect) return canvas ? canvas->ScreenToCanvas(pos) : pos;
  const ScreenRect r = rect->GetScreenRect();
  const RectSpace space = rect->GetSpace();
  const glm::vec2 pivot = r.position + r.size * rect->pivot;
  const glm::vec2 scale = space.scale;
  // A rectangle scaled to zero would divide by zero; the pivot itself is returned.
  if (scale.x == 0 || scale.y == 0) return glm::vec2(0.0f);
  return (pos - pivot) / scale;
}

// ---------------------------------------------------------------- selection

void TheUI::CancelSelection() {
  // Each part is optional, so a scene without one of the bars, menus or a player still clears the
  // others.
  if (EquipBar* bar = EquipBar::Get()) bar->CancelSelection();
  if (const auto& craft = HudLinks::Get().cancel_craft_selection) craft();
  if (InventoryBar* bar = InventoryBar::Get()) bar->CancelSelection();
  if (StorageBar* bar = StorageBar::Get()) bar->CancelSelection();
  if (PlayerCharacter* player = PlayerCharacter::Get()) player->CancelBuilding();
  if (ActionSelectorUI* menu = ActionSelectorUI::Get()) menu->Hide();
  if (ActionSelector* menu = ActionSelector::Get()) menu->Hide();
}

ItemSlot* TheUI::GetSelectedItemSlot() const {
  const EquipBar* equip = EquipBar::Get();
  // The first bar with a selection wins: equipment, then storage, then inventory.
  if (ItemSlot* slot = equip ? equip->GetSelectedSlot() : nullptr) return slot;
  const StorageBar* storage = StorageBar::Get();
  if (ItemSlot* slot = storage ? storage->GetSelectedSlot() : nullptr) return slot;
  const InventoryBar* inventory = InventoryBar::Get();
  return inventory ? inventory->GetSelectedSlot() : nullptr;
}

// ---------------------------------------------------------------- buttons

void TheUI::OnClickPause() {
  if (TheGame* game = TheGame::Get()) {
    // Tests any pause, not just the player's own, so a click also ends a pause started elsewhere.
    if (game->IsPaused()) game->Unpause();
    else game->Pause();
  }
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("UI", ui_sound, 0.8f, true);
}

void TheUI::OnClickSave() {
  if (TheGame* game = TheGame::Get()) game->Save();
}

bool TheUI::HasSaveFile() {
  const std::string last = SaveSystem::GetLastSave();
  // With no last save recorded, the file named "player" is tried. A name that yields no path
  // counts as no save.
  const auto file = SaveSystem::FileOf(last.empty() ? "player" : last);
  return file && std::filesystem::exists(*file);
}

// Loading the record in memory after a death would load the dead player
// again: without a save file there is nothing to go back to.
void TheUI::OnClickLoad() {
  const PlayerCharacter* player = PlayerCharacter::Get();
  // Only a dead player is refused; a living one may go on without a save file.
  if (player && player->IsDead() && !HasSaveFile()) {
    Log::Info("No saved game to load: start a new game");
    return;
  }
  StartRoutine(LoadRoutine());
}

void TheUI::OnClickNew() { StartRoutine(NewGameRoutine()); }

Routine TheUI::LoadRoutine() {
  if (BlackPanel* black = BlackPanel::Get()) black->Show(false);
  co_await Wait(kTransitionSeconds);
  // Done after the wait, so the scene keeps its record until the black panel has had its time to
  // cover it.
  PlayerData::Unload();
  PlayerData* record = PlayerData::LoadLast();
  const std::string current = SceneManager::CurrentName();
  // A missing record, or one without a scene name, reloads the scene the player is in.
  const std::string target = record && !record->current_scene.empty() ? record->current_scene : current;
  // If the saved scene cannot be loaded, the current one is reloaded, so the player is not left
  // behind the black panel.
  if (!SceneManager::Load(target)) SceneManager::Load(current);
}

Routine TheUI::NewGameRoutine() {
  if (BlackPanel* black = BlackPanel::Get()) black->Show(false);
  co_await Wait(kTransitionSeconds);
  PlayerData::NewGame();
  // Restarts the current scene, whereas the start menu has its own first_scene.
  SceneManager::Load(SceneManager::CurrentName());
}

void TheUI::OnClickCraft() {
  // Comes before the toggle because it also reaches the craft bar, through cancel_craft_selection.
  CancelSelection();
  if (const auto& toggle = HudLinks::Get().toggle_craft_bar) toggle();
}

void TheUI::OnClickMusicToggle() {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  // Switches the master volume, so all sound goes, not just music. The old level is not kept: 0.6
  // goes to 0, and the next click gives 1.
  record->master_volume = record->master_volume > 0.1f ? 0.0f : 1.0f;
  if (TheAudio* audio = TheAudio::Get()) audio->RefreshVolume();
}

// Leaving from the menu keeps what the player did, as the Save button does.
void TheUI::OnClickQuit() {
  OnClickSave();
  Application::Quit();
}

bool TheUI::OnUICommand(const std::string& command) {
  // Both commands are the same toggle: "Resume" sent while the game runs would pause it.
  if (command == "Pause" || command == "Resume") OnClickPause();
  else if (command == "Save") OnClickSave();
  else if (command == "Load") OnClickLoad();
  else if (command == "New") OnClickNew();
  else if (command == "Craft") OnClickCraft();
  else if (command == "MusicToggle") OnClickMusicToggle();
  else if (command == "Quit") OnClickQuit();
  else return false;
  return true;
}

// ---------------------------------------------------------------- slot pop

void TheUI::AnimateTrigger(GameObject& object, const std::string& trigger) {
  // An animator gets every trigger; without one only "Gain" has a visible effect.
  if (Animator* anim = object.GetComponent<Animator>()) {
    anim->SetTrigger(trigger);
    return;
  }
  if (trigger == "Gain") StartRoutine(PopRoutine(Ref<GameObject>(&object)));
}

Routine TheUI::PopRoutine(Ref<GameObject> object) {
  float t = 0;
  // The object is tested again after each wait, as it may be destroyed mid-pop.
  while (object && t < kPopSeconds) {
    const float k = 1.0f - t / kPopSeconds;  // swells at once, settles back
    // Scale 1.3 at the start, 1.15 after 0.125 s, and close to 1 at 0.25 s.
    const float s = 1.0f + (kPopScale - 1.0f) * k;
    object->transform().SetLocalScale(glm::vec3(s, s, 1.0f));
    co_await Wait(0);
    t += Time::deltaTime();
  }
  // The last step rarely lands exactly on 1, so the rest scale is set outright.
  if (object) object->transform().SetLocalScale(glm::vec3(1.0f));
}

}  // namespace hollowfen
