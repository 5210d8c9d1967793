#pragma once
// How a window run starts and ends around the game: the start screen when no
// map is named, the stored window settings, and a save before the player
// leaves (quit, closed window, sent to the background), as the menu's Save does.
#include "app/command_line.h"

namespace hollowfen {

inline constexpr const char* kStartScene = "Start";

// The options of a window run: without --scene it opens the start screen.
Options WithStartScreen(const Options& options);
// Asks for full screen when the settings file says so (after the data folder is set).
void ApplyStoredWindowSettings();
// Saves the game being played, unless there is none or the player is dead.
void SaveBeforeLeaving();

}  // namespace hollowfen
