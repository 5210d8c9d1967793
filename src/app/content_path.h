#pragma once
// Where the game's content is: --content when given, else beside the
// executable, else under the install prefix the executable sits in, so an
// installed game plays from any working directory.
#include <filesystem>
#include <string>
#include <vector>

namespace hollowfen {

// The folders tried, in order, for a run without --content.
std::vector<std::filesystem::path> ContentCandidates();
// The first candidate (or `flag` when not empty); empty when none exists.
std::filesystem::path FindContent(const std::string& flag);

}  // namespace hollowfen
