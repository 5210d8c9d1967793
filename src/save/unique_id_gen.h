#pragma once
// Random ids for objects created at run time (dropped items, constructions,
// plants, creatures). Drawn from the game's shared generator, so a reseeded
// generator gives the same ids again.
#include <string>

namespace hollowfen {

// An id of Random::Range(min, max) characters (max excluded), each one of
// A-Z, a-z, 0-9.
std::string GenerateUniqueID(int min, int max);

}  // namespace hollowfen
