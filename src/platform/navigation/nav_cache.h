#pragma once
// Baked navigation tiles kept on disk, so a world that was baked once (a saved
// island, a hand-made map) loads without baking again. The key is a hash of
// everything the bake reads: the triangles, their areas and the agent and cell
// settings, so a new seed or new content simply misses. A file that does not
// read back whole and unchanged (its own checksum) is ignored and rebuilt.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/navigation/nav_bake.h"

namespace hollowfen {

uint64_t NavBakeKey(const NavBakeInput& input, const SceneSettings& settings);

class NavCache {
 public:
  // Where bakes are kept; empty (the default) keeps none. The game sets it to
  // a folder in the data folder; tests leave it off unless they test it.
  static void SetFolder(const std::filesystem::path& folder);
  static const std::filesystem::path& folder();

  static std::optional<NavBakedTiles> Load(uint64_t key);
  // Written through a temporary file, so a crash never leaves half a file
  // under the key's name; a failure is logged and otherwise harmless.
  static void Store(uint64_t key, const NavBakedTiles& tiles);

  static constexpr int kKeep = 8;  // newest files kept; older ones are removed
};

}  // namespace hollowfen
