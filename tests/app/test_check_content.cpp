// The authors' content check, run as an author runs it: on the shipped pack,
// and on a copy broken in ten different ways, each of which it must name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/run_exe.h"

namespace hollowfen {
namespace {

namespace fs = std::filesystem;
using testing_support::RunExe;

// Starts the game executable with --check-content and judges it by exit code and printed text.
// Tests that need faults work on a private copy of the default pack under the temp folder: they
// change files there through Edit and Write, run the executable on the copy, look for the expected
// problem lines and delete the folder. Exit code 0 stands for a pack without problems, 1 for one
// with problems or a folder that does not exist. Files are read and written in binary, so an edit
// changes just the bytes it names.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Replaces the whole file, making missing parent folders first. The temporary stream closes at the
// end of its statement, so the text is written out before the executable starts.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
// Replaces the first `from` in the file; the test fails if it is not there.
void Edit(const fs::path& p, const std::string& from, const std::string& to) {
  std::string s = Read(p);
  const size_t at = s.find(from);
  // A fatal assertion returns from Edit alone: the file stays as it was and the calling test goes
  // on, with the failure recorded.
  ASSERT_NE(at, std::string::npos) << p << " has no " << from;
  s.replace(at, from.size(), to);
  Write(p, s);
}

TEST(CheckContent, TheShippedPackIsClean) {
  const auto run = RunExe("--check-content");
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("is clean"), std::string::npos) << run.out;
  const auto named = RunExe(std::string("--check-content ") + HOLLOWFEN_DEFAULT_CONTENT);
  EXPECT_EQ(named.code, 0) << named.out;
}

TEST(CheckContent, EachKindOfBreakageIsNamedWithItsFileAndField) {
  // The process id keeps test processes running side by side apart. The pack sits one level down,
  // so the play run can put its data folder beside it and one remove_all of the parent clears
  // both.
  const fs::path dir = fs::temp_directory_path() / ("hf_check_" + std::to_string(getpid())) / "content";
  fs::remove_all(dir.parent_path());
  // The recursive copy makes the last folder itself but not the folders above it.
  fs::create_directories(dir.parent_path());
  fs::copy(HOLLOWFEN_DEFAULT_CONTENT, dir, fs::copy_options::recursive);

  struct Breakage {
    const char* what;
    std::function<void()> apply;
    const char* line;  // what the problem's line must hold
  };
  // Each entry touches files of its own, so one breakage does not overwrite another. The lambdas
  // hold dir by reference and must be called while it is in scope.
  const Breakage breakages[] = {
      {"broken JSON", [&] { Edit(dir / "Items/berry.json", "{", "{,"); }, "Items/berry.json: expected valid JSON"},
      {"unknown field", [&] { Edit(dir / "Items/fiber.json", "\"inventory_max\"", "\"inventory_maxx\""); },
       "Items/fiber.json: field \"inventory_maxx\": expected a field of ItemData"},
      {"wrong kind of value",
       [&] { Edit(dir / "Items/stone.json", "\"inventory_max\": 20", "\"inventory_max\": \"ten\""); },
       "Items/stone.json: field \"inventory_max\": expected an integer"},
      {"loot names no item",
       [&] { Edit(dir / "Templates/Tree.json", "\"loots\": [\"wood\"", "\"loots\": [\"woood\""); },
       "Templates/Tree.json: object \"Tree\", component Destructible: field \"loots[0]\""},
      {"scene names no template",
       [&] { Edit(dir / "Scenes/Hollow.json", "\"template\": \"Fern\"", "\"template\": \"Ferm\""); },
       "Scenes/Hollow.json: object \"Hollow/Ferns\": field \"children[0].template\""},
      {"unknown component",
       [&] { Edit(dir / "Templates/Fir.json", "\"type\": \"Selectable\"", "\"type\": \"Selectible\""); },
       "Templates/Fir.json: object \"Fir\": field \"components[0].type\": expected a component type name"},
      {"template inside itself",
       [&] {
         // LoopA holds LoopB, which holds LoopA again. Just the words about the cycle are
         // expected, so either file may be the one reported.
         Write(dir / "Templates/LoopA.json", R"({"name": "LoopA", "children": [{"name": "B", "template": "LoopB"}]})");
         Write(dir / "Templates/LoopB.json", R"({"name": "LoopB", "children": [{"name": "A", "template": "LoopA"}]})");
       },
       "closes the cycle"},
      {"unknown asset type", [&] { Write(dir / "Actions/dance.json", R"({"type": "ActionDance"})"); },
       "Actions/dance.json: field \"type\": expected an asset type name, got \"ActionDance\""},
      {"unreadable sound", [&] { Write(dir / "Sounds/broken.wav", "not a wave file"); },
       "Sounds/broken.wav: expected a WAV or Ogg Vorbis sound file"},
      {"music names no clip", [&] { Edit(dir / "game.json", "\"music_meadow\"", "\"music_nowhere\""); },
       "game.json: field \"music_playlist[0]\""},
  };
  // One run must name them all, so the check has to go on after its first problem.
  for (const Breakage& b : breakages) b.apply();

  const auto run = RunExe("--check-content " + dir.string());
  EXPECT_EQ(run.code, 1) << run.out;
  for (const Breakage& b : breakages) EXPECT_NE(run.out.find(b.line), std::string::npos) << b.what << "\n" << run.out;
  EXPECT_NE(run.out.find("problems"), std::string::npos) << run.out;

  // The game itself refuses the broken pack with the first problem, and no crash.
  const auto play = RunExe("--headless --frames 1 --content " + dir.string() + " --data-dir " +
                           (dir.parent_path() / "data").string());
  EXPECT_EQ(play.code, 1) << play.out;
  fs::remove_all(dir.parent_path());
}

// A gate to a scene that is not there only shows when a player walks through it.
TEST(CheckContent, AnExitToAMissingSceneIsNamed) {
  const fs::path dir = fs::temp_directory_path() / ("hf_check_exit_" + std::to_string(getpid())) / "content";
  fs::remove_all(dir.parent_path());
  fs::create_directories(dir.parent_path());
  fs::copy(HOLLOWFEN_DEFAULT_CONTENT, dir, fs::copy_options::recursive);
  // The file stays valid JSON with a string in the right field, so what is wrong is the reference
  // alone.
  Edit(dir / "Scenes/Meadow.json", "\"scene\": \"Hollow\"", "\"scene\": \"Holow\"");
  const auto run = RunExe("--check-content " + dir.string());
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_NE(run.out.find("Scenes/Meadow.json: object \"WayToHollow/Exit\", component ExitZone: field \"scene\": "
                         "expected the name of a scene, \"Holow\" names none"),
            std::string::npos)
      << run.out;
  fs::remove_all(dir.parent_path());
}

TEST(CheckContent, AFolderThatIsNotThereIsAProblemAndVersionPrints) {
  const auto run = RunExe("--check-content /nonexistent/hollowfen-content");
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_NE(run.out.find("/nonexistent/hollowfen-content: expected a content folder"), std::string::npos) << run.out;
  const auto version = RunExe("--version");
  EXPECT_EQ(version.code, 0);
  // Searching backwards from position 0 can match only at position 0, so this asks for a prefix
  // and leaves the version itself open.
  EXPECT_EQ(version.out.rfind("hollowfen ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace hollowfen
