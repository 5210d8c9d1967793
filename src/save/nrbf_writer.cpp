/*
 * Encodes a PlayerData in the .NET binary serialization format. Schema first prepares the
 * description bytes of each class for one library name; Writer then emits the header, the library
 * record and the player, queues the objects that members refer to, and drains that queue, which
 * grows as it is worked through. Lookup, String and ValueId draw object ids from one counter, so
 * the order of the calls decides the numbers in the file, and moving a write changes them. A
 * Writer is good for one Write, because its ids, strings and queue are not reset.
 */
#include "save/nrbf_writer.h"

#include <bit>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

namespace hollowfen {

namespace {

using namespace nrbf;

// ---------------------------------------------------------------- class layouts

// A type as generic arguments name it.
struct TypeRef {
  // The bare type name; Aqn adds the library when the type stands in a generic argument.
  const char* name;
  // Picks the library in Aqn: the core library when true, the one the caller named when false.
  bool system;
  BinaryType binary = BinaryType::Class;  // how a member of this type is declared
  // Counts only when binary is Primitive.
  PrimitiveType primitive = PrimitiveType::Int32;
};

constexpr TypeRef kString{"System.String", true, BinaryType::String};
constexpr TypeRef kInt32{"System.Int32", true, BinaryType::Primitive, PrimitiveType::Int32};
constexpr TypeRef kSingle{"System.Single", true, BinaryType::Primitive, PrimitiveType::Single};
constexpr TypeRef kBoolean{"System.Boolean", true, BinaryType::Primitive, PrimitiveType::Boolean};
// Enums keep the default declaration as a class, because an enum value is written as a class
// record with the single member value__.
constexpr TypeRef kAttributeType{"Hollowfen.AttributeType", false};
constexpr TypeRef kBonusType{"Hollowfen.BonusType", false};
constexpr TypeRef kTimedBonus{"Hollowfen.TimedBonusData", false};
constexpr TypeRef kInventoryItem{"Hollowfen.InventoryItemData", false};
constexpr TypeRef kDroppedItem{"Hollowfen.DroppedItemData", false};
constexpr TypeRef kBuilt{"Hollowfen.BuiltConstructionData", false};
constexpr TypeRef kSowed{"Hollowfen.SowedPlantData", false};
constexpr TypeRef kTrained{"Hollowfen.TrainedCharacterData", false};
constexpr TypeRef kStored{"Hollowfen.StoredItemData", false};
// Plain names are enough for these two, as they appear only as records and member classes, not as
// generic arguments.
constexpr const char* kVector3 = "Hollowfen.Vector3Data";
constexpr const char* kQuaternion = "Hollowfen.QuaternionData";

// A member as a class record declares it. MakeLayout reads primitive only for Primitive members,
// and class_name only for Class and SystemClass ones.
struct Member {
  std::string name;
  BinaryType type;
  PrimitiveType primitive = PrimitiveType::Int32;
  std::string class_name;
};

// The empty braces set primitive to 0, which is no listed code; it does not reach the file,
// because MakeLayout writes that field for Primitive members alone.
Member Str(std::string name) { return {std::move(name), BinaryType::String, {}, {}}; }
Member Prim(std::string name, PrimitiveType p) { return {std::move(name), BinaryType::Primitive, p, {}}; }
Member Cls(std::string name, std::string cls) { return {std::move(name), BinaryType::Class, {}, std::move(cls)}; }
Member Sys(std::string name, std::string cls) { return {std::move(name), BinaryType::SystemClass, {}, std::move(cls)}; }
// Declares a pair's key or value from its type argument: Int32 becomes a primitive member, String
// a string member, and the game's own types a class member.
Member Of(std::string name, const TypeRef& t) {
  if (t.binary == BinaryType::Primitive) return Prim(std::move(name), t.primitive);
  if (t.binary == BinaryType::String) return Str(std::move(name));
  return Cls(std::move(name), t.name);
}

void PutI32(std::vector<uint8_t>& out, int32_t v) {
  // Shifting the unsigned value gives low byte first on any host: 258 becomes 02 01 00 00 and -1
  // becomes FF FF FF FF.
  const auto u = static_cast<uint32_t>(v);
  const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  out.insert(out.end(), b, b + 4);
}

// Length-prefixed string: the byte count in 7-bit groups, low group first.
void PutStr(std::vector<uint8_t>& out, std::string_view s) {
  // A length of 300 is 0x12C: the first byte is its low seven bits with the high bit set, 0xAC,
  // then 300 >> 7 leaves 2, written as 0x02. An empty string is a single zero byte.
  auto n = static_cast<uint32_t>(s.size());
  while (n >= 0x80) {
    out.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<uint8_t>(n));
  out.insert(out.end(), s.begin(), s.end());
}

// One class record as written after its object id. Layouts that share a name
// (a dictionary with and without its pair array) share a family: the runtime
// reuses only the first record written under a name, and only for objects whose
// members match it.
struct Layout {
  // Index into the Writer's families_, where the first record written for the family is kept.
  int family = 0;
  bool system = false;
  std::string name;
  // The bytes after the object id, the same for each full record of this layout, so they are built
  // once and copied.
  std::vector<uint8_t> tail;
};

constexpr int32_t kLibraryId = 2;  // the root takes id 1, its library the next one

// Builds the tail in the order the format wants: name, member count, all names, all type codes,
// then extra type information, and last the library id. For Vector3Data that is the name, 3, x, y,
// z, three codes 0 for Primitive, three codes 11 for Single, and library id 2.
Layout MakeLayout(int family, std::string_view name, bool system, const std::vector<Member>& members) {
  Layout l{family, system, std::string(name), {}};
  PutStr(l.tail, name);
  PutI32(l.tail, static_cast<int32_t>(members.size()));
  for (const Member& m : members) PutStr(l.tail, m.name);
  for (const Member& m : members) l.tail.push_back(static_cast<uint8_t>(m.type));
  // Only some members add something here: a primitive its type code, a system class its name, a
  // game class its name and library id. Strings add nothing, so this list can be shorter than the
  // member list.
  for (const Member& m : members) {
    switch (m.type) {
      case BinaryType::Primitive: l.tail.push_back(static_cast<uint8_t>(m.primitive)); break;
      case BinaryType::SystemClass: PutStr(l.tail, m.class_name); break;
      case BinaryType::Class:
        PutStr(l.tail, m.class_name);
        PutI32(l.tail, kLibraryId);
        break;
      default: break;
    }
  }
  // Has to agree with Object, which picks the record type by the same flag: the system form
  // carries no library id, and a stray one would shift all that follows.
  if (!system) PutI32(l.tail, kLibraryId);
  return l;
}

// The layouts one dictionary type needs. WriteMap chooses between empty and full, and WritePairs
// uses pair and array_type.
struct MapLayout {
  Layout empty;  // never held an entry: no pair array
  Layout full;
  Layout pair;
  std::vector<uint8_t> array_type;  // element type of the pair array
  // Points at a comparer layout inside the same Schema; its address also serves as the identity of
  // the comparer object.
  const Layout* comparer = nullptr;
};

// Every class a save file holds, named for one library.
struct Schema {
  std::string library;
  // Next free family number. When the constructor is done it is the number of families, which
  // sizes the Writer's table.
  int families = 0;

  Layout player, vector3, quaternion, inventory_item, dropped, built, sowed, trained, stored, bonus;
  Layout attribute_type, bonus_type;
  Layout cmp_string, cmp_int, cmp_attribute, cmp_bonus;
  MapLayout attributes, string_int, string_bool, bonuses, slots, dropped_map, built_map, sowed_map, trained_map,
      stored_map;

  // The type's name, a comma and its library, the form in which the runtime writes a generic
  // argument.
  std::string Aqn(const TypeRef& t) const { return std::string(t.name) + ", " + (t.system ? kCoreLibrary : library); }

  std::string Generic(std::string_view base, const TypeRef& a) const {
    return std::string(base) + "[[" + Aqn(a) + "]]";
  }
  // Each argument gets its own brackets inside an outer pair, as in Dictionary`2[[key type,
  // library],[value type, library]].
  std::string Generic(std::string_view base, const TypeRef& a, const TypeRef& b) const {
    return std::string(base) + "[[" + Aqn(a) + "],[" + Aqn(b) + "]]";
  }

  // A comparer has no members, so its layout is just the name and a count of 0. The key's library
  // is part of the generic name.
  Layout Comparer(std::string_view base, const TypeRef& key) {
    return MakeLayout(families++, Generic(base, key), true, {});
  }

  // Copies cmp.name into the member list and keeps the address of cmp, so the comparer must
  // already be filled in and must be a member of this Schema, not a temporary.
  MapLayout Map(const TypeRef& key, const TypeRef& value, const Layout& cmp) {
    const std::string dict = Generic("System.Collections.Generic.Dictionary`2", key, value);
    const std::string pair = Generic("System.Collections.Generic.KeyValuePair`2", key, value);
    const int dict_family = families++;
    MapLayout m;
    // The runtime declares the comparer member as the comparer's own class.
    std::vector<Member> members = {Prim("Version", PrimitiveType::Int32), Sys("Comparer", cmp.name),
                                   Prim("HashSize", PrimitiveType::Int32)};
    // Both dictionary layouts get the same family number, since they share a name; the pair type
    // takes a number of its own.
    m.empty = MakeLayout(dict_family, dict, true, members);
    // Added only after the empty layout is made, so the full one differs by just this last member.
    members.push_back(Sys("KeyValuePairs", pair + "[]"));
    m.full = MakeLayout(dict_family, dict, true, members);
    m.pair = MakeLayout(families++, pair, true, {Of("key", key), Of("value", value)});
    // The pair is a system type, so its code is followed by the name alone, with no library id.
    m.array_type.push_back(static_cast<uint8_t>(BinaryType::SystemClass));
    PutStr(m.array_type, pair);
    m.comparer = &cmp;
    return m;
  }

  // Shorthand for the game's own classes, which take a new family and end with the library id.
  Layout Record(std::string_view name, const std::vector<Member>& members) {
    return MakeLayout(families++, name, false, members);
  }

  Schema(const Schema&) = delete;  // map layouts point at the comparer layouts
  Schema& operator=(const Schema&) = delete;

  // The library is set before the body runs because Aqn puts it into the generic names. Within the
  // body, comparers must come before the maps that copy their names.
  explicit Schema(std::string_view lib) : library(lib) {
    const auto single = PrimitiveType::Single;
    const auto int32 = PrimitiveType::Int32;
    // Values are written later with no names beside them, so the members listed here must match,
    // in order and type, what the method for that class writes. The same holds for the records
    // below.
    vector3 = Record(kVector3, {Prim("x", single), Prim("y", single), Prim("z", single)});
    quaternion = Record(kQuaternion, {Prim("x", single), Prim("y", single), Prim("z", single), Prim("w", single)});
    attribute_type = Record("Hollowfen.AttributeType", {Prim("value__", int32)});
    bonus_type = Record("Hollowfen.BonusType", {Prim("value__", int32)});
    inventory_item =
        Record("Hollowfen.InventoryItemData", {Str("item_id"), Prim("quantity", int32), Prim("durability", single)});
    dropped = Record("Hollowfen.DroppedItemData", {Str("uid"), Str("item_id"), Str("scene"), Cls("pos", kVector3),
                                                   Prim("quantity", int32), Prim("durability", single)});
    built = Record("Hollowfen.BuiltConstructionData",
                   {Str("uid"), Str("construction_id"), Str("scene"), Cls("pos", kVector3), Cls("rot", kQuaternion),
                    Prim("durability", single)});
    sowed = Record("Hollowfen.SowedPlantData", {Str("uid"), Str("plant_id"), Str("scene"), Cls("pos", kVector3),
                                                Cls("rot", kQuaternion), Prim("growth_stage", int32)});
    trained = Record("Hollowfen.TrainedCharacterData",
                     {Str("uid"), Str("character_id"), Str("scene"), Cls("pos", kVector3), Cls("rot", kQuaternion)});
    bonus = Record("Hollowfen.TimedBonusData",
                   {Cls("bonus", kBonusType.name), Prim("time", single), Prim("value", single)});

    // Int and string keys use the generic comparer, enum keys the enum one. One layout serves all
    // maps with the same key type, which makes them share one comparer object in the file.
    cmp_string = Comparer("System.Collections.Generic.GenericEqualityComparer`1", kString);
    cmp_int = Comparer("System.Collections.Generic.GenericEqualityComparer`1", kInt32);
    cmp_attribute = Comparer("System.Collections.Generic.EnumEqualityComparer`1", kAttributeType);
    cmp_bonus = Comparer("System.Collections.Generic.EnumEqualityComparer`1", kBonusType);

    // One layout for each pair of key and value types, not for each field: string_int serves
    // unique_ids and removed_objects, and slots serves inventory, equipped_items and the items of
    // a stored record.
    attributes = Map(kAttributeType, kSingle, cmp_attribute);
    string_int = Map(kString, kInt32, cmp_string);
    string_bool = Map(kString, kBoolean, cmp_string);
    bonuses = Map(kBonusType, kTimedBonus, cmp_bonus);
    slots = Map(kInt32, kInventoryItem, cmp_int);
    dropped_map = Map(kString, kDroppedItem, cmp_string);
    built_map = Map(kString, kBuilt, cmp_string);
    sowed_map = Map(kString, kSowed, cmp_string);
    trained_map = Map(kString, kTrained, cmp_string);
    stored_map = Map(kString, kStored, cmp_string);
    // The class name must be the one Map gives the slots layout, because WriteFields writes that
    // dictionary here.
    stored = Record("Hollowfen.StoredItemData",
                    {Sys("items", Generic("System.Collections.Generic.Dictionary`2", kInt32, kInventoryItem))});

    // Builds the same text as Map does for the dictionary's own record, so that a member's
    // declared class and the object it refers to agree.
    auto dict = [&](const TypeRef& k, const TypeRef& v) {
      return Generic("System.Collections.Generic.Dictionary`2", k, v);
    };
    // WritePlayer emits its values in exactly this order, so a member added here needs its write
    // at the same place there.
    player = Record("Hollowfen.PlayerData", {Str("filename"),
                                             Str("version"),
                                             Prim("last_save", PrimitiveType::DateTime),
                                             Prim("world_seed", int32),
                                             Str("current_scene"),
                                             Prim("current_entry_index", int32),
                                             Cls("current_pos", kVector3),
                                             Prim("day", int32),
                                             Prim("day_time", single),
                                             Prim("xp", int32),
                                             Prim("master_volume", single),
                                             Prim("music_volume", single),
                                             Prim("sfx_volume", single),
                                             Sys("attributes", dict(kAttributeType, kSingle)),
                                             Sys("unique_ids", dict(kString, kInt32)),
                                             Sys("unlocked_ids", dict(kString, kBoolean)),
                                             Sys("timed_bonus_effects", dict(kBonusType, kTimedBonus)),
                                             Sys("inventory", dict(kInt32, kInventoryItem)),
                                             Sys("equipped_items", dict(kInt32, kInventoryItem)),
                                             Sys("removed_objects", dict(kString, kInt32)),
                                             Sys("dropped_items", dict(kString, kDroppedItem)),
                                             Sys("built_constructions", dict(kString, kBuilt)),
                                             Sys("sowed_plants", dict(kString, kSowed)),
                                             Sys("trained_characters", dict(kString, kTrained)),
                                             Sys("stored_items", dict(kString, kStored))});
  }
};

// ---------------------------------------------------------------- the writer

// Object ids follow the runtime's counter: every object looked up takes the next
// number, even one already known, unless it is the very object looked up last;
// value types take the next number negated and are never looked up.
class Writer {
 public:
  // The table is sized from the finished schema, which works because schema_ is declared before
  // families_.
  explicit Writer(std::string_view library) : schema_(library), families_(schema_.families) {}

  std::vector<uint8_t> Write(const PlayerData& p) {
    out_.reserve(64 * 1024);
    const int32_t root = Lookup({&p, kObject}).first;
    // The library has no object of its own in memory, so the address of this static stands in as
    // its key.
    static const char library_tag = 0;
    const int32_t library = Lookup({&library_tag, kLibrary}).first;
    // The layouts were made for these two ids.
    if (root != 1 || library != kLibraryId) throw NrbfError("object ids out of step");

    // The header holds the root's id, a header id of -1, and the format version as major 1 and
    // minor 0.
    U8(RecordType::SerializationHeader);
    I32(root);
    I32(-1);
    I32(1);
    I32(0);
    U8(RecordType::BinaryLibrary);
    I32(library);
    Text(schema_.library);

    // Written directly and not queued: its id was taken above, and as the root it comes first.
    WritePlayer(p);
    // A job may push more jobs and so move the vector's storage, hence the index and the copied
    // job instead of iterators. The loop ends once the jobs stop adding objects not met before.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      const Pending job = pending_[i];
      (this->*job.fn)(job.object, job.layout, job.id);
    }
    U8(RecordType::MessageEnd);
    // The explicit move is needed because a member is not moved on return by itself; it leaves
    // out_ to be reset before any further use.
    return std::move(out_);
  }

 private:
  // Part of the key because one address can stand for several objects: a map and its pair array
  // share the map's address, and a member can share the address of the record around it.
  enum Kind : uint8_t { kObject, kMap, kPairs, kComparer, kLibrary, kString };
  struct Key {
    const void* p = nullptr;
    Kind kind = kObject;
    bool operator==(const Key&) const = default;
  };
  // Mixes the kind into the hash so that a map and its pair array, with equal addresses, usually
  // land apart.
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.p) ^ (static_cast<std::size_t>(k.kind) * 0x9e3779b97f4a7c15ULL);
    }
  };
  // A queued object with its types erased. fn knows what object and layout really point at, so the
  // three must be set together, and both targets must stay in place until the queue is drained.
  struct Pending {
    void (Writer::*fn)(const void*, const void*, int32_t);
    const void* object;
    const void* layout;
    int32_t id;
  };
  // The first full record written for a family and the id it was written under. A null layout
  // means none has been written yet.
  struct ClassRef {
    const Layout* layout = nullptr;
    int32_t id = 0;
  };

  // ---- bytes
  void U8(uint8_t v) { out_.push_back(v); }
  void U8(RecordType t) { out_.push_back(static_cast<uint8_t>(t)); }
  void I32(int32_t v) { PutI32(out_, v); }
  void I64(int64_t v) {
    // The low half goes first, in keeping with the byte order in PutI32.
    I32(static_cast<int32_t>(static_cast<uint64_t>(v)));
    I32(static_cast<int32_t>(static_cast<uint64_t>(v) >> 32));
  }
  void F32(float f) { I32(std::bit_cast<int32_t>(f)); }
  void Text(std::string_view s) { PutStr(out_, s); }
  void Raw(const std::vector<uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }

  // ---- ids
  std::pair<int32_t, bool> Lookup(Key k) {
    // Returns the id and whether it is new. With next_ at 7, looking up an object known as 3
    // returns 3 and moves next_ to 8; asking for it again at once leaves 8. The next new object
    // becomes 8, and no object has the id 7.
    if (k == prev_) return {prev_id_, false};
    auto [it, fresh] = ids_.try_emplace(k, next_);
    ++next_;
    prev_ = k;
    prev_id_ = it->second;
    return {it->second, fresh};
  }
  // With next_ at 9 this gives -9 and leaves next_ at 10. It does not touch prev_, so a value type
  // between two lookups of one object does not break their repetition.
  int32_t ValueId() { return -(next_++); }

  // Full class record the first time a name is written, its id after.
  void Object(const Layout& l, int32_t id) {
    ClassRef& c = families_[l.family];
    // Layouts are compared by address. If an empty dictionary came first in its family, a later
    // full one finds another layout here and is written out in full each time, while further empty
    // ones use the short form.
    if (c.layout == &l) {
      U8(RecordType::ClassWithId);
      I32(id);
      I32(c.id);
      return;
    }
    // Only the first record is remembered; a second layout of the family does not replace it.
    if (c.layout == nullptr) c = {&l, id};
    U8(l.system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
    I32(id);
    Raw(l.tail);
  }

  // Equal strings are one object: written once, referenced after.
  void String(const std::string& s) {
    // Looked up by content, so two std::string objects with equal text are one entry. The map
    // keeps a view into the player's data, not a copy, so that text must not change during the
    // write.
    auto [it, fresh] = strings_.try_emplace(std::string_view(s), next_);
    // Map nodes keep their address when the table grows, so the entry's address can identify the
    // string.
    const Key k{&*it, kString};
    // The counter rule of Lookup, applied to strings. With next_ at 5, writing a, a, b, a makes a
    // object 5, refers to 5 without a step, makes b object 6, then refers to 5 and moves next_ to
    // 8.
    if (fresh || !(k == prev_)) {
      ++next_;
      prev_ = k;
      prev_id_ = it->second;
    }
    if (fresh) {
      // A new string is written in place, unlike records and maps, which leave a reference and go
      // to the queue.
      U8(RecordType::BinaryObjectString);
      I32(it->second);
      Text(s);
      return;
    }
    U8(RecordType::MemberReference);
    I32(it->second);
  }

  void Date(const DateTime& d) {
    const uint64_t ticks = static_cast<uint64_t>(d.ticks) & 0x3FFFFFFFFFFFFFFFULL;
    // The inverse of the reader's split: ticks in the low 62 bits, kind in the top two. Kind 1,
    // for example, sets bit 62.
    I64(static_cast<int64_t>(ticks | (static_cast<uint64_t>(d.kind & 3) << 62)));
  }
  void Vector3(const Vector3Data& v) {
    // Value types sit inside the record that holds them and take a fresh negative id each time,
    // even when their contents are equal.
    Object(schema_.vector3, ValueId());
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  void Quaternion(const QuaternionData& q) {
    Object(schema_.quaternion, ValueId());
    F32(q.x);
    F32(q.y);
    F32(q.z);
    F32(q.w);
  }
  void Enum(const Layout& l, int32_t v) {
    Object(l, ValueId());
    I32(v);
  }

  // A member that refers to an object: written later, in the order first met.
  void Reference(Key k, void (Writer::*fn)(const void*, const void*, int32_t), const void* layout) {
    // Only a new object is queued, so it is written once however many members refer to it. For a
    // known one, fn and layout are ignored.
    auto [id, fresh] = Lookup(k);
    if (fresh) pending_.push_back({fn, k.p, layout, id});
    U8(RecordType::MemberReference);
    I32(id);
  }

  // Keyed by the record's address, so one record held by two maps becomes one object, which the
  // reader turns back into one shared record. A null record takes no id.
  template <typename T> void Record(const std::shared_ptr<T>& r) {
    if (!r) return U8(RecordType::ObjectNull);
    Reference({r.get(), kObject}, &Writer::WriteRecord<T>, nullptr);
  }

  // A missing map is written as null, which the reader treats like an absent member.
  template <typename M> void MapRef(const M* m, const MapLayout& l) {
    if (m == nullptr) return U8(RecordType::ObjectNull);
    Reference({m, kMap}, &Writer::WriteMap<M>, &l);
  }

  // ---- pair members
  void Key_(const std::string& k) { String(k); }
  void Key_(int32_t k) { I32(k); }
  void Key_(AttributeType k) { Enum(schema_.attribute_type, static_cast<int32_t>(k)); }
  void Key_(BonusType k) { Enum(schema_.bonus_type, static_cast<int32_t>(k)); }
  void Value(float v) { F32(v); }
  void Value(int32_t v) { I32(v); }
  // A Boolean takes one byte, where the other primitives used in pairs take four.
  void Value(bool v) { U8(v ? 1 : 0); }
  template <typename T> void Value(const std::shared_ptr<T>& r) { Record(r); }

  // ---- queued objects
  template <typename M> void WriteMap(const void* object, const void* layout, int32_t id) {
    const auto& m = *static_cast<const M*>(object);
    const auto& l = *static_cast<const MapLayout*>(layout);
    // Capacity decides, not size: a map with capacity but no entries is still written with the
    // full layout and an array of length 0.
    const bool held = m.capacity() > 0;
    Object(held ? l.full : l.empty, id);
    I32(m.version());
    // Keyed by the comparer layout's address, so the first map with this key type queues the
    // comparer and later ones only refer to it. Its place between version and capacity follows the
    // member order in Schema::Map.
    Reference({l.comparer, kComparer}, &Writer::WriteComparer, l.comparer);
    // The reader takes this number as HashSize and reserves by it; 0 goes with the layout that has
    // no pairs.
    I32(m.capacity());
    if (held) Reference({&m, kPairs}, &Writer::WritePairs<M>, &l);
  }

  // A comparer has no member values, so the class record is the whole object.
  void WriteComparer(const void*, const void* layout, int32_t id) { Object(*static_cast<const Layout*>(layout), id); }

  template <typename M> void WritePairs(const void* object, const void* layout, int32_t id) {
    const auto& m = *static_cast<const M*>(object);
    const auto& l = *static_cast<const MapLayout*>(layout);
    // An array record holds its id, the array kind, the number of dimensions (1), the length, the
    // element type, and then the elements.
    U8(RecordType::BinaryArray);
    I32(id);
    U8(static_cast<uint8_t>(BinaryArrayType::Single));
    I32(1);
    I32(static_cast<int32_t>(m.size()));
    Raw(l.array_type);
    m.for_each([&](const auto& k, const auto& v) {
      // Pairs are value types written inside the array. The first of a type carries the full
      // description and later ones only name its id. The number of pairs visited must equal the
      // size written above.
      Object(l.pair, ValueId());
      Key_(k);
      Value(v);
    });
  }

  // Gives all record types the one signature that Pending can hold; the type of the cast then
  // picks the WriteFields overload.
  template <typename T> void WriteRecord(const void* object, const void*, int32_t id) {
    WriteFields(*static_cast<const T*>(object), id);
  }

  // Each WriteFields overload writes the class record and then the bare values in the order of its
  // Record line in Schema. A reader has only that order to tell the values apart.
  void WriteFields(const InventoryItemData& r, int32_t id) {
    Object(schema_.inventory_item, id);
    String(r.item_id);
    I32(r.quantity);
    F32(r.durability);
  }
  void WriteFields(const DroppedItemData& r, int32_t id) {
    Object(schema_.dropped, id);
    String(r.uid);
    String(r.item_id);
    String(r.scene);
    Vector3(r.pos);
    I32(r.quantity);
    F32(r.durability);
  }
  void WriteFields(const BuiltConstructionData& r, int32_t id) {
    Object(schema_.built, id);
    String(r.uid);
    String(r.construction_id);
    String(r.scene);
    Vector3(r.pos);
    Quaternion(r.rot);
    F32(r.durability);
  }
  void WriteFields(const SowedPlantData& r, int32_t id) {
    Object(schema_.sowed, id);
    String(r.uid);
    String(r.plant_id);
    String(r.scene);
    Vector3(r.pos);
    Quaternion(r.rot);
    I32(r.growth_stage);
  }
  void WriteFields(const TrainedCharacterData& r, int32_t id) {
    Object(schema_.trained, id);
    String(r.uid);
    String(r.character_id);
    String(r.scene);
    Vector3(r.pos);
    Quaternion(r.rot);
  }
  void WriteFields(const StoredItemData& r, int32_t id) {
    Object(schema_.stored, id);
    // The map is a direct member, so its address is never null and a reference is always written,
    // even for an empty map.
    MapRef(&r.items, schema_.slots);
  }
  void WriteFields(const TimedBonusData& r, int32_t id) {
    Object(schema_.bonus, id);
    Enum(schema_.bonus_type, static_cast<int32_t>(r.bonus));
    F32(r.time);
    F32(r.value);
  }

  void WritePlayer(const PlayerData& p) {
    // The literal 1 is the id Write has already checked for the root.
    Object(schema_.player, 1);
    String(p.filename);
    String(p.version);
    Date(p.last_save);
    I32(p.world_seed);
    String(p.current_scene);
    I32(p.current_entry_index);
    Vector3(p.current_pos);
    I32(p.day);
    F32(p.day_time);
    I32(p.xp);
    F32(p.master_volume);
    F32(p.music_volume);
    F32(p.sfx_volume);
    // These calls write only a null or a reference each; the dictionaries follow after the player,
    // in this order.
    MapRef(p.attributes.get(), schema_.attributes);
    MapRef(p.unique_ids.get(), schema_.string_int);
    MapRef(p.unlocked_ids.get(), schema_.string_bool);
    MapRef(p.timed_bonus_effects.get(), schema_.bonuses);
    MapRef(p.inventory.get(), schema_.slots);
    MapRef(p.equipped_items.get(), schema_.slots);
    MapRef(p.removed_objects.get(), schema_.string_int);
    MapRef(p.dropped_items.get(), schema_.dropped_map);
    MapRef(p.built_constructions.get(), schema_.built_map);
    MapRef(p.sowed_plants.get(), schema_.sowed_map);
    MapRef(p.trained_characters.get(), schema_.trained_map);
    MapRef(p.stored_items.get(), schema_.stored_map);
  }

  // Must stay ahead of families_, whose size comes from it. Queued jobs and families_ also hold
  // pointers to its layouts.
  Schema schema_;
  std::vector<ClassRef> families_;
  std::vector<uint8_t> out_;
  std::unordered_map<Key, int32_t, KeyHash> ids_;
  // The views point into the strings of the player being written, so they hold only as long as
  // that data is unchanged.
  std::unordered_map<std::string_view, int32_t> strings_;
  std::vector<Pending> pending_;
  // The object looked up last. The null pointer it starts with matches no real key, since null
  // records and maps return before any lookup.
  Key prev_{};
  int32_t prev_id_ = 0;
  // Starts at 1 so that the root, looked up first, gets id 1 and the library 2, as kLibraryId
  // expects.
  int32_t next_ = 1;
};

}  // namespace

// A new Writer for each call makes ids start at 1 again and drops the views into data on return.
std::vector<uint8_t> WritePlayerData(const PlayerData& data, std::string_view library) {
  return Writer(library).Write(data);
}

}  // namespace hollowfen
