#pragma once
// hollowfen --check-content [DIR]: an author's check of a content folder.
#include <string>

#include "app/command_line.h"

namespace hollowfen {

// Prints each problem as one line; 0 when the folder is clean, 1 otherwise.
int RunContentCheck(const Options& options);
std::string VersionText();

}  // namespace hollowfen
