// The reader against damaged and hostile files: every failure is an NrbfError,
// never a crash, a hang or a huge allocation. Also the record forms of other
// writers that our own writer never produces.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nrbf_test_dump.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/player_data.h"

namespace hollowfen {
namespace {

using namespace nrbf;

// A record with something in every map, so every class appears in its file.
std::unique_ptr<PlayerData> RichRecord() {
  // The maps are filled below without being created here, so this relies on the constructor having
  // made them. A map added to the record later needs an entry here too, or the truncation and bit
  // flip tests will not cover its class.
  auto p = std::make_unique<PlayerData>("player");
  p->last_save = {638461242051234567, 2};
  p->current_scene = "Island";
  p->attributes->set(AttributeType::Health, 50);
  p->unique_ids->set("tree_hp", 3);
  p->unlocked_ids->set("axe", true);
  p->timed_bonus_effects->set(BonusType::SpeedBoost,
                              std::make_shared<TimedBonusData>(TimedBonusData{BonusType::SpeedBoost, 1, 2}));
  // One stack object goes into inventory slot 0 and equipment slot 10, so the file holds an item
  // that two maps refer to. Slot 1 holds a null item, which is a present key without an object and
  // so a different record form.
  auto stack = std::make_shared<InventoryItemData>("wood", 3, 0.5f);
  p->inventory->set(0, stack);
  p->inventory->set(1, nullptr);
  p->equipped_items->set(10, stack);
  p->removed_objects->set("rock", 1);
  p->dropped_items->set("d1",
                        std::make_shared<DroppedItemData>(DroppedItemData{"d1", "wood", "Island", {1, 2, 3}, 1, 0}));
  p->built_constructions->set("b1", std::make_shared<BuiltConstructionData>(
                                        BuiltConstructionData{"b1", "wall", "Island", {1, 2, 3}, {0, 0, 0, 1}, 5}));
  p->sowed_plants->set(
      "p1", std::make_shared<SowedPlantData>(SowedPlantData{"p1", "carrot", "Island", {1, 2, 3}, {0, 0, 0, 1}, 1}));
  p->trained_characters->set("c1", std::make_shared<TrainedCharacterData>(
                                       TrainedCharacterData{"c1", "wolf", "Cave", {1, 2, 3}, {0, 0, 0, 1}}));
  // The box carries a map of its own, which puts a dictionary inside an object that is itself a
  // value of another dictionary.
  auto box = std::make_shared<StoredItemData>();
  box->items.set(2, std::make_shared<InventoryItemData>("rope", 1, 0));
  p->stored_items->set("b1", box);
  return p;
}

// Reading either fails cleanly or gives a record that survives a round trip.
void ExpectCleanOutcome(const std::vector<uint8_t>& bytes) {
  // Only NrbfError counts as a clean failure. Any other exception leaves this helper and fails the
  // calling test.
  std::unique_ptr<PlayerData> p;
  try {
    p = ReadPlayerData(bytes);
  } catch (const NrbfError&) {
    return;
  }
  ASSERT_TRUE(p);
  const std::string once = test::Dump(*p);
  // The second read stands outside the try block on purpose: if the reader accepted damaged bytes
  // but refuses what the writer makes of them, the NrbfError escapes and the test fails. The dumps
  // are compared as text, so a float that a flip turned into NaN can still match itself.
  EXPECT_EQ(test::Dump(*ReadPlayerData(WritePlayerData(*p))), once);
}

TEST(NrbfMalformed, EveryTruncationFails) {
  const std::vector<uint8_t> file = WritePlayerData(*RichRecord());
  // The whole file must read first. Otherwise a reader that refused everything would pass the loop
  // below.
  ASSERT_TRUE(ReadPlayerData(file));
  // The cuts run from the empty file to one byte short of the full one. The complete file is not
  // among them, since that one has to succeed.
  for (std::size_t n = 0; n < file.size(); ++n) {
    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(ReadPlayerData(cut), NrbfError) << "cut at " << n;
  }
}

TEST(NrbfMalformed, BitFlipsFailCleanlyOrReadBack) {
  const std::vector<uint8_t> file = WritePlayerData(*RichRecord());
  for (std::size_t i = 0; i < file.size(); ++i) {
    // Every bit of the first records (header, library, class layouts), then one byte in four.
    for (int bit = 0; bit < 8; ++bit) {
      // Past byte 600 the bit to flip follows from the position. Byte 600 is divisible by 4 and
      // 600 / 4 % 8 = 6, so only bit 6 is flipped; bytes 601 to 603 are skipped; byte 604 gets bit
      // 7 and byte 608 bit 0. Every 32 bytes the choice has gone once through all eight bits,
      // which keeps the run short without favouring one bit.
      if (i >= 600 && (i % 4 != 0 || bit != static_cast<int>(i / 4 % 8))) continue;
      std::vector<uint8_t> flipped = file;
      flipped[i] ^= static_cast<uint8_t>(1u << bit);
      SCOPED_TRACE("byte " + std::to_string(i) + " bit " + std::to_string(bit));
      ExpectCleanOutcome(flipped);
    }
  }
}

TEST(NrbfMalformed, ExtraBytesAfterTheEndFail) {
  std::vector<uint8_t> file = WritePlayerData(PlayerData("player"));
  // The record before the added byte is complete, so the reader must check that nothing follows
  // the end record instead of stopping there.
  file.push_back(0);
  EXPECT_THROW(ReadPlayerData(file), NrbfError);
}

// Replaces every `from` in the file by `to` of the same length.
std::vector<uint8_t> Patched(std::vector<uint8_t> file, const std::string& from, const std::string& to) {
  // Strings in the file carry a length prefix. A replacement of another length would shift
  // everything behind it, and the reader would then fail for that reason instead of for the
  // changed name.
  EXPECT_EQ(from.size(), to.size());
  std::string text(file.begin(), file.end());
  std::size_t at = text.find(from);
  // A name that does not occur would leave the file intact, and the caller would be testing an
  // undamaged file.
  EXPECT_NE(at, std::string::npos) << from;
  // All mentions change together, so member declarations and class records still agree with each
  // other and only the name itself is left to object to. The search resumes one character further
  // on, so it ends even if the new text contained the old one.
  for (; at != std::string::npos; at = text.find(from, at + 1)) text.replace(at, from.size(), to);
  return {text.begin(), text.end()};
}

std::string ErrorOf(const std::vector<uint8_t>& bytes) {
  try {
    ReadPlayerData(bytes);
  } catch (const NrbfError& e) {
    return e.what();
  }
  // This text contains none of the message fragments the tests look for, so a file that is wrongly
  // accepted fails the caller's check and shows up as such in its output.
  return "(no error)";
}

TEST(NrbfMalformed, ForeignClassesAreRefused) {
  const std::vector<uint8_t> file = WritePlayerData(*RichRecord());
  const struct {
    const char* from;
    const char* to;
  } everywhere[] = {
      {"Hollowfen.InventoryItemData", "Hollowfen.InventoryItemDatb"},
      {"Hollowfen.PlayerData", "Hollowfen.PlayerDatx"},
      {"System.Collections.Generic.Dictionary`2", "System.Collections.Generic.SortedList`2"},
      {"System.Collections.Generic.KeyValuePair`2", "System.Collections.Generic.KeyValuePaix`2"},
      {"GenericEqualityComparer`1[[System.String", "GenericEqualityComparer`1[[System.Object"},
  };
  // The fragment checked here is the part shared by the two messages told apart below, one for a
  // class record and one for a declared member type. Which of them comes first does not matter in
  // this loop.
  for (const auto& c : everywhere) {
    SCOPED_TRACE(c.from);
    const std::string error = ErrorOf(Patched(file, c.from, c.to));
    EXPECT_NE(error.find("not part of a save file"), std::string::npos) << error;
  }

  // The name of a class record alone (the last mention), or a member declaration alone (the first).
  const std::string text(file.begin(), file.end());
  const std::string name = "Hollowfen.DroppedItemData";
  std::vector<uint8_t> record = file;
  // The offset points at the last four letters of the name, so "Data" becomes "Dat@" in place and
  // the length prefix stays right. The position comes from the untouched text, which is why it
  // fits both copies of the file.
  std::memcpy(record.data() + text.rfind(name) + name.size() - 4, "Dat@", 4);
  EXPECT_NE(ErrorOf(record).find("class not part of a save file"), std::string::npos) << ErrorOf(record);
  std::vector<uint8_t> declared = file;
  std::memcpy(declared.data() + text.find(name) + name.size() - 4, "Dat@", 4);
  EXPECT_NE(ErrorOf(declared).find("type not part of a save file"), std::string::npos) << ErrorOf(declared);
}

// The .NET reader refuses such files, so we do not read them either: a string
// we accepted would be written back into every later save.
TEST(NrbfMalformed, StringsThatAreNotUtf8AreRefused) {
  // The bad sequences decode to something when the rules are ignored, so a decoder without range
  // checks would let them through. C0 AF and E0 80 AF both give 2F, which needs only one byte. ED
  // A0 80 gives D800, a surrogate. F4 90 80 80 gives 110000, one past the 10FFFF that F4 8F BF BF
  // encodes.
  const struct {
    const char* name;
    std::string text;
    bool valid;
  } cases[] = {
      {"ascii", "Meadow", true},
      {"two, three and four bytes", "pr\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB2", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"lone continuation byte",
       "a\x80"
       "z",
       false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate half", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut short at the end", "ab\xE2\x82", false},
      {"lead byte F5", "\xF5\x80\x80\x80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each text is tried once as a plain member of the record and once as an item id inside a map,
    // so a check that covers only one of the two places is caught.
    for (int where = 0; where < 2; ++where) {
      auto p = RichRecord();
      if (where == 0) p->current_scene = c.text;
      else p->inventory->set(3, std::make_shared<InventoryItemData>(c.text, 1, 0));  // a string inside a map
      // The writer has to pass the bytes through as they are. If it refused them itself, its
      // exception would end the test before the reader was asked.
      const std::vector<uint8_t> file = WritePlayerData(*p);
      if (c.valid) {
        EXPECT_EQ(test::Dump(*ReadPlayerData(file)), test::Dump(*p));
      } else {
        EXPECT_NE(ErrorOf(file).find("not valid UTF-8"), std::string::npos) << ErrorOf(file);
      }
    }
  }
}

TEST(NrbfMalformed, AnyLibraryNameIsAccepted) {
  PlayerData p("player");
  p.dropped_items->set("d", std::make_shared<DroppedItemData>(DroppedItemData{"d", "wood", "Island", {}, 1, 0}));
  for (const char* library :
       {"X", "Hollowfen", "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"}) {
    // The second argument sets the library name the file declares. The dropped item adds a second
    // game class, so the name must be of no importance for the record and for a class inside it.
    std::unique_ptr<PlayerData> back = ReadPlayerData(WritePlayerData(p, library));
    EXPECT_EQ(test::Dump(*back), test::Dump(p)) << library;
  }
}

// ---------------------------------------------------------------- crafted files

// Writes records by hand, for the forms and faults our writer never makes.
class Craft {
 public:
  // The primitive type counts only for Primitive members and the class name only for SystemClass
  // and Class members; Class() ignores them otherwise. Since Int32 is the default, {"HashSize",
  // B::Primitive} already declares a 32-bit integer.
  struct M {
    M(std::string n, BinaryType t, PrimitiveType p = PrimitiveType::Int32, std::string c = {})
        : name(std::move(n)), type(t), primitive(p), cls(std::move(c)) {}
    std::string name;
    BinaryType type;
    PrimitiveType primitive;
    std::string cls;
  };

  // The methods append to the buffer and return the object for chaining. Nothing is checked,
  // neither ids nor counts nor order, because the faulty files below depend on being able to write
  // any sequence.
  Craft& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Craft& R(RecordType t) { return U8(static_cast<uint8_t>(t)); }
  Craft& I32(int32_t v) {
    // Low byte first, whatever the machine's own byte order. The cast to unsigned makes the shift
    // well defined for negative ids: -13 becomes F3 FF FF FF.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    return *this;
  }
  Craft& F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return I32(static_cast<int32_t>(u));
  }
  Craft& Str(const std::string& s) {
    // The length goes out seven bits at a time, low bits first, with the top bit set on every byte
    // but the last. A length of 300 gives AC 02: 300 is 2 * 128 + 44, and 44 with the top bit set
    // is AC. An empty string still writes one byte, 0.
    auto n = static_cast<uint32_t>(s.size());
    for (; n >= 0x80; n >>= 7) b.push_back(static_cast<uint8_t>(n | 0x80));
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Craft& Header(int32_t root = 1) { return R(RecordType::SerializationHeader).I32(root).I32(-1).I32(1).I32(0); }
  Craft& Library(int32_t id = 2) { return R(RecordType::BinaryLibrary).I32(id).Str("Some.Game, Version=9.9.9.9"); }
  // Names, then type bytes, then the extra type details come as three separate runs, not member by
  // member, and String and Object members have no details. The caller must append the member
  // values directly afterwards in the declared order. Game classes always name library 2, so
  // Library() has to come first unless the missing library is the point of the test.
  Craft& Class(int32_t id, const std::string& name, const std::vector<M>& members, bool system = false) {
    R(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes).I32(id).Str(name);
    I32(static_cast<int32_t>(members.size()));
    for (const M& m : members) Str(m.name);
    for (const M& m : members) U8(static_cast<uint8_t>(m.type));
    for (const M& m : members) {
      if (m.type == BinaryType::Primitive) U8(static_cast<uint8_t>(m.primitive));
      if (m.type == BinaryType::SystemClass) Str(m.cls);
      if (m.type == BinaryType::Class) Str(m.cls).I32(2);
    }
    if (!system) I32(2);
    return *this;
  }
  // Reuses the layout of the class record with the id given as meta, so neither names nor types
  // are repeated and the values follow at once.
  Craft& WithId(int32_t id, int32_t meta) { return R(RecordType::ClassWithId).I32(id).I32(meta); }
  Craft& String(int32_t id, const std::string& s) { return R(RecordType::BinaryObjectString).I32(id).Str(s); }
  Craft& Ref(int32_t id) { return R(RecordType::MemberReference).I32(id); }
  Craft& Null() { return R(RecordType::ObjectNull); }
  Craft& End() { return R(RecordType::MessageEnd); }

  std::vector<uint8_t> b;
};

// The assembly parts are shortened to plain names such as "mscorlib" and "Lib". The tests that
// expect success with these constants therefore also require that the reader does not insist on
// full assembly names.
const char* kDictSlots =
    "System.Collections.Generic.Dictionary`2[[System.Int32, mscorlib],[Hollowfen.InventoryItemData, Lib]]";
const char* kPairSlots =
    "System.Collections.Generic.KeyValuePair`2[[System.Int32, mscorlib],[Hollowfen.InventoryItemData, Lib]]";
const char* kCmpInt = "System.Collections.Generic.GenericEqualityComparer`1[[System.Int32, mscorlib]]";
const char* kDictStrInt = "System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[System.Int32, mscorlib]]";
const char* kPairStrInt =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib],[System.Int32, mscorlib]]";
const char* kCmpString = "System.Collections.Generic.ObjectEqualityComparer`1[[System.String, mscorlib]]";
const char* kDictStored =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[Hollowfen.StoredItemData, Lib]]";
const char* kPairStored =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib],[Hollowfen.StoredItemData, Lib]]";

using B = BinaryType;
using P = PrimitiveType;

// A PlayerData with only the members given; the rest stay as a bare record has them.
Craft Player(const std::vector<Craft::M>& members) {
  // The record takes id 1, which Header() names as the root by default, and the library takes id
  // 2. Other objects in a crafted file need different ids unless a clash is wanted. The member
  // values are still to be appended by the caller.
  Craft c;
  c.Header().Library().Class(1, "Hollowfen.PlayerData", members);
  return c;
}

Craft& Dict(Craft& c, int32_t id, const char* dict, const char* cmp, int32_t version, int32_t cmp_ref,
            int32_t hash_size, int32_t pairs_ref) {
  // The pair type has the same type arguments as the dictionary, so only the ten letters of
  // "Dictionary" are exchanged; kDictSlots turns into kPairSlots, and the "[]" added below makes
  // it the array type.
  const std::string pair = std::string(dict).replace(std::string(dict).find("Dictionary"), 10, "KeyValuePair");
  c.Class(id, dict,
          {{"Version", B::Primitive},
           {"Comparer", B::SystemClass, P::Int32, cmp},
           {"HashSize", B::Primitive},
           {"KeyValuePairs", B::SystemClass, P::Int32, pair + "[]"}},
          true);
  // The comparer and the pairs are written as references only. The caller must add objects with
  // those ids afterwards, or leave them out to test a dangling reference.
  return c.I32(version).Ref(cmp_ref).I32(hash_size).Ref(pairs_ref);
}

Craft& Item(Craft& c, int32_t id, int32_t string_id, const std::string& item, int32_t quantity) {
  // The string is defined inline as the first member value, so it needs an id of its own besides
  // the id of the item.
  c.Class(id, "Hollowfen.InventoryItemData",
          {{"item_id", B::String}, {"quantity", B::Primitive}, {"durability", B::Primitive, P::Single}});
  return c.String(string_id, item).I32(quantity).F32(0);
}

// Pairs as an array of objects, a comparer of another runtime, references to
// strings and objects written later, and a null pair of an int key.
TEST(NrbfCrafted, OtherWritersFormsAreRead) {
  Craft c = Player({{"filename", B::String},
                    {"current_scene", B::Object},
                    {"inventory", B::SystemClass, P::Int32, kDictSlots},
                    {"unique_ids", B::SystemClass, P::Int32, kDictStrInt}});
  // Four values for the four declared members. All of them point forward: string 50 serves two
  // fields and comes last in the file, so the reader cannot resolve references while it is still
  // reading the record.
  c.Ref(50).Ref(50).Ref(10).Ref(20);
  Dict(c, 10, kDictSlots, kCmpInt, 9, 11, 7, 12);
  c.Class(11, kCmpInt, {}, true);
  // The array announces four elements, and they arrive as pair -13, a run of one null, and pairs
  // -14 and -15. That gives the keys 5, 0, 6 and 7 in this order, which is checked below. A run of
  // nulls counts by its length, not as one element.
  c.R(RecordType::ArraySingleObject).I32(12).I32(4);
  c.Class(-13, kPairSlots, {{"key", B::Primitive}, {"value", B::Class, P::Int32, "Hollowfen.InventoryItemData"}}, true)
      .I32(5)
      .Ref(30);
  c.R(RecordType::ObjectNullMultiple256).U8(1);  // a default pair: key 0, no item
  c.WithId(-14, -13).I32(6).Ref(30);
  c.WithId(-15, -13).I32(7).Null();
  Dict(c, 20, kDictStrInt, kCmpString, 1, 21, 3, 22);
  c.Class(21, kCmpString, {}, true);
  c.R(RecordType::BinaryArray).I32(22).U8(static_cast<uint8_t>(BinaryArrayType::SingleOffset)).I32(1).I32(1).I32(0);
  c.U8(static_cast<uint8_t>(B::SystemClass)).Str(kPairStrInt);
  // The value 42 comes before the key here, so members must be matched by their names and not by
  // their position.
  c.Class(-23, kPairStrInt, {{"value", B::Primitive}, {"key", B::String}}, true).I32(42).Ref(51);  // members reordered
  Item(c, 30, 31, "rope", 2);
  c.String(50, "island").String(51, "tree_hp").End();

  std::unique_ptr<PlayerData> p = ReadPlayerData(c.b);
  EXPECT_EQ(p->filename, "island");
  EXPECT_EQ(p->current_scene, "island");
  ASSERT_TRUE(p->inventory);
  EXPECT_EQ(p->inventory->keys(), (std::vector<int32_t>{5, 0, 6, 7}));
  EXPECT_EQ(*p->inventory->find(0), nullptr);
  // Keys 5 and 6 both refer to object 30 and must yield the same pointer, not two equal items.
  EXPECT_EQ(*p->inventory->find(5), *p->inventory->find(6));
  EXPECT_EQ((*p->inventory->find(5))->item_id, "rope");
  EXPECT_EQ(p->inventory->version(), 9);
  EXPECT_EQ(p->inventory->capacity(), 7);
  ASSERT_TRUE(p->unique_ids);
  EXPECT_EQ(*p->unique_ids->find("tree_hp"), 42);
  EXPECT_FALSE(p->attributes);  // absent from the file
  // The file has no day member, so 1 is the value a bare record starts with.
  EXPECT_EQ(p->day, 1);
}

TEST(NrbfCrafted, NoBucketsMeansNoEntries) {
  // As the .NET reader does, a bucket count of 0 ignores whatever pairs follow.
  Craft c = Player({{"inventory", B::SystemClass, P::Int32, kDictSlots}});
  c.Ref(10);
  Dict(c, 10, kDictSlots, kCmpInt, 4, 11, 0, 12);
  c.Class(11, kCmpInt, {}, true);
  c.R(RecordType::ArraySingleObject).I32(12).I32(1);
  // The pair is well formed and has key 5, so the empty map can only come from the bucket count of
  // 0. The version is still taken from the file.
  c.Class(-13, kPairSlots, {{"key", B::Primitive}, {"value", B::Object}}, true).I32(5).Null();
  c.End();
  std::unique_ptr<PlayerData> p = ReadPlayerData(c.b);
  EXPECT_TRUE(p->inventory->empty());
  EXPECT_EQ(p->inventory->version(), 4);
  EXPECT_EQ(p->inventory->capacity(), 0);
}

// The expected text is searched for inside the message, so these rows tie the reader's wording to
// the tests: changing a message there means changing its row here.
struct Bad {
  const char* name;
  Craft file;
  const char* error;  // part of the message
};

// The callback must write the pairs under id 12, which the dictionary refers to. One that writes
// nothing leaves that reference dangling, and the row "buckets without pairs" uses this.
Craft SlotsWithPairs(int32_t hash_size, const std::function<void(Craft&)>& pairs) {
  Craft c = Player({{"inventory", B::SystemClass, P::Int32, kDictSlots}});
  c.Ref(10);
  Dict(c, 10, kDictSlots, kCmpInt, 1, 11, hash_size, 12);
  c.Class(11, kCmpInt, {}, true);
  pairs(c);
  return c.End();
}

std::vector<Bad> BadFiles() {
  std::vector<Bad> bad;
  // The file is taken by value, so the result of a chain on a temporary Craft is copied before
  // that temporary is gone.
  auto add = [&](const char* name, Craft c, const char* error) { bad.push_back({name, std::move(c), error}); };

  add("empty", Craft(), "ends early");
  add("not a header", Craft().U8(5).I32(1), "no serialization header");
  add("other version", Craft().R(RecordType::SerializationHeader).I32(1).I32(-1).I32(2).I32(0).End(), "version");
  add("no root", Craft().Header(7).End(), "root object 7 is missing");
  add("root of another class", Craft().Header().Library().Class(1, "Hollowfen.Vector3Data", {}).End(),
      "not a PlayerData");
  add("root is a string", Craft().Header().String(1, "x").End(), "not a PlayerData");
  add("method call", Craft().Header().R(RecordType::MethodCall), "unexpected record type 21");
  add("unknown record", Craft().Header().U8(99), "unexpected record type 99");
  add("undeclared library", Craft().Header().Class(1, "Hollowfen.PlayerData", {}).End(), "never declared");
  add("library twice", Craft().Header().Library().Library().End(), "used twice");
  add("object id twice", Player({}).String(1, "x").End(), "used twice");
  add("class id to nothing", Craft().Header().WithId(1, 77).End(), "unknown class 77");
  // The five length bytes give 28 set bits from the first four and 7 << 28 from the last, together
  // 0x7FFFFFFF. That is a legal length with nothing behind it, so it has to be compared with the
  // remaining bytes before memory is set aside.
  add("string length past the end",
      Craft().Header().R(RecordType::BinaryObjectString).I32(3).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07),
      "ends early");
  add("string length of six bytes",
      Craft().Header().R(RecordType::BinaryObjectString).I32(3).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(1),
      "too large");
  // A count of 2147483647 names cannot fit in the bytes that are left. It must be refused before
  // it is used to size anything.
  add("member count past the end",
      Craft()
          .Header()
          .Library()
          .R(RecordType::ClassWithMembersAndTypes)
          .I32(1)
          .Str("Hollowfen.PlayerData")
          .I32(0x7FFFFFFF),
      "impossible member count");
  add("negative member count",
      Craft().Header().Library().R(RecordType::ClassWithMembersAndTypes).I32(1).Str("Hollowfen.PlayerData").I32(-1),
      "impossible member count");
  // Here the length is not refused outright. The reader takes the one null and then meets the end
  // of the file, so its memory must grow with the elements read and not with the announced length.
  add("array length past the end", Craft().Header().R(RecordType::ArraySingleObject).I32(3).I32(0x7FFFFFFF).Null(),
      "ends early");
  add("negative array length", Craft().Header().R(RecordType::ArraySingleObject).I32(3).I32(-5),
      "negative array length");
  // The run claims 2147483647 nulls for five places, so the count has to be checked against the
  // places left before any are filled.
  add("nulls past the array",
      Craft().Header().R(RecordType::ArraySingleObject).I32(3).I32(5).R(RecordType::ObjectNullMultiple).I32(0x7FFFFFFF),
      "past the end of the array");
  add("empty run of nulls",
      Craft().Header().R(RecordType::ArraySingleObject).I32(3).I32(5).R(RecordType::ObjectNullMultiple).I32(0),
      "empty run");
  add("nulls outside an array", Player({{"current_scene", B::Object}}).R(RecordType::ObjectNullMultiple256).U8(2),
      "unexpected record type 13");
  add("rectangular array", Craft().Header().R(RecordType::BinaryArray).I32(3).U8(2).I32(2).I32(1).I32(1).U8(2).End(),
      "one-dimensional");
  add("primitive array", Craft().Header().R(RecordType::ArraySinglePrimitive).I32(3).I32(1).U8(8).I32(0).End(),
      "unexpected record type 15");
  add("unknown primitive", Player({{"day", B::Primitive, static_cast<P>(4)}}), "unknown primitive type 4");
  add("unknown member type",
      Craft()
          .Header()
          .Library()
          .R(RecordType::ClassWithMembersAndTypes)
          .I32(1)
          .Str("Hollowfen.PlayerData")
          .I32(1)
          .Str("day")
          .U8(9),
      "unknown member type 9");
  add("data after the end", Player({}).End().U8(0), "after the end");
  // This record form lists member names without types, so the reader has to take the types from
  // the class it knows. A name that class lacks gives no clue how many bytes to read next.
  add("untyped record with a member the class lacks",
      Craft()
          .Header()
          .Library()
          .R(RecordType::ClassWithMembers)
          .I32(1)
          .Str("Hollowfen.PlayerData")
          .I32(1)
          .Str("bogus")
          .I32(2)
          .I32(0)
          .End(),
      "unknown member");

  // Two 32-bit halves supply the eight bytes of the Int64, so the record itself is complete and
  // only the declared type is at fault.
  add("member of the wrong type", Player({{"day", B::Primitive, P::Int64}}).I32(1).I32(0).End(),
      "day has the wrong type");
  add("string where a number belongs", Player({{"day", B::Object}}).String(5, "1").End(), "day has the wrong type");
  add("number where a string belongs",
      Player({{"filename", B::Object}}).R(RecordType::MemberPrimitiveTyped).U8(8).I32(1).End(),
      "value where an object belongs");
  add("reference to nothing", Player({{"filename", B::String}}).Ref(99).End(), "missing object 99");
  add("reference to object 0", Player({{"filename", B::String}}).Ref(0).End(), "object 0");
  // The low 62 bits hold the ticks and the top two the kind. These halves make 0x3FFFFFFFFFFFFFFF,
  // or 4611686018427387903 ticks, while .NET's last date lies at 3155378975999999999.
  add("date past the last day", Player({{"last_save", B::Primitive, P::DateTime}}).I32(-1).I32(0x3FFFFFFF).End(),
      "last representable date");

  // Cycles and sharing: every reference is checked against the class it must name.
  add("map that is the record itself", Player({{"inventory", B::SystemClass, P::Int32, kDictSlots}}).Ref(1).End(),
      "inventory holds an object of the wrong class");
  {
    Craft c = Player({{"inventory", B::SystemClass, P::Int32, kDictSlots}});
    c.Ref(10);
    Dict(c, 10, kDictSlots, kCmpInt, 1, 11, 3, 10);  // its pairs are itself
    c.Class(11, kCmpInt, {}, true).End();
    add("map whose pairs are the map", c, "not an array");
  }
  add("pair array holding itself",
      SlotsWithPairs(3, [](Craft& c) { c.R(RecordType::ArraySingleObject).I32(12).I32(1).Ref(12); }),
      "pair holds an object of the wrong class");
  {
    Craft c = Player({{"inventory", B::SystemClass, P::Int32, kDictSlots},
                      {"equipped_items", B::SystemClass, P::Int32, kDictSlots}});
    // Two slots may share an item, but two fields may not share a map. Array 12 is never written,
    // yet the reason expected is the sharing and not a missing object.
    c.Ref(10).Ref(10);
    Dict(c, 10, kDictSlots, kCmpInt, 1, 11, 0, 12);
    c.Class(11, kCmpInt, {}, true).End();
    add("one map in two fields", c, "shares its dictionary");
  }
  {
    // A box whose items are the map of boxes that holds it.
    Craft c = Player({{"stored_items", B::SystemClass, P::Int32, kDictStored}});
    c.Ref(10);
    Dict(c, 10, kDictStored, kCmpString, 1, 11, 3, 12);
    c.Class(11, kCmpString, {}, true);
    c.R(RecordType::ArraySingleObject).I32(12).I32(1);
    c.Class(-13, kPairStored, {{"key", B::String}, {"value", B::Object}}, true).String(14, "box").Ref(15);
    // The box points back to map 10, closing a circle. It is the class check that breaks it: items
    // must be a map from integers to items, and map 10 goes from strings to boxes.
    c.Class(15, "Hollowfen.StoredItemData", {{"items", B::Object}}).Ref(10).End();
    add("box holding its own map", c, "items holds an object of the wrong class");
  }

  // Dictionaries.
  add("absurd bucket count",
      SlotsWithPairs(0x40000000, [](Craft& c) { c.R(RecordType::ArraySingleObject).I32(12).I32(0); }), "buckets");
  add("negative bucket count", SlotsWithPairs(-1, [](Craft& c) { c.R(RecordType::ArraySingleObject).I32(12).I32(0); }),
      "buckets");
  add("buckets without pairs", SlotsWithPairs(3, [](Craft&) {}), "missing object 12");
  add("duplicate key",
      SlotsWithPairs(3,
                     [](Craft& c) {
                       c.R(RecordType::ArraySingleObject).I32(12).I32(2);
                       c.Class(-13, kPairSlots, {{"key", B::Primitive}, {"value", B::Object}}, true).I32(4).Null();
                       c.WithId(-14, -13).I32(4).Null();
                     }),
      "holds a key twice");
  // A null pair stands for a default one with key 0, so a run of two gives key 0 twice.
  add("two default pairs",
      SlotsWithPairs(3,
                     [](Craft& c) {
                       c.R(RecordType::ArraySingleObject).I32(12).I32(2).R(RecordType::ObjectNullMultiple256).U8(2);
                     }),
      "holds a key twice");
  add("pair of the wrong map",
      SlotsWithPairs(
          3,
          [](Craft& c) {
            c.R(RecordType::ArraySingleObject).I32(12).I32(1);
            c.Class(-13, kPairStrInt, {{"key", B::String}, {"value", B::Primitive}}, true).String(14, "k").I32(4);
          }),
      "wrong class");
  add("pair without a key",
      SlotsWithPairs(3,
                     [](Craft& c) {
                       c.R(RecordType::ArraySingleObject).I32(12).I32(1);
                       c.Class(-13, kPairSlots, {{"value", B::Object}}, true).Null();
                     }),
      "pair without a key");
  {
    Craft c = Player({{"unique_ids", B::SystemClass, P::Int32, kDictStrInt}});
    c.Ref(10);
    Dict(c, 10, kDictStrInt, kCmpString, 1, 11, 3, 12);
    c.Class(11, kCmpString, {}, true);
    c.R(RecordType::ArraySingleObject).I32(12).I32(1);
    c.Class(-13, kPairStrInt, {{"key", B::String}, {"value", B::Primitive}}, true).Null().I32(4).End();
    add("null string key", c, "null key");
  }
  {
    Craft c = Player({{"inventory", B::SystemClass, P::Int32, kDictSlots}});
    c.Ref(10);
    Dict(c, 10, kDictSlots, kCmpString, 1, 11, 0, 12);  // a string comparer on int keys
    c.Class(11, kCmpString, {}, true).End();
    add("comparer of another key type", c, "wrong class");
  }
  {
    Craft c = Player({{"inventory", B::SystemClass, P::Int32, kDictSlots}});
    c.Ref(10);
    // The layout is written by hand because Dict() always includes a comparer. The two values are
    // version 1 and bucket count 0.
    c.Class(10, kDictSlots, {{"Version", B::Primitive}, {"HashSize", B::Primitive}}, true).I32(1).I32(0).End();
    add("dictionary without comparer", c, "without Comparer");
  }
  return bad;
}

TEST(NrbfCrafted, BadFilesFailWithTheirReason) {
  for (const Bad& b : BadFiles()) {
    SCOPED_TRACE(b.name);
    const std::string error = ErrorOf(b.file.b);
    EXPECT_NE(error.find(b.error), std::string::npos) << "error was: " << error;
  }
}

TEST(NrbfCrafted, DeepNestingFails) {
  // Arrays inside arrays, a hundred thousand deep: no stack is that deep.
  Craft c;
  c.Header();
  // Each array has length 1 and its only element is the next array, with ids from 2 to 100001. A
  // level costs nine bytes, so under a megabyte of input is enough, and the reader must count
  // depth itself before its recursion uses up the stack.
  for (int i = 0; i < 100000; ++i) c.R(RecordType::ArraySingleObject).I32(i + 2).I32(1);
  c.Null();
  EXPECT_NE(ErrorOf(c.b).find("nested too deep"), std::string::npos);
}

TEST(NrbfCrafted, RepeatedStringReferencesHaveALimit) {
  // A megabyte string that thousands of items refer to would take gigabytes.
  Craft c = Player({{"filename", B::String}, {"inventory", B::SystemClass, P::Int32, kDictSlots}});
  // The string has 1048576 bytes and 4000 items refer to it, which makes about 4 GB if each item
  // gets a copy. The file itself stays near 1.2 MB, so a limit based on file size alone would not
  // notice.
  c.String(5, std::string(1 << 20, 'x')).Ref(20);
  Dict(c, 20, kDictSlots, kCmpInt, 1, 21, 3, 22);
  c.Class(21, kCmpInt, {}, true);
  const int kItems = 4000;
  c.R(RecordType::ArraySingleObject).I32(22).I32(kItems);
  c.Class(-23, kPairSlots, {{"key", B::Primitive}, {"value", B::Object}}, true).I32(0).Ref(1000);
  // Pair ids run downwards from -23 and item ids upwards from 1000, so they meet neither each
  // other nor the small ids used above. Each further pair costs 18 bytes and each further item 14.
  for (int i = 1; i < kItems; ++i) c.WithId(-23 - i, -23).I32(i).Ref(1000 + i);
  c.Class(1000, "Hollowfen.InventoryItemData", {{"item_id", B::String}}).Ref(5);
  for (int i = 1; i < kItems; ++i) c.WithId(1000 + i, 1000).Ref(5);
  c.End();
  EXPECT_NE(ErrorOf(c.b).find("strings referenced too often"), std::string::npos);
}

}  // namespace
}  // namespace hollowfen
