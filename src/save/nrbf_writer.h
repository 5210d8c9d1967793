#pragma once
// Writes the player record as a save file: one object graph in the .NET remoting
// binary format, laid out record for record the way the .NET runtime's binary
// formatter lays out the same classes (object ids, class records reused by id,
// equal strings written once and referenced after).
#include <cstdint>
#include <string_view>
#include <vector>

#include "save/nrbf_records.h"
#include "save/player_data.h"

namespace hollowfen {

// `library` names the library of the game's classes; files from other builds of
// the game name theirs differently, which only matters for byte comparisons.
std::vector<uint8_t> WritePlayerData(const PlayerData& data, std::string_view library = nrbf::kLibraryName);

}  // namespace hollowfen
