#include "app/show_screen.h"

#include "core/the_game.h"
#include "player/player_character.h"
#include "ui/start_menu.h"

namespace hollowfen {

namespace {
constexpr double kShowAt = 0.5;  // the map has settled and the HUD has laid out
}

void ShowScreenStep(const Options& o, double t) {
  static bool shown = false;
  if (o.show.empty() || shown || t < kShowAt) return;
  shown = true;
  if (o.show == "pause") {
    if (TheGame* game = TheGame::Get()) game->Pause();
  } else if (o.show == "game-over") {
    if (PlayerCharacter* player = PlayerCharacter::Get()) player->Kill();
  } else if (StartMenu* menu = StartMenu::Get()) {
    if (o.show == "load") menu->ShowLoad();
    else if (o.show == "settings") menu->ShowSettings();
  }
}

}  // namespace hollowfen
