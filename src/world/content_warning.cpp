/*
 * Logs a line only when a static set accepts it as new.
 */
#include "world/content_warning.h"

#include <set>

#include "platform/log.h"

namespace hollowfen {

void WarnOnce(const std::string& line) {
  static std::set<std::string> said;
  if (said.insert(line).second) Log::Warning(line);
}

}  // namespace hollowfen
