#include "app/show_screen.h"

#include "core/the_game.h"
#include "player/player_character.h"
#include "player/the_camera.h"
#include "ui/category_slot.h"
#include "ui/craft_bar.h"
#include "ui/start_menu.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

namespace {

constexpr double kShowAt = 0.5;  // the map has settled and the HUD has laid out
// The first map's bedroll: its menu offers sleeping and rolling it up.
constexpr const char* kMenuObject = "meadow_camp_bedroll";

// The crafting bar open on its first category, as a click on it leaves it.
void ShowCrafting() {
  CraftBar* bar = CraftBar::Get();
  if (!bar) return;
  if (!bar->is_visible) bar->ToggleBar();
  if (CategorySlot* first = bar->GetSlot(0); first && first->group) bar->OnClickSlot(0, first->group);
}

// The player beside the object and its menu open, as a click on it would.
void ShowObjectMenu() {
  PlayerCharacter* player = PlayerCharacter::Get();
  Selectable* target = Selectable::GetByUID(kMenuObject);
  const auto& show = WorldLinks::Get().show_action_selector;
  if (!player || !target || !show) return;
  const glm::vec3 beside = target->transform().position() + glm::vec3(1.5f, 0.0f, 0.0f);
  player->transform().SetPosition(beside);
  if (TheCamera* camera = TheCamera::Get()) camera->MoveToTarget(beside);
  show(*target, player, target->transform().position());
}

}  // namespace

void ShowScreenStep(const Options& o, double t) {
  static bool shown = false;
  if (o.show.empty() || shown || t < kShowAt) return;
  shown = true;
  if (o.show == "pause") {
    if (TheGame* game = TheGame::Get()) game->Pause();
  } else if (o.show == "craft") {
    ShowCrafting();
  } else if (o.show == "actions") {
    ShowObjectMenu();
  } else if (o.show == "game-over") {
    if (PlayerCharacter* player = PlayerCharacter::Get()) player->Kill();
  } else if (StartMenu* menu = StartMenu::Get()) {
    if (o.show == "load") menu->ShowLoad();
    else if (o.show == "settings") menu->ShowSettings();
  }
}

}  // namespace hollowfen
