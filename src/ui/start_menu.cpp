/*
 * Runs the title menu: button commands arrive in OnUICommand and switch panels, change a stored
 * setting, start a game or quit. Continue and LoadSave go through StartWith, while ConfirmNew
 * makes a fresh record; both ways end in StartGame, which applies the stored settings and loads
 * the scene. Choices live in the Settings store rather than in the menu, so the labels are rebuilt
 * from there after a change. The list of saves is kept from ShowLoad to LoadSave, so that a
 * button's number keeps its meaning.
 */
#include "ui/start_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/the_game.h"
#include "platform/application.h"
#include "platform/canvas/ui_button.h"
#include "platform/canvas/ui_text.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/render/render_scale.h"
#include "platform/render/shadow_quality.h"
#include "platform/scene_manager.h"
#include "platform/settings.h"
#include "save/player_data.h"
#include "save/save_system.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(StartMenu, 0, HF_FIELD(first_scene), HF_FIELD(title), HF_FIELD(main_panel),
                      HF_FIELD(confirm_panel), HF_FIELD(load_panel), HF_FIELD(settings_panel),
                      HF_FIELD(continue_button), HF_FIELD(message), HF_FIELD(save_buttons), HF_FIELD(save_labels),
                      HF_FIELD(master_text), HF_FIELD(music_text), HF_FIELD(sfx_text), HF_FIELD(controls_text),
                      HF_FIELD(fullscreen_text), HF_FIELD(shadows_text), HF_FIELD(scale_text))

namespace {

constexpr const char* kLoadError = "Error Loading Data";

// Text that does not begin with a number, and inf or nan, count as full volume; a number outside
// the range is clamped, so 1.7 gives 1.
float StoredVolume(const char* key) {
  const std::string text = Settings::GetString(key, "1");
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) return 1.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

// The stored choice of controls; without one, what this run plays with.
bool StoredTouch() {
  if (!Settings::HasKey(StartMenu::kControlsKey)) return TheGame::IsMobile();
  return Settings::GetString(StartMenu::kControlsKey) == "touch";
}

// The window stores its first-start choice before any menu opens; a run
// without a window has none and draws nothing, so the renderer's own default.
ShadowQuality StoredShadowQuality() {
  return ParseShadowQuality(Settings::GetString(kShadowQualityKey)).value_or(ShadowQuality::High);
}

// As the shadow quality: a run without a window draws the world whole.
float StoredRenderScale() { return ParseRenderScale(Settings::GetString(kRenderScaleKey)).value_or(1.0f); }

// The next listed scale above the stored one, so a hand-edited value in
// between moves up to its neighbour; past the largest it wraps.
float NextListedScale(float scale) {
  constexpr float kSteps[] = {0.5f, 0.75f, 1.0f};
  // The 0.001 keeps a stored value from matching its own step through rounding: 0.75 goes to 1,
  // and 1 finds nothing larger and wraps to 0.5.
  for (const float s : kSteps)
    if (s > scale + 0.001f) return s;
  return kSteps[0];
}

std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

void SetText(UIText* text, const std::string& s) {
  if (text) text->text = s;
}

std::string Describe(const PlayerData& r) {
  const std::string scene = r.current_scene.empty() ? "not started" : r.current_scene;
  return "Day " + std::to_string(r.day) + ", " + scene;
}

}  // namespace

void StartMenu::Awake() {
  _instance = this;
  ShowMain();
}

// The gamepad works the menu: up and down, "a" picks, "b" goes back.
void StartMenu::Update() {
  pad_focus_.Step(&gameObject());
  if (Input::GetKeyDown("Pad b") || Input::GetKeyDown("Escape") || Input::GetKeyDown("AC Back")) ShowMain();
}

void StartMenu::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

// A last-save name alone is not enough: its file must still exist, or Continue would be offered
// for a save that is gone.
bool StartMenu::HasSave() const {
  const std::string last = SaveSystem::GetLastSave();
  if (last.empty()) return false;
  const auto path = SaveSystem::FileOf(last);
  return path && std::filesystem::exists(*path);
}

void StartMenu::ShowOnly(GameObject* panel) {
  for (GameObject* p : {main_panel.get(), confirm_panel.get(), load_panel.get(), settings_panel.get()})
    if (p) p->SetActive(p == panel);
  // The other panels are taller and stand where the title does.
  if (title) title->SetActive(panel == main_panel.get());
}

void StartMenu::Say(const std::string& text) { SetText(message.get(), text); }

// Each way back to the main panel passes here, which clears any old message and checks again
// whether Continue has a save.
void StartMenu::ShowMain() {
  Say("");
  ShowOnly(main_panel.get());
  RefreshContinue();
}

void StartMenu::RefreshContinue() {
  if (continue_button) continue_button->interactable = HasSave();
}

void StartMenu::Continue() {
  if (!HasSave()) return;
  StartWith(SaveSystem::GetLastSave());
}

// A save that cannot be read is named, left as it is, and starts nothing.
bool StartMenu::StartWith(const std::string& name) {
  std::string error;
  // Peek runs before Unload, so a save that fails to read leaves the record already in memory
  // untouched.
  if (!SaveSystem::Peek(name, &error)) {
    Say(std::string(kLoadError) + (error.empty() ? "" : ": " + error));
    return false;
  }
  PlayerData::Unload();
  PlayerData* record = PlayerData::Load(name);
  if (!record) return false;
  StartGame(*record);
  return true;
}

void StartMenu::NewGame() {
  // An existing save asks for confirmation first; without a confirm panel, or without a save, the
  // new game starts at once.
  if (HasSave() && confirm_panel) {
    ShowOnly(confirm_panel.get());
    return;
  }
  ConfirmNew();
}

// The old file stays until the new game is first saved.
void StartMenu::ConfirmNew() {
  PlayerData::Unload();
  PlayerData* record = PlayerData::NewGame();
  if (record) StartGame(*record);
}

void StartMenu::StartGame(PlayerData& record) {
  ApplySettings(record);
  // A record with no scene, or one naming a scene that does not exist, starts in first_scene.
  const std::string scene =
      !record.current_scene.empty() && SceneManager::Exists(record.current_scene) ? record.current_scene : first_scene;
  SceneManager::Load(scene);
}

void StartMenu::ApplySettings(PlayerData& record) {
  // Only choices with a stored key override anything; without one, the record's own volume stands
  // and the controls stay as they are.
  if (Settings::HasKey(kMasterKey)) record.master_volume = StoredVolume(kMasterKey);
  if (Settings::HasKey(kMusicKey)) record.music_volume = StoredVolume(kMusicKey);
  if (Settings::HasKey(kSfxKey)) record.sfx_volume = StoredVolume(kSfxKey);
  if (Settings::HasKey(kControlsKey)) TheGame::SetMobile(Settings::GetString(kControlsKey) == "touch");
}

void StartMenu::ShowLoad() {
  Say("");
  // LoadSave looks its index up in this list, so the buttons and the list must be filled together
  // in the same order.
  listed_ = SaveSystem::ListSaves();
  for (size_t i = 0; i < save_buttons.size(); ++i) {
    UIButton* button = save_buttons[i].get();
    if (!button) continue;
    const bool used = i < listed_.size();
    // Buttons beyond the number of saves are hidden, and saves beyond the number of buttons get no
    // row.
    button->gameObject().SetActive(used);
    if (!used) continue;
    std::string error;
    const auto record = SaveSystem::Peek(listed_[i], &error);
    const std::string label = listed_[i] + "  -  " + (record ? Describe(*record) : std::string(kLoadError));
    if (i < save_labels.size()) SetText(save_labels[i].get(), label);
  }
  if (listed_.empty()) Say("No saved games yet");
  ShowOnly(load_panel.get());
}

void StartMenu::LoadSave(int index) {
  // The index comes from command text, so it is checked against the last list shown; before
  // ShowLoad has run the list is empty and nothing loads.
  if (index < 0 || index >= static_cast<int>(listed_.size())) return;
  StartWith(listed_[static_cast<size_t>(index)]);
}

void StartMenu::ShowSettings() {
  Say("");
  RefreshSettings();
  ShowOnly(settings_panel.get());
}

void StartMenu::RefreshSettings() {
  SetText(master_text.get(), "Master volume  " + Percent(StoredVolume(kMasterKey)));
  SetText(music_text.get(), "Music  " + Percent(StoredVolume(kMusicKey)));
  SetText(sfx_text.get(), "Effects  " + Percent(StoredVolume(kSfxKey)));
  SetText(controls_text.get(), StoredTouch() ? "Controls: touch" : "Controls: mouse and keyboard");
  const bool full = Settings::GetString(kFullscreenKey, "0") == "1";
  SetText(fullscreen_text.get(), full ? "Full screen: on" : "Full screen: off");
  SetText(shadows_text.get(), std::string("Shadows: ") + ShadowQualityName(StoredShadowQuality()));
  SetText(scale_text.get(), "Resolution: " + Percent(StoredRenderScale()));
}

// Off, low, high and round again: one button, as the other choices are.
void StartMenu::NextShadowQuality() {
  // Needs the enumerators numbered 0 to 2 in cycle order; the last, 2, gives 3 % 3 and returns to
  // 0.
  const int next = (static_cast<int>(StoredShadowQuality()) + 1) % 3;
  ShadowQualityChoice::Choose(static_cast<ShadowQuality>(next));
  RefreshSettings();
}

void StartMenu::NextRenderScale() {
  RenderScaleChoice::Choose(NextListedScale(StoredRenderScale()));
  RefreshSettings();
}

void StartMenu::StepVolume(const char* key, float step) {
  // Rounding to tenths stops float error from building up and pulls uneven values onto the grid:
  // 0.33 plus 0.1 becomes 0.4. At 1, a further step up is clamped back to 1.
  const float v = std::clamp(std::nearbyint((StoredVolume(key) + step) * 10.0f) / 10.0f, 0.0f, 1.0f);
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
  Settings::SetString(key, text);
  RefreshSettings();
}

void StartMenu::Quit() { Application::Quit(); }

bool StartMenu::OnUICommand(const std::string& command) {
  static const std::string kLoadSave = "LoadSave";
  // Load is compared whole, so it does not swallow the LoadSave commands, whose tail is the row
  // number: LoadSave2 picks index 2. A tail without digits reads as 0.
  if (command == "Continue") Continue();
  else if (command == "New") NewGame();
  else if (command == "ConfirmNew") ConfirmNew();
  else if (command == "Load") ShowLoad();
  else if (command.rfind(kLoadSave, 0) == 0) LoadSave(std::atoi(command.c_str() + kLoadSave.size()));
  else if (command == "Settings") ShowSettings();
  else if (command == "Back") ShowMain();
  else if (command == "Quit") Quit();
  else if (command == "MasterDown") StepVolume(kMasterKey, -0.1f);
  else if (command == "MasterUp") StepVolume(kMasterKey, 0.1f);
  else if (command == "MusicDown") StepVolume(kMusicKey, -0.1f);
  else if (command == "MusicUp") StepVolume(kMusicKey, 0.1f);
  else if (command == "SfxDown") StepVolume(kSfxKey, -0.1f);
  else if (command == "SfxUp") StepVolume(kSfxKey, 0.1f);
  else if (command == "Controls") {
    // Only the stored choice changes here; ApplySettings passes it to TheGame when a game starts.
    Settings::SetString(kControlsKey, StoredTouch() ? "mouse" : "touch");
    RefreshSettings();
  } else if (command == "Fullscreen") {
    // Anything but a stored 1 counts as off, so the first press turns full screen on. Unlike the
    // controls, it takes effect at once.
    const bool on = Settings::GetString(kFullscreenKey, "0") != "1";
    Settings::SetString(kFullscreenKey, on ? "1" : "0");
    Application::SetFullscreen(on);
    RefreshSettings();
  } else if (command == "Shadows") NextShadowQuality();
  else if (command == "Resolution") NextRenderScale();
  else return false;
  return true;
}

}  // namespace hollowfen
