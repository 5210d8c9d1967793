#pragma once
// One reset of the engine's global state, for every test.
//
// Every test program runs it around every test on its own (engine_state.cpp
// hooks it into GoogleTest): before a test starts and again once its fixture is
// gone, so a test starts as the game does, leaves nothing to the next one, and
// a fixture resets nothing by hand. Call ResetEngineState() yourself only
// inside a test, to start over. What it resets:
//   - the scene manager's scene (unloaded), the log (no file, not quiet);
//   - time, input (screen, cursor, keys), pointer events, render settings,
//     the listener volume and no sound device, the random generator (seed 0,
//     as at start);
//   - the loaded content (definitions, templates, scenes) and the registries
//     that point into it;
//   - the loaded player record, the save system, and the data folder: a fresh
//     folder of the test's own (DataFolderOfTest()), so no test ever writes
//     into the player's real saves; the settings are read again from it;
//   - the hook tables that higher subsystems fill (world, HUD, controls, game),
//     and touch controls on (the headless default);
//   - queued path requests;
//   - with no object alive: the handle table's numbering, and the static
//     registries and instances, which must be empty by then. After a test the
//     reset fails that test, naming the registry that still points at an
//     object removed with its scene.
//
// New global state (a static registry, an `_instance`, a hook table) gets its
// line in ResetEngineState, never a reset of its own in a fixture.
#include <filesystem>

namespace hollowfen::testing_support {

// The current test's data folder (made before the test, removed after it).
std::filesystem::path DataFolderOfTest();

// Resets everything listed above. With `check`, a registry or instance left
// pointing at a removed object fails the current test.
void ResetEngineState(bool check = false);

}  // namespace hollowfen::testing_support
