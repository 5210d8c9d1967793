#include "app/leave_game.h"

#include "core/the_game.h"
#include "platform/application.h"
#include "platform/settings.h"
#include "save/player_data.h"
#include "ui/start_menu.h"

namespace hollowfen {

Options WithStartScreen(const Options& options) {
  Options o = options;
  if (o.scene.empty()) o.scene = kStartScene;
  return o;
}

void ApplyStoredWindowSettings() {
  if (Settings::GetString(StartMenu::kFullscreenKey) == "1") Application::SetFullscreen(true);
}

// TheGame::Save keeps the last save made alive when the player is dead.
void SaveBeforeLeaving() {
  TheGame* game = TheGame::Get();
  if (game && PlayerData::Get()) game->Save();
}

}  // namespace hollowfen
