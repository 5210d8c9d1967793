// The save-file flows the game uses, on a real data folder.
#include "save/save_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <span>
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
    // The data folder sits one level below the test's folder, so a name like "../escape" that got
    // through would leave a file that AllFiles can see.
    fs::create_directories(folder_ / "data");
    Files::SetDataFolder(folder_ / "data");
    // Reload comes after the folder is set, so settings are taken from this test's folder and not
    // kept from an earlier one.
    Settings::Reload();
  }
  void TearDown() override {
    // A test may leave the folder read-only; it must still go.
    fs::permissions(folder_ / "data", fs::perms::owner_all, fs::perm_options::add);
  }

  // Spells out the on-disk naming by hand, so a change of the folder layout or the extension shows
  // up as a failure.
  fs::path SaveFile(const std::string& name) const { return folder_ / "data" / (name + ".data"); }

  // A file that cannot be opened gives an empty string, the same as an empty file, so tests check
  // existence separately where it matters.
  std::string Contents(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Replaces whatever the file held. The temporary stream is closed at the end of the statement,
  // so the bytes are on disk before the code under test looks at them.
  void Put(const fs::path& p, const std::string& bytes) const { std::ofstream(p, std::ios::binary) << bytes; }

  // Every file under the test's folder, the data folder's parent included.
  std::set<std::string> AllFiles() const {
    std::set<std::string> out;
    // Directories are listed too, which is why an untouched folder yields {"data"} and not an
    // empty set.
    for (const auto& e : fs::recursive_directory_iterator(folder_)) out.insert(e.path().lexically_relative(folder_));
    return out;
  }

  // Must stay above folder_, which is initialised from it; members are initialised in the order
  // they are declared.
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
  // Falling back to the name "player" is not recorded as a last save, so no settings file appears
  // either.
  EXPECT_EQ(SaveSystem::GetLastSave(), "");
  EXPECT_TRUE(AllFiles() == std::set<std::string>{"data"});
  // A second scene keeps the record in memory.
  p->xp = 12;
  // While a record is loaded, LoadLast hands it back instead of reading again, so unsaved changes
  // survive a scene change.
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
  EXPECT_FALSE(fs::exists(Files::TempPathOf(SaveFile("player"))));

  // These changes come after the save, so all of them must be gone once the file is read back.
  p->xp = 99;
  p->current_pos = {9, 9, 9};
  p->dropped_items->clear();

  // Without Unload the next LoadLast would return the record in memory, and the test would pass or
  // fail without reading the file.
  PlayerData::Unload();
  EXPECT_EQ(PlayerData::Get(), nullptr);
  PlayerData* back = PlayerData::LoadLast();
  EXPECT_EQ(back->xp, 5);
  EXPECT_EQ(back->current_pos, Vector3Data(1, 2, 3));
  EXPECT_EQ(back->dropped_items->size(), 1u);
  EXPECT_NE(back->last_save, DateTime{});
}

// Our own leftover goes; the temporary files of other games on the folder
// (another process's name, or the name every game once shared) are theirs.
TEST_F(SaveSystemTest, LeftoverOfAnInterruptedSaveIsReplacedOthersAreLeftAlone) {
  Put(Files::TempPathOf(SaveFile("player")), "half a save");
  // A dangling link at our temporary path. Opening it for writing would create "elsewhere", so the
  // save has to remove the link instead of writing through it.
  fs::create_symlink(folder_ / "elsewhere", Files::TempPathOf(SaveFile("slot")));
  // The second name ends in another process number, so cleaning up by the ".tmp" prefix alone
  // would delete a file that belongs to a running game.
  const std::vector<fs::path> others = {SaveFile("player").string() + ".tmp",
                                        SaveFile("player").string() + ".tmp" + std::to_string(::getpid() + 1)};
  for (const fs::path& other : others) Put(other, "another game's save in progress");
  PlayerData::LoadLast()->Save();
  PlayerData::NewGame("slot")->Save();
  EXPECT_FALSE(fs::exists(Files::TempPathOf(SaveFile("player"))));
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere"));  // the link was not followed
  EXPECT_TRUE(fs::exists(SaveFile("player")));
  EXPECT_TRUE(fs::exists(SaveFile("slot")));
  for (const fs::path& other : others) EXPECT_EQ(Contents(other), "another game's save in progress") << other;
}

TEST_F(SaveSystemTest, LoadWithoutAnyFileKeepsTheRecordInMemory) {
  PlayerData* p = PlayerData::LoadLast();
  p->xp = 7;
  p->AddDroppedItem("stone", "Island", {}, 1, 0);
  PlayerData::Unload();
  PlayerData* again = PlayerData::LoadLast();
  // Unload empties Get() but does not destroy the record. With no file to read, LoadLast brings
  // the same object back, so `p` is still valid and the unsaved xp of 7 is kept.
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
  // Delete leaves a fresh record of the same name in the loaded slot, so everything below goes
  // through Get() and not `p`.
  PlayerData::Get()->Delete();
  EXPECT_FALSE(fs::exists(SaveFile("player")));
  EXPECT_EQ(PlayerData::Get()->filename, "player");
  EXPECT_EQ(PlayerData::Get()->xp, 0);
  // The setting still names the deleted save. SaveSystem also reports nothing loaded although
  // Get() returns a record: the two keep separate state.
  EXPECT_EQ(SaveSystem::GetLastSave(), "player");
  EXPECT_FALSE(SaveSystem::IsLoaded());
}

TEST_F(SaveSystemTest, RestartWritesNothing) {
  PlayerData* p = PlayerData::LoadLast();
  p->xp = 3;
  p->Save();
  const std::string saved = Contents(SaveFile("player"));
  // Three values tell the outcomes apart: 40 would mean nothing was reset, 0 is the restarted
  // record, and 3 is what the file must still hold.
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
  // Starting a game does not change the last save; saving does. This one is not saved, so the load
  // below goes back to slot_2.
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
  // Parsed directly and not through LoadLast, which could return the record still in memory and
  // compare it with itself.
  std::unique_ptr<PlayerData> file =
      ReadPlayerData(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(file->unique_ids->keys(), p->unique_ids->keys());
  EXPECT_EQ((*file->inventory->find(3))->item_id, "axe");
  EXPECT_EQ(file->last_save, p->last_save);
}

TEST_F(SaveSystemTest, OldFormatStartsOver) {
  PlayerData old("player");
  old.version = "0.01";
  old.xp = 50;
  // The file is written without Save, so no last save is set. LoadLast then uses the default name,
  // which is why the file has to be called "player".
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
  // The only map this record has; the other eleven stay null in the file. Loading must add those
  // and still keep a_hp.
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
  // True for a case that relies on the folder refusing writes; as root it would succeed, so the
  // test skips it.
  bool needs_permissions;  // root writes through permission bits
};

// GoogleTest finds this by its name and signature; without it, a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const WriteFailure& w, std::ostream* os) { *os << w.name; }

class SaveFailureTest : public SaveSystemTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(SaveFailureTest, FailedWriteKeepsTheOldFileAndTheRecord) {
  if (GetParam().needs_permissions && ::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  PlayerData* p = PlayerData::LoadLast();
  p->xp = 1;
  p->Save();
  const std::string saved = Contents(SaveFile("player"));

  if (GetParam().needs_permissions) {
    // The folder can still be listed and entered, but no file can be created, renamed or removed
    // in it.
    fs::permissions(folder_ / "data", fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    // A directory takes the temporary file's place, so opening that path for writing fails, even
    // for root.
    fs::create_directory(Files::TempPathOf(SaveFile("player")));  // nothing can be written there
  }
  p->xp = 2;
  // Starts after the successful first save, so the first captured line belongs to the failing one.
  LogCapture log;
  p->Save();
  // Restored before the checks, since a failing ASSERT would return early. Only bits are added, so
  // this changes nothing in the case that left the folder writable.
  fs::permissions(folder_ / "data", fs::perms::owner_all, fs::perm_options::add);

  // A read-only folder also refuses the settings file, which logs its own line.
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0].rfind("Error Saving Data ", 0), 0u) << log.lines()[0];
  EXPECT_EQ(Contents(SaveFile("player")), saved);
  // Not a plain exists(): in the TempPathTaken case the test's own directory may still be there.
  // What must not remain is a half-written file.
  EXPECT_FALSE(fs::is_regular_file(Files::TempPathOf(SaveFile("player"))));
  EXPECT_EQ(PlayerData::Get(), p);
  // Memory and disk now differ on purpose: the record keeps 2 for another try, while the file
  // still holds 1.
  EXPECT_EQ(p->xp, 2);
  EXPECT_FALSE(SaveSystem::IsSaving());
  EXPECT_EQ(SaveSystem::GetLastSave(), "player");
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveFailureTest,
                         ::testing::Values(WriteFailure{"ReadOnlyFolder", true}, WriteFailure{"TempPathTaken", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveSystemTest, UnsafeNamesTouchNoFile) {
  // The string with an embedded zero needs its length given, or it would end at "nul". The 65
  // characters are one over the limit; 64 are accepted further down.
  const std::string names[] = {
      "../escape",          "a/b", "x.data", "with space", "tab\t", "caf\xC3\xA9", std::string("nul\0x", 5),
      std::string(65, 'n'), ".",   "..",     "-"};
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
    // A name that cannot be a file name still starts a playable game; it is the save that is
    // refused, and the record keeps its xp.
    PlayerData::NewGame(name)->xp = 4;
    PlayerData::Get()->Save();
    EXPECT_TRUE(log.Contains("Error Saving Data ")) << testing::PrintToString(log.lines());
    EXPECT_EQ(PlayerData::Get()->xp, 4);

    // The refused save has still left its name in the setting, so this load meets the same name
    // again, from the settings file this time.
    PlayerData::Unload();
    LogCapture load_log;
    PlayerData* p = PlayerData::LoadLast();  // the setting names it now: the default name is used
    EXPECT_TRUE(load_log.Contains("\"last_save\"")) << testing::PrintToString(load_log.lines());
    EXPECT_EQ(p->filename, "player");

    LogCapture delete_log;
    p->Delete();
    // `before` holds just "data", so the total must be 2: neither the save nor the load nor the
    // delete made a file of its own.
    EXPECT_EQ(AllFiles().size(), before.size() + 1);  // settings.json only
  }
  PlayerData::Unload();
  PlayerData::NewGame(std::string(64, 'n'))->Save();
  EXPECT_TRUE(fs::exists(SaveFile(std::string(64, 'n'))));

  // An empty name is never a loaded name, so nothing is even attempted to be written.
  LogCapture log;
  PlayerData::NewGame("")->Save();
  EXPECT_TRUE(log.Contains("Error Loading Data ")) << testing::PrintToString(log.lines());
  // With an empty name the path would be the bare extension, which would be a hidden file in the
  // data folder.
  EXPECT_FALSE(fs::exists(folder_ / "data" / ".data"));
}

TEST_F(SaveSystemTest, MalformedFileIsLoggedAndLeftAlone) {
  PlayerData good("player");
  good.xp = 9;
  const std::vector<uint8_t> bytes = WritePlayerData(good);
  // Three ways to be malformed: the wrong format from the first byte, a valid start cut off after
  // 200 bytes, and no bytes at all.
  const std::string cases[] = {"not a save file", std::string(bytes.begin(), bytes.begin() + 200), ""};
  for (const std::string& content : cases) {
    SCOPED_TRACE(content.size());
    PlayerData::SetLoaded(nullptr);
    // Both calls are needed for each case: the first drops the loaded record, the second clears
    // what SaveSystem keeps, so that LoadLast reads the new content.
    SaveSystem::Reset();
    Put(SaveFile("player"), content);
    LogCapture log;
    PlayerData* p = PlayerData::LoadLast();
    // ASSERT, because the next lines index the first entry. Exactly one line also means a bad file
    // is reported once.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Error Loading Data ", 0), 0u) << log.lines()[0];
    // Something must follow the prefix, so the log says why loading failed.
    EXPECT_GT(log.lines()[0].size(), std::string("Error Loading Data ").size());
    EXPECT_EQ(p->filename, "player");
    EXPECT_EQ(p->xp, 0);
    // The fresh record must not be written over the file, which may be the player's only copy.
    EXPECT_EQ(Contents(SaveFile("player")), content);
  }
}

TEST_F(SaveSystemTest, UnreadableFileIsLoggedAndLeftAlone) {
  // Reading a directory fails for root as well, which permission bits would not guarantee.
  fs::create_directory(SaveFile("player"));  // a folder where the file should be
  LogCapture log;
  PlayerData* p = PlayerData::LoadLast();
  EXPECT_TRUE(log.Contains("Error Loading Data ")) << testing::PrintToString(log.lines());
  EXPECT_EQ(p->filename, "player");
  EXPECT_TRUE(fs::is_directory(SaveFile("player")));
}

}  // namespace
}  // namespace hollowfen

namespace hollowfen {
namespace {

// ---- Impossible values in a file that parses

class SaveRepairTest : public SaveSystemTest {
 protected:
  // Bypasses Save, so impossible values reach the disk as they are. The file name is separate from
  // record.filename, which lets a test put a bad name inside player.data.
  void Write(const PlayerData& record, const std::string& name = "player") {
    const std::vector<uint8_t> bytes = WritePlayerData(record);
    Put(SaveFile(name), std::string(bytes.begin(), bytes.end()));
  }
  // The log lines that name `field`.
  static int LinesNaming(const LogCapture& log, const std::string& field) {
    int n = 0;
    // The closing quote is part of the match, so counting "day" does not also count "day_time".
    for (const std::string& line : log.lines()) n += line.find("field \"" + field + "\"") != std::string::npos;
    return n;
  }
};

TEST_F(SaveRepairTest, ImpossibleValuesGoBackToTheirDefaultsWithOneLineEach) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  PlayerData bad("player");
  bad.current_scene = "Meadow";
  bad.current_entry_index = -1;
  // One bad component is enough: the whole position goes back to its default, and the valid 1 and
  // 2 go with it.
  bad.current_pos = {nan, 1, 2};
  bad.day_time = inf;
  bad.day = -5;
  bad.SetAttributeValue(AttributeType::Health, nan);
  bad.SetAttributeValue(AttributeType::Hunger, 40);
  bad.AddItemAt("wood", 0, -3, 10);
  bad.AddItemAt("stone", 1, 4, 10);
  bad.EquipItem(0, "axe", 50);
  // Overwrites slot 0, which EquipItem has just filled, with a quantity of -1.
  bad.equipped_items->set(0, std::make_shared<InventoryItemData>("axe", -1, 50));
  bad.AddStoredItemAt("box1", "berry", 2, -7, 1);
  bad.AddStoredItemAt("box1", "berry", 3, 7, 1);
  bad.AddDroppedItem("stick", "Meadow", {1, 0, 1}, -2, 0);
  // The only valid one of the three sticks; its neighbours fail on the quantity -2 and on an
  // infinite y. Ids are random, so this one is remembered for the check.
  const std::string kept = bad.AddDroppedItem("stick", "Meadow", {1, 0, 1}, 2, 0)->uid;
  bad.AddDroppedItem("stick", "Meadow", {0, -inf, 1}, 2, 0);
  Write(bad);

  LogCapture log;
  PlayerData* p = PlayerData::LoadLast();
  EXPECT_EQ(p->current_pos, Vector3Data());
  EXPECT_EQ(p->current_entry_index, 0);  // where the scene puts a new player
  EXPECT_EQ(p->day_time, 6.0f);
  EXPECT_EQ(p->day, 1);
  EXPECT_FALSE(p->HasAttribute(AttributeType::Health));  // the player starts it full
  EXPECT_EQ(p->GetAttributeValue(AttributeType::Hunger), 40.0f);
  EXPECT_FALSE(p->HasItemIn(0));
  EXPECT_FALSE(p->inventory->contains(0));
  EXPECT_EQ(p->CountItemType("stone"), 4);
  EXPECT_FALSE(p->equipped_items->contains(0));
  const auto box = p->GetStoredData("box1");
  EXPECT_FALSE(box->items.contains(2));
  EXPECT_TRUE(box->items.contains(3));
  EXPECT_EQ(p->dropped_items->keys(), std::vector<std::string>{kept});
  for (const char* field : {"current_pos", "day_time", "day", "attributes[2]", "inventory[0].quantity",
                            "equipped_items[0].quantity", "stored_items[\"box1\"].items[2].quantity"})
    EXPECT_EQ(LinesNaming(log, field), 1) << field;
  // Seven fields named above plus two dropped items make 9, so current_entry_index goes back to 0
  // without a line of its own. The items are missing from the list because their ids differ on
  // every run.
  EXPECT_EQ(log.lines().size(), 9u);  // and the two dropped items

  // What is saved again is sound.
  p->Save();
  PlayerData::Unload();
  SaveSystem::Reset();
  LogCapture again;
  PlayerData::LoadLast();
  // lines()[0] is evaluated only if the check fails, that is, when there is at least one line.
  EXPECT_TRUE(again.lines().empty()) << again.lines()[0];
}

// A name that is not plain would make every later save fail.
TEST_F(SaveRepairTest, ANameThatIsNotPlainFallsBackAndSavingStillWorks) {
  for (const std::string& name : std::vector<std::string>{"", "../elsewhere", "a/b", std::string(80, 'x')}) {
    PlayerData bad(name);
    bad.xp = 3;
    Write(bad);
    PlayerData::SetLoaded(nullptr);
    SaveSystem::Reset();
    LogCapture log;
    PlayerData* p = PlayerData::LoadLast();
    EXPECT_EQ(p->filename, "player") << name;
    // Just the name is replaced; the rest of the record is kept, unlike with a malformed file.
    EXPECT_EQ(p->xp, 3) << name;
    EXPECT_EQ(LinesNaming(log, "filename"), 1) << name;
    p->xp = 4;
    p->Save();
    EXPECT_FALSE(log.Contains("Error Saving Data")) << name;
    const std::string saved = Contents(SaveFile("player"));
    // Reading 4 and not 3 shows that the later save really replaced the file under the new name.
    EXPECT_EQ(ReadPlayerData(std::span(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()))->xp, 4) << name;
  }
  // Checked after all four names, so a stray file from any of them would show, including one
  // beside the data folder.
  EXPECT_TRUE(AllFiles() == (std::set<std::string>{"data", "data/player.data", "data/settings.json"}));
}

TEST_F(SaveRepairTest, ALastSaveSettingThatIsNotPlainFallsBackToTheDefaultName) {
  for (const std::string name : {"../../x", "/tmp/y", "a b"}) {
    PlayerData::SetLoaded(nullptr);
    SaveSystem::Reset();
    // Set again on each pass, because the save at the end of the previous one put "player" into
    // the setting. An absolute name such as "/tmp/y" matters because joining it to a path discards
    // the folder in front.
    Settings::SetString("last_save", name);
    LogCapture log;
    PlayerData* p = PlayerData::LoadLast();
    EXPECT_EQ(p->filename, "player") << name;
    // On the first pass there is no player.data yet, and that must not add a second line: a
    // missing file is not an error.
    EXPECT_EQ(log.lines().size(), 1u) << name;
    EXPECT_TRUE(log.Contains("last_save")) << name;
    p->Save();
    EXPECT_TRUE(fs::exists(SaveFile("player"))) << name;
    EXPECT_EQ(SaveSystem::GetLastSave(), "player");
  }
}

}  // namespace
}  // namespace hollowfen
