#include "app/content_path.h"

namespace hollowfen {

namespace fs = std::filesystem;

namespace {

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

bool SameDir(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

std::vector<fs::path> ContentCandidates() {
  std::vector<fs::path> out;
  const fs::path exe_dir = ExecutableDir();
  if (!exe_dir.empty()) out.push_back(exe_dir / "content");
  // A build-tree executable plays the source tree's content, even when an
  // older copy of the game is installed on the machine.
  if (!exe_dir.empty() && SameDir(exe_dir, HOLLOWFEN_BUILD_DIR)) out.push_back(HOLLOWFEN_DEFAULT_CONTENT);
  if (!exe_dir.empty()) out.push_back((exe_dir.parent_path() / "share" / "hollowfen").lexically_normal());
  out.push_back(fs::path(HOLLOWFEN_INSTALL_PREFIX) / "share" / "hollowfen");
  out.push_back(HOLLOWFEN_DEFAULT_CONTENT);
  return out;
}

fs::path FindContent(const std::string& flag) {
  if (!flag.empty()) return flag;
  for (const fs::path& dir : ContentCandidates()) {
    std::error_code ec;
    if (fs::is_regular_file(dir / "game.json", ec) || fs::is_directory(dir / "Scenes", ec)) return dir;
  }
  return {};
}

}  // namespace hollowfen
