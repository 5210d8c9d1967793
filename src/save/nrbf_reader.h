#pragma once
// Reads a save file back into a player record. The file is untrusted: every
// length and count is checked against the bytes left before anything is made
// from it, nesting is bounded, and only the game's record classes and the .NET
// types they are made of (strings, primitives, dictionaries, key-value pairs,
// equality comparers) are accepted. Anything else throws NrbfError.
#include <cstdint>
#include <memory>
#include <span>

#include "save/nrbf_records.h"
#include "save/player_data.h"

namespace hollowfen {

// The record the file holds. Maps the file lacks stay none (the caller runs
// FixData); each map is rebuilt by adding its pairs in file order, then takes
// the change counter and bucket count the file gives.
std::unique_ptr<PlayerData> ReadPlayerData(std::span<const uint8_t> bytes);

}  // namespace hollowfen
