#pragma once
// Plays the game in a window: SDL2 window and input, OpenGL drawing, SDL_mixer
// sound, the same frame loop as headless with the real frame time.
#include "app/command_line.h"

namespace hollowfen {

// Returns the process exit code: 0 done, 1 no display or a content error,
// 2 bad input.
int RunWindow(const Options& options);

}  // namespace hollowfen
