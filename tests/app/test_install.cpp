// The game installed into a prefix, as a packager or a player installs it,
// then played headless from an unrelated folder: it must find its own content.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_exe.h"

namespace hollowfen {
namespace {

namespace fs = std::filesystem;

TEST(Install, TheInstalledGameFindsItsContentFromAnyFolder) {
  const fs::path base = fs::temp_directory_path() / ("hf_install_" + std::to_string(getpid()));
  fs::remove_all(base);
  const fs::path prefix = base / "prefix";
  const fs::path elsewhere = base / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path build_dir = fs::path(HOLLOWFEN_EXE).parent_path();

  const std::string install = "cmake --install '" + build_dir.string() + "' --prefix '" + prefix.string() + "' > '" +
                              (base / "install.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << "cmake --install failed";
  EXPECT_TRUE(fs::is_regular_file(prefix / "bin/hollowfen"));
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/hollowfen/game.json"));
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/hollowfen/Scenes/Meadow.json"));
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/applications/hollowfen.desktop"));
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/scalable/apps/hollowfen.svg"));

  // From another folder, with the source tree's content out of reach by name.
  const std::string run = "cd '" + elsewhere.string() + "' && '" + (prefix / "bin/hollowfen").string() +
                          "' --headless --scene Hollow --seconds 1 --data-dir '" + (base / "data").string() + "' > '" +
                          (base / "run.log").string() + "' 2>&1";
  EXPECT_EQ(std::system(run.c_str()), 0);
  const std::string check = "'" + (prefix / "bin/hollowfen").string() + "' --check-content | grep -q '" +
                            (prefix / "share/hollowfen").string() + " is clean'";
  EXPECT_EQ(std::system(check.c_str()), 0) << "the installed game does not check its installed content";
  fs::remove_all(base);
}

}  // namespace
}  // namespace hollowfen
