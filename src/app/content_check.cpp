#include "app/content_check.h"

#include <cstdio>

#include "app/content_path.h"
#include "platform/asset_database.h"

namespace hollowfen {

int RunContentCheck(const Options& o) {
  const std::filesystem::path dir = FindContent(o.content_dir);
  if (dir.empty()) {
    std::fprintf(stderr, "hollowfen: no content folder found; give one: --check-content DIR\n");
    return 1;
  }
  const std::vector<std::string> problems = AssetDatabase::Check(dir);
  for (const std::string& line : problems) std::printf("%s\n", line.c_str());
  if (problems.empty()) {
    std::printf("hollowfen: content %s is clean\n", dir.generic_string().c_str());
    return 0;
  }
  std::printf("hollowfen: content %s has %zu problem%s\n", dir.generic_string().c_str(), problems.size(),
              problems.size() == 1 ? "" : "s");
  return 1;
}

std::string VersionText() { return std::string("hollowfen ") + HOLLOWFEN_VERSION; }

}  // namespace hollowfen
