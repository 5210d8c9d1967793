// Save files checked against the .NET runtime itself (mono's binary formatter):
// what it writes we read, what we write it reads, both compared through the
// canonical dump that peer/SavePeer.cs prints too.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nrbf_test_dump.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/player_data.h"
#include "support/test_dir.h"

namespace hollowfen {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  // Exit codes run from 0 to 255, so -1 is free to mean that the command was not started or did
  // not exit normally, for example because a signal ended it.
  int status = -1;
  std::string out;
};

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

RunResult Run(const std::string& command) {
  RunResult r;
  // The command goes through the shell and only its standard output is captured, so callers that
  // want the error text add 2>&1 themselves.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  // The loop above has read the output to its end, so the command is not cut off while still
  // writing. pclose returns a wait status, which has to be unpacked before it can be compared with
  // 0.
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool HasTool(const std::string& name) { return Run("command -v " + name + " >/dev/null 2>&1").status == 0; }

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  // A file that cannot be opened gives an empty vector and no error here. ReadPlayerData then
  // refuses the empty input.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& b) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the peer is started on the file.
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The peer program, compiled once per source text and shared by the test
// processes (ctest runs each test in its own).
class Peer {
 public:
  static Peer& Get() {
    // Built on the first use in a process and kept for the rest of it. A failed setup is kept as
    // well, so later tests report the same reason without trying again.
    static Peer peer;
    return peer;
  }

  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }
  const std::string& library() const { return library_; }

  // Runs the peer; stderr is folded into the result so failures say why.
  RunResult Call(const std::string& args) const { return Run("mono " + Quote(exe_) + " " + args + " 2>&1"); }

 private:
  // The steps depend on each other: tools, source text, compiled program, trial run. The first one
  // that fails leaves its reason in error_ and returns, and an empty error_ is what ok() takes as
  // success.
  Peer() {
    if (!HasTool("mono") || !HasTool("mcs")) {
      error_ = "mono and mcs are needed for the save-file tests (scripts/bootstrap installs mono-runtime and mono-mcs)";
      return;
    }
    const fs::path source = fs::path(HOLLOWFEN_FIXTURES).parent_path() / "save" / "peer" / "SavePeer.cs";
    std::ifstream in(source);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text.empty()) {
      error_ = "cannot read " + source.string();
      return;
    }
    // The folder name contains a hash of the source text. An edited peer therefore gets a new
    // folder and a new build, and an old program is not picked up for it.
    const fs::path dir =
        fs::temp_directory_path() / ("hollowfen-save-peer-" + std::to_string(std::hash<std::string>()(text)));
    exe_ = dir / "SavePeer.exe";
    if (!fs::exists(exe_)) {
      // Compiled in a private folder under the final file name, then moved into place:
      // parallel tests never see half a program, and every build carries the same
      // assembly name (mcs takes it from the file name, and the samples record it).
      const fs::path scratch = dir / ("build-" + std::to_string(::getpid()));
      fs::create_directories(scratch);
      const fs::path temp = scratch / exe_.filename();
      const RunResult built = Run("mcs -nologo -out:" + Quote(temp) + " " + Quote(source) + " 2>&1");
      if (built.status != 0) {
        error_ = "mcs failed on " + source.string() + ":\n" + built.out;
        fs::remove_all(scratch);
        return;
      }
      // Source and target lie in the same folder tree, so the move is a single step. If two
      // processes both compiled, the later one replaces a program made from the same source text,
      // which does no harm.
      fs::rename(temp, exe_);
      fs::remove_all(scratch);
    }
    // This call does two jobs: it shows that the program starts at all, and it fetches the library
    // name that mono records in its files. Only the first line of the output is kept.
    const RunResult lib = Call("library");
    if (lib.status != 0 || lib.out.empty()) {
      error_ = "the peer does not run: " + lib.out;
      return;
    }
    library_ = lib.out.substr(0, lib.out.find('\n'));
  }

  std::string error_;
  fs::path exe_;
  std::string library_;
};

class PeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the peer
    // without asking again. Missing tools count as a failure here, not as a skipped test.
    if (!Peer::Get().ok()) GTEST_FAIL() << Peer::Get().error();
  }

  fs::path File(const std::string& name) const { return dir_ / name; }

  std::vector<uint8_t> MonoSample(const std::string& kind) {
    const fs::path out = File(kind + ".mono");
    const RunResult r = Peer::Get().Call("write-sample " + kind + " " + Quote(out));
    // EXPECT is used because ASSERT cannot return from a function that has a result. After a
    // failure the caller goes on with whatever the file holds, possibly nothing.
    EXPECT_EQ(r.status, 0) << r.out;
    return ReadBytes(out);
  }

  // What mono's own reader makes of these bytes.
  std::string MonoDump(const std::vector<uint8_t>& bytes, const std::string& name) {
    const fs::path in = File(name);
    WriteBytes(in, bytes);
    const RunResult r = Peer::Get().Call("dump " + Quote(in));
    EXPECT_EQ(r.status, 0) << r.out;
    // The peer's error output is part of this text, so even a warning from mono would show up as a
    // difference in the comparison.
    return r.out;
  }

  testing_support::TestDir dir_;
};

// ---------------------------------------------------------------- mono's samples

struct Sample {
  const char* kind;
  bool same_bytes;  // our rewrite is byte for byte mono's file
};

// bare: null strings come back as empty ones; distinct: equal strings that
// mono writes twice we write once.
const Sample kSamples[] = {
    {"new", true},    {"full", true}, {"holes", true},  {"bare", false},     {"unicode", true},
    {"floats", true}, {"many", true}, {"shared", true}, {"distinct", false},
};

// Combines the peer helpers with a sample as the parameter, so every TEST_P below runs once for
// each row of kSamples.
class PeerSampleTest : public PeerTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(PeerSampleTest, WeReadWhatMonoWritesAsMonoReadsIt) {
  const std::vector<uint8_t> bytes = MonoSample(GetParam().kind);
  const std::string mono = MonoDump(bytes, "sample");
  std::unique_ptr<PlayerData> ours = ReadPlayerData(bytes);
  ASSERT_TRUE(ours);
  EXPECT_EQ(test::Dump(*ours), mono);
}

TEST_P(PeerSampleTest, MonoReadsOurRewriteAsItsOwnFile) {
  const std::vector<uint8_t> bytes = MonoSample(GetParam().kind);
  std::unique_ptr<PlayerData> ours = ReadPlayerData(bytes);
  ASSERT_TRUE(ours);
  // The rewrite uses the writer's default library name, and mono must still read it like its own
  // file. Both sides are read by mono, so our reader and writer are judged together without our
  // own dump.
  EXPECT_EQ(MonoDump(WritePlayerData(*ours), "ours"), MonoDump(bytes, "theirs"));
  if (GetParam().same_bytes) {
    // The library name is part of the bytes, so equality is only possible with the name the peer
    // reported.
    EXPECT_TRUE(WritePlayerData(*ours, Peer::Get().library()) == bytes);
  }
}

// The formatter style that leaves member types out where the class gives them.
TEST_P(PeerSampleTest, WeReadMonosUntypedStyle) {
  const fs::path out = File("untyped.mono");
  const RunResult r =
      Peer::Get().Call(std::string("write-sample ") + GetParam().kind + " " + Quote(out) + " --types-when-needed");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<uint8_t> bytes = ReadBytes(out);
  std::unique_ptr<PlayerData> ours = ReadPlayerData(bytes);
  ASSERT_TRUE(ours);
  EXPECT_EQ(test::Dump(*ours), MonoDump(bytes, "untyped"));
}

// The kind becomes part of the test name, so it must be unique and consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PeerSampleTest, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_F(PeerTest, FullSampleFieldByField) {
  std::unique_ptr<PlayerData> p = ReadPlayerData(MonoSample("full"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->filename, "player");
  EXPECT_EQ(p->version, "1.07");
  EXPECT_EQ(p->last_save, (DateTime{638461242051234567, 2}));
  EXPECT_EQ(p->world_seed, 123456789);
  EXPECT_EQ(p->current_scene, "Island");
  EXPECT_EQ(p->current_entry_index, -1);
  EXPECT_EQ(p->current_pos, Vector3Data(1.5f, -2.25f, 0.001f));
  EXPECT_EQ(p->day, 12);
  EXPECT_EQ(p->day_time, 13.75f);
  EXPECT_EQ(p->xp, 4200);
  EXPECT_EQ(p->music_volume, 0.5f);

  // Hunger's freed place went to Attribute5; Health kept its place when replaced.
  const std::vector<AttributeType> attributes = {AttributeType::Health, AttributeType::Attribute5,
                                                 AttributeType::Thirst, AttributeType::Happiness};
  EXPECT_EQ(p->attributes->keys(), attributes);
  EXPECT_EQ(*p->attributes->find(AttributeType::Health), 75.f);
  // Four attributes set, one erased, one added and one replaced make seven changes, hence version
  // 7. The capacity starts at 3 buckets, and the fourth entry makes it grow to 7, the next prime
  // size from twice 3.
  EXPECT_EQ(p->attributes->version(), 7);
  EXPECT_EQ(p->attributes->capacity(), 7);
  EXPECT_EQ(p->inventory->keys(), (std::vector<int32_t>{0, 1, 7, 14}));
  EXPECT_EQ((*p->inventory->find(7))->item_id, "berry");
  EXPECT_EQ((*p->equipped_items->find(10))->durability, 60.f);
  EXPECT_EQ((*p->timed_bonus_effects->find(BonusType::HealthUp))->bonus, BonusType::HealthUp);
  EXPECT_TRUE(*p->unlocked_ids->find("campfire"));
  EXPECT_EQ(p->removed_objects->keys(), (std::vector<std::string>{"rock_17", "tree_09"}));

  const auto& drop = *p->dropped_items->find("dropB0000002");
  EXPECT_EQ(drop->scene, "Cave");
  EXPECT_EQ(drop->pos, Vector3Data(-1, 2, 3));
  EXPECT_EQ((*p->built_constructions->find("buildA00001"))->rot, QuaternionData(0, 0.7071068f, 0, 0.7071068f));
  EXPECT_EQ((*p->sowed_plants->find("plantA00001"))->growth_stage, 2);
  EXPECT_EQ((*p->trained_characters->find("petA000001"))->character_id, "wolf");

  const auto& box = *p->stored_items->find("buildB00002");
  EXPECT_EQ(box->items.keys(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(box->items.version(), 4);
  const auto& empty = *p->stored_items->find("emptybox001");
  EXPECT_EQ(empty->items.capacity(), 0);  // never held an entry
}

TEST_F(PeerTest, OneObjectInTheFileIsOneRecordInMemory) {
  std::unique_ptr<PlayerData> p = ReadPlayerData(MonoSample("shared"));
  ASSERT_TRUE(p);
  // These are shared pointers, so the comparisons below test identity. Equal copies would fail,
  // and that matters because a change to one holder has to be seen by the others, including the
  // box with its own map.
  const InventoryItemRef stack = *p->inventory->find(0);
  EXPECT_EQ(*p->inventory->find(1), stack);
  EXPECT_EQ(*p->equipped_items->find(10), stack);
  EXPECT_EQ(*(*p->stored_items->find("b1"))->items.find(2), stack);
  EXPECT_EQ(*p->timed_bonus_effects->find(BonusType::SpeedBoost),
            *p->timed_bonus_effects->find(BonusType::AttackBoost));
  EXPECT_EQ(*p->dropped_items->find("same"), *p->dropped_items->find("alias"));
}

TEST_F(PeerTest, OlderRecordKeepsItsMissingMapsNone) {
  std::unique_ptr<PlayerData> p = ReadPlayerData(MonoSample("bare"));
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->attributes);
  EXPECT_FALSE(p->equipped_items);
  EXPECT_TRUE(p->inventory);
  // find() gives a pointer to the stored value. Dereferencing it and getting null shows that key 3
  // is present and holds no item, which is not the same as a missing key.
  EXPECT_EQ(*p->inventory->find(3), nullptr);
  EXPECT_EQ((*p->inventory->find(4))->item_id, "");
  EXPECT_EQ(*p->stored_items->find("s1"), nullptr);
  EXPECT_EQ(p->current_scene, "");
  // Reading leaves absent maps null, and FixData() is the step that creates them. Code that uses
  // the maps of an older record needs this call first.
  p->FixData();
  EXPECT_TRUE(p->attributes && p->equipped_items && p->sowed_plants);
}

// ---------------------------------------------------------------- records made here

InventoryItemRef Item(const std::string& id, int32_t q, float d) {
  return std::make_shared<InventoryItemData>(id, q, d);
}

// The "full" sample of the peer, built here through the same map operations.
std::unique_ptr<PlayerData> FullRecord() {
  // The order of the operations below is part of the result. Entry order, version and bucket count
  // all go into the file, so swapping two calls or dropping an erase would break the byte
  // comparison with mono even if the same entries remain.
  auto p = std::make_unique<PlayerData>("player");
  p->last_save = {638461242051234567, 2};
  p->world_seed = 123456789;
  p->current_scene = "Island";
  p->current_entry_index = -1;
  p->current_pos = {1.5f, -2.25f, 0.001f};
  p->day = 12;
  p->day_time = 13.75f;
  p->xp = 4200;
  p->music_volume = 0.5f;
  p->sfx_volume = 0.25f;
  auto& a = *p->attributes;
  a.set(AttributeType::Health, 80);
  a.set(AttributeType::Hunger, 55.5f);
  a.set(AttributeType::Thirst, 40);
  a.set(AttributeType::Happiness, 100);
  a.erase(AttributeType::Hunger);
  a.set(AttributeType::Attribute5, 3);
  a.set(AttributeType::Health, 75);
  p->unique_ids->set("tree_01_hp", 30);
  p->unique_ids->set("bush_02_fruit", 1);
  p->unique_ids->set("fire_03_fire", 12);
  p->unlocked_ids->set("axe", true);
  p->unlocked_ids->set("campfire", true);
  p->timed_bonus_effects->set(BonusType::SpeedBoost,
                              std::make_shared<TimedBonusData>(TimedBonusData{BonusType::SpeedBoost, 2.5f, 1.2f}));
  p->timed_bonus_effects->set(BonusType::HealthUp,
                              std::make_shared<TimedBonusData>(TimedBonusData{BonusType::HealthUp, 0.75f, 5}));
  p->inventory->set(0, Item("wood", 12, 0));
  p->inventory->set(1, Item("stone", 3, 0));
  p->inventory->set(2, Item("apple", 2, 48));
  p->inventory->set(14, Item("axe", 1, 87.5f));
  // Erasing slot 2 leaves a hole in the third place, and the next new key fills it. The keys thus
  // come out as 0, 1, 7, 14, although 7 was added last.
  p->inventory->erase(2);
  p->inventory->set(7, Item("berry", 5, 24));
  p->equipped_items->set(10, Item("spear", 1, 60));
  p->equipped_items->set(20, Item("hat", 1, 99));
  p->removed_objects->set("rock_17", 1);
  p->removed_objects->set("tree_09", 1);
  p->dropped_items->set("dropA0000001", std::make_shared<DroppedItemData>(
                                            DroppedItemData{"dropA0000001", "wood", "Island", {10, 0.5f, -3}, 4, 0}));
  p->dropped_items->set("dropB0000002", std::make_shared<DroppedItemData>(
                                            DroppedItemData{"dropB0000002", "apple", "Cave", {-1, 2, 3}, 1, 12.5f}));
  p->built_constructions->set(
      "buildA00001", std::make_shared<BuiltConstructionData>(BuiltConstructionData{
                         "buildA00001", "campfire", "Island", {5, 0, 5}, {0, 0.7071068f, 0, 0.7071068f}, 100}));
  p->built_constructions->set("buildB00002", std::make_shared<BuiltConstructionData>(BuiltConstructionData{
                                                 "buildB00002", "chest", "Island", {6, 0, 5}, {0, 0, 0, 1}, 50}));
  p->sowed_plants->set("plantA00001", std::make_shared<SowedPlantData>(SowedPlantData{
                                          "plantA00001", "carrot", "Island", {2, 0, 2}, {0, 0, 0, 1}, 2}));
  p->trained_characters->set("petA000001", std::make_shared<TrainedCharacterData>(TrainedCharacterData{
                                               "petA000001", "wolf", "Island", {3, 0, 1}, {0, 1, 0, 0}}));
  auto box = std::make_shared<StoredItemData>();
  // Three sets and one erase leave the keys 0 and 1 at version 4, the same numbers that are
  // expected of mono's sample.
  box->items.set(0, Item("wood", 20, 0));
  box->items.set(3, Item("stone", 10, 0));
  box->items.set(1, Item("rope", 2, 0));
  box->items.erase(3);
  p->stored_items->set("buildB00002", box);
  p->stored_items->set("emptybox001", std::make_shared<StoredItemData>());
  return p;
}

TEST_F(PeerTest, RecordBuiltHereIsWrittenAsMonoWritesIt) {
  EXPECT_TRUE(WritePlayerData(PlayerData("player"), Peer::Get().library()) == MonoSample("new"));
  // The comparison covers the whole file, so object numbering, record forms and map internals have
  // to match as well as the values.
  EXPECT_TRUE(WritePlayerData(*FullRecord(), Peer::Get().library()) == MonoSample("full"));
}

TEST_F(PeerTest, MonoReadsRecordsBuiltHere) {
  struct Case {
    const char* name;
    std::unique_ptr<PlayerData> record;
  };
  // A Case owns its record through a unique_ptr and cannot be copied, so the cases are added one
  // by one instead of through an initializer list.
  std::vector<Case> cases;
  cases.push_back({"fresh", std::make_unique<PlayerData>("player")});
  cases.push_back({"full", FullRecord()});

  // Game operations, special floats, a NUL inside a string, many entries with holes.
  auto p = std::make_unique<PlayerData>("odd_name-2");
  // The current time differs on each run. That is harmless, since mono's result is compared with a
  // dump of this same record and not with a fixed text.
  p->last_save = DateTime::Now();
  p->day_time = -0.0f;
  // NaN is not equal to itself, so this value can only be checked because both sides are compared
  // as text. The peer and our dump must therefore print special floats in the same way.
  p->master_volume = std::numeric_limits<float>::quiet_NaN();
  p->music_volume = std::numeric_limits<float>::denorm_min();
  p->sfx_volume = std::numeric_limits<float>::max();
  p->current_pos = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -0.0f};
  p->AddAttributeValue(AttributeType::Health, 150, 100);
  p->AddTimedBonus(BonusType::SpeedBoost, 0.5f, 2);
  p->SetUniqueID(std::string("nul\0inside", 10), 3);
  p->UnlockID(
      "r\xC3\xA9"
      "cipe");
  p->RemoveObject("tree_1");
  for (int i = 0; i < 1000; ++i) p->SetUniqueID("uid" + std::to_string(i) + "_hp", i);
  for (int i = 0; i < 1000; i += 3) p->RemoveUniqueID("uid" + std::to_string(i) + "_hp");
  for (int i = 0; i < 50; ++i) p->SetUniqueID("late" + std::to_string(i), -i);
  p->AddDroppedItem("wood", "Island", {1, 2, 3}, 4, 0.5f);
  p->AddConstruction("wall", "Island", {4, 5, 6}, glm::quat(1, 0, 0, 0), 10);
  p->AddPlant("carrot", "Island", {7, 8, 9}, glm::quat(0, 1, 0, 0), 1);
  p->AddCharacterUID("wolf_01", "wolf", "Cave", {0, 0, 0}, glm::quat(0, 0, 1, 0));
  p->unique_ids->clear();  // emptied: buckets stay, no pairs
  cases.push_back({"odd", std::move(p)});

  auto shared = std::make_unique<PlayerData>("shared");
  const InventoryItemRef stack = Item("rope", 2, 1);
  shared->inventory->set(3, stack);
  shared->equipped_items->set(10, stack);
  shared->inventory->set(4, nullptr);
  cases.push_back({"shared", std::move(shared)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No sample from mono is involved here. The expected text comes straight from the record in
    // memory, so a mistake in the writer cannot be hidden by a matching one in our reader.
    EXPECT_EQ(MonoDump(WritePlayerData(*c.record), c.name), test::Dump(*c.record));
  }
}

}  // namespace
}  // namespace hollowfen
