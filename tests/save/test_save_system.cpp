// The save-file flows the game uses, on a real data folder.
#include "save/save_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/player_data.h"
#include "support/test_dir.h"

namespace hollowfen {
namespace {

namespace fs = std::filesystem;

class SaveSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_ / "data");
    Files::SetDataFolder(folder_ / "data");
    Settings::Reload();
  }
  void TearDown() override {
    // A test may leave the folder read-only; it must still go.
    fs::permissions(folder_ / "data", fs::perms::owner_all, fs::perm_options::add);
  }

  fs::path SaveFile(const std::string& name) const { return folder_ / "data" / (name + ".data"); }

  std::string Contents(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Put(const fs::path& p, const std::string& bytes) const { std::ofstream(p, std::ios::binary) << bytes; }

  // Every file under the test's folder, the data folder's parent included.
  std::set<std::string> AllFiles() const {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder_)) out.insert(e.path().lexically_relative(folder_));
    return out;
  }

  testing_support::TestDir dir_;
  const fs::path folder_ = dir_.path();
};

TEST_F(SaveSystemTest, FirstStartIsAFreshPlayerAndWritesNothing) {
  PlayerData* p = PlayerData::LoadLast();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, PlayerData::Get());
  EXPECT_EQ(p->filename, "player");
  EXPECT_EQ(p->day, 1);
  EXPECT_TRUE(p->IsVersionValid());
  EXPECT_EQ(SaveSystem::GetLastSave(), "");
  EXPECT_TRUE(AllFiles() == std::set<std::string>{"data"});
  // A second scene keeps the record in memory.
  p->xp = 12;
  EXPECT_EQ(PlayerData::LoadLast(), p);
  EXPECT_EQ(p->xp, 12);
}

TEST_F(SaveSystemTest, LoadAfterSaveRestoresTheSavedWorld) {
  PlayerData* p = PlayerData::LoadLast();
  p->xp = 5;
  p->current_scene = "Island";
  p->current_pos = {1, 2, 3};
  p->AddDroppedItem("wood", "Island", {4, 5, 6}, 2, 0);
  p->Save();
  EXPECT_FALSE(SaveSystem::IsSaving());
  EXPECT_EQ(SaveSystem::GetLastSave(), "player");
  EXPECT_EQ(p->last_save.kind, 2);
  ASSERT_TRUE(fs::exists(SaveFile("player")));
  EXPECT_FALSE(fs::exists(SaveFile("player").string() + ".tmp"));

  p->xp = 99;
  p->current_pos = {9, 9, 9};
  p->dropped_items->clear();

  PlayerData::Unload();
  EXPECT_EQ(PlayerData::Get(), nullptr);
  PlayerData* back = PlayerData::LoadLast();
  EXPECT_EQ(back->xp, 5);
  EXPECT_EQ(back->current_pos, Vector3Data(1, 2, 3));
  EXPECT_EQ(back->dropped_items->size(), 1u);
  EXPECT_NE(back->last_save, DateTime{});
}

TEST_F(SaveSystemTest, LeftoverOfAnInterruptedSaveIsReplaced) {
  Put(SaveFile("player").string() + ".tmp", "half a save");
  fs::create_symlink(folder_ / "elsewhere", SaveFile("slot").string() + ".tmp");
  PlayerData::LoadLast()->Save();
  PlayerData::NewGame("slot")->Save();
  EXPECT_FALSE(fs::exists(SaveFile("player").string() + ".tmp"));
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere"));  // the link was not followed
  EXPECT_TRUE(fs::exists(SaveFile("player")));
  EXPECT_TRUE(fs::exists(SaveFile("slot")));
}

TEST_F(SaveSystemTest, LoadWithoutAnyFileKeepsTheRecordInMemory) {
  PlayerData* p = PlayerData::LoadLast();
  p->xp = 7;
  p->AddDroppedItem("stone", "Island", {}, 1, 0);
  PlayerData::Unload();
  PlayerData* again = PlayerData::LoadLast();
  EXPECT_EQ(again, p);  // the very record, as it was at the moment of the load
  EXPECT_EQ(again->xp, 7);
  EXPECT_EQ(again->dropped_items->size(), 1u);
  EXPECT_FALSE(fs::exists(SaveFile("player")));
}

TEST_F(SaveSystemTest, DeleteRemovesTheFileAndResetsTheRecord) {
  PlayerData* p = PlayerData::LoadLast();
  p->xp = 3;
  p->Save();
  ASSERT_TRUE(fs::exists(SaveFile("player")));
  PlayerData::Get()->Delete();
  EXPECT_FALSE(fs::exists(SaveFile("player")));
  EXPECT_EQ(PlayerData::Get()->filename, "player");
  EXPECT_EQ(PlayerData::Get()->xp, 0);
  EXPECT_EQ(SaveSystem::GetLastSave(), "player");
  EXPECT_FALSE(SaveSystem::IsLoaded());
}

TEST_F(SaveSystemTest, RestartWritesNothing) {
  PlayerData* p = PlayerData::LoadLast();
  p->xp = 3;
  p->Save();
  const std::string saved = Contents(SaveFile("player"));
  PlayerData::Get()->xp = 40;
  PlayerData::Get()->Restart();
  EXPECT_EQ(PlayerData::Get()->xp, 0);
  EXPECT_EQ(PlayerData::Get()->filename, "player");
  EXPECT_EQ(Contents(SaveFile("player")), saved);
  PlayerData::Unload();
  EXPECT_EQ(PlayerData::LoadLast()->xp, 3);
}

TEST_F(SaveSystemTest, NamedSaveIsTheLastSave) {
  PlayerData::NewGame("slot_2")->xp = 8;
  PlayerData::Get()->Save();
  EXPECT_TRUE(fs::exists(SaveFile("slot_2")));
  EXPECT_EQ(SaveSystem::GetLastSave(), "slot_2");
  PlayerData::NewGame();  // a fresh "player"; slot_2 stays on disk
  EXPECT_EQ(PlayerData::Get()->filename, "player");
  PlayerData::Unload();
  EXPECT_EQ(PlayerData::LoadLast()->xp, 8);
  EXPECT_EQ(PlayerData::Get()->filename, "slot_2");
}

TEST_F(SaveSystemTest, WrittenFileReadsBackEqual) {
  PlayerData* p = PlayerData::LoadLast();
  p->SetUniqueID("tree_hp", 4);
  p->inventory->set(3, std::make_shared<InventoryItemData>("axe", 1, 50));
  p->Save();
  const std::string bytes = Contents(SaveFile("player"));
  std::unique_ptr<PlayerData> file = ReadPlayerData(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(file->unique_ids->keys(), p->unique_ids->keys());
  EXPECT_EQ((*file->inventory->find(3))->item_id, "axe");
  EXPECT_EQ(file->last_save, p->last_save);
}

TEST_F(SaveSystemTest, OldFormatStartsOver) {
  PlayerData old("player");
  old.version = "0.01";
  old.xp = 50;
  const std::vector<uint8_t> bytes = WritePlayerData(old);
  Put(SaveFile("player"), std::string(bytes.begin(), bytes.end()));
  PlayerData* p = PlayerData::LoadLast();
  EXPECT_EQ(p->filename, "player");
  EXPECT_EQ(p->xp, 0);
  EXPECT_TRUE(p->IsVersionValid());
}

TEST_F(SaveSystemTest, OlderFileWithoutMapsGetsThemEmpty) {
  std::unique_ptr<PlayerData> old = PlayerData::CreateBare();
  old->filename = "player";
  old->xp = 2;
  old->unique_ids = std::make_unique<OrderedMap<std::string, int32_t>>();
  old->unique_ids->set("a_hp", 1);
  const std::vector<uint8_t> bytes = WritePlayerData(*old);
  Put(SaveFile("player"), std::string(bytes.begin(), bytes.end()));
  PlayerData* p = PlayerData::LoadLast();
  EXPECT_EQ(p->xp, 2);
  EXPECT_EQ(p->GetUniqueID("a_hp"), 1);
  EXPECT_TRUE(p->attributes && p->stored_items && p->sowed_plants);
}

// ---------------------------------------------------------------- failures

struct WriteFailure {
  const char* name;
  bool needs_permissions;  // root writes through permission bits
};

void PrintTo(const WriteFailure& w, std::ostream* os) { *os << w.name; }

class SaveFailureTest : public SaveSystemTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(SaveFailureTest, FailedWriteKeepsTheOldFileAndTheRecord) {
  if (GetParam().needs_permissions && ::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  PlayerData* p = PlayerData::LoadLast();
  p->xp = 1;
  p->Save();
  const std::string saved = Contents(SaveFile("player"));

  if (GetParam().needs_permissions) {
    fs::permissions(folder_ / "data", fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    fs::create_directory(SaveFile("player").string() + ".tmp");  // nothing can be written there
  }
  p->xp = 2;
  LogCapture log;
  p->Save();
  fs::permissions(folder_ / "data", fs::perms::owner_all, fs::perm_options::add);

  // A read-only folder also refuses the settings file, which logs its own line.
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0].rfind("Error Saving Data ", 0), 0u) << log.lines()[0];
  EXPECT_EQ(Contents(SaveFile("player")), saved);
  EXPECT_FALSE(fs::is_regular_file(SaveFile("player").string() + ".tmp"));
  EXPECT_EQ(PlayerData::Get(), p);
  EXPECT_EQ(p->xp, 2);
  EXPECT_FALSE(SaveSystem::IsSaving());
  EXPECT_EQ(SaveSystem::GetLastSave(), "player");
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveFailureTest,
                         ::testing::Values(WriteFailure{"ReadOnlyFolder", true}, WriteFailure{"TempPathTaken", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveSystemTest, UnsafeNamesTouchNoFile) {
  const std::string names[] = {"../escape", "a/b",         "x.data",  "with space", "tab\t",
                               "caf\xC3\xA9", std::string("nul\0x", 5), std::string(65, 'n'), ".",      "..",
                               "-"};
  const std::set<std::string> before = AllFiles();
  for (const std::string& name : names) {
    SCOPED_TRACE("name \"" + name + "\"");
    if (name == "-") {
      // The boundary of the rule: this one is plain.
      PlayerData::NewGame(name)->Save();
      EXPECT_TRUE(fs::exists(SaveFile("-")));
      fs::remove(SaveFile("-"));
      continue;
    }
    LogCapture log;
    PlayerData::NewGame(name)->xp = 4;
    PlayerData::Get()->Save();
    EXPECT_TRUE(log.Contains("Error Saving Data ")) << testing::PrintToString(log.lines());
    EXPECT_EQ(PlayerData::Get()->xp, 4);

    PlayerData::Unload();
    LogCapture load_log;
    PlayerData* p = PlayerData::LoadLast();  // the setting names it now
    EXPECT_TRUE(load_log.Contains("Error Loading Data ")) << testing::PrintToString(load_log.lines());
    EXPECT_EQ(p->filename, name);

    LogCapture delete_log;
    p->Delete();
    EXPECT_EQ(AllFiles().size(), before.size() + 1);  // settings.json only
  }
  PlayerData::Unload();
  PlayerData::NewGame(std::string(64, 'n'))->Save();
  EXPECT_TRUE(fs::exists(SaveFile(std::string(64, 'n'))));

  // An empty name is never a loaded name, so nothing is even attempted to be written.
  LogCapture log;
  PlayerData::NewGame("")->Save();
  EXPECT_TRUE(log.Contains("Error Loading Data ")) << testing::PrintToString(log.lines());
  EXPECT_FALSE(fs::exists(folder_ / "data" / ".data"));
}

TEST_F(SaveSystemTest, MalformedFileIsLoggedAndLeftAlone) {
  PlayerData good("player");
  good.xp = 9;
  const std::vector<uint8_t> bytes = WritePlayerData(good);
  const std::string cases[] = {"not a save file", std::string(bytes.begin(), bytes.begin() + 200), ""};
  for (const std::string& content : cases) {
    SCOPED_TRACE(content.size());
    PlayerData::SetLoaded(nullptr);
    SaveSystem::Reset();
    Put(SaveFile("player"), content);
    LogCapture log;
    PlayerData* p = PlayerData::LoadLast();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Error Loading Data ", 0), 0u) << log.lines()[0];
    EXPECT_GT(log.lines()[0].size(), std::string("Error Loading Data ").size());
    EXPECT_EQ(p->filename, "player");
    EXPECT_EQ(p->xp, 0);
    EXPECT_EQ(Contents(SaveFile("player")), content);
  }
}

TEST_F(SaveSystemTest, UnreadableFileIsLoggedAndLeftAlone) {
  fs::create_directory(SaveFile("player"));  // a folder where the file should be
  LogCapture log;
  PlayerData* p = PlayerData::LoadLast();
  EXPECT_TRUE(log.Contains("Error Loading Data ")) << testing::PrintToString(log.lines());
  EXPECT_EQ(p->filename, "player");
  EXPECT_TRUE(fs::is_directory(SaveFile("player")));
}

}  // namespace
}  // namespace hollowfen
