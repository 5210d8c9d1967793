#pragma once
// A content mistake met while playing (a creature without a body, a spawner
// with nothing to spawn): said once per run, so a scene full of copies of the
// same template does not flood the log.
#include <string>

namespace hollowfen {

// Logs `line` as a warning the first time it is given; later calls do nothing.
void WarnOnce(const std::string& line);

}  // namespace hollowfen
