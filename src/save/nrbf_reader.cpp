/*
 * Turns the bytes of a save into a PlayerData in two passes: a Parser lays out the file as flat
 * tables of classes, objects and values, and Builder then walks those tables from the root. Each
 * field goes through Get, which finds a schema slot's value wherever the file's class puts it, and
 * then through a typed reader that checks its kind or class. Records are shared by object index, a
 * dictionary may be used once, and string copies draw on one budget. A mismatch ends the whole
 * read through Fail, so the caller gets a complete record or none.
 */
#include "save/nrbf_reader.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "save/nrbf_graph.h"

namespace hollowfen {

namespace {

using namespace nrbf;
using namespace nrbf_detail;

// A dictionary's bucket count follows its largest size. No save holds millions
// of entries, and the .NET reader would allocate this many buckets.
constexpr int32_t kMaxHashSize = 1 << 24;

// ---------------------------------------------------------------- building

template <typename T> struct RecordTag;
// Ties each record type to the class tag that Shared<T> demands of the file's object. The primary
// template has no body, so using Shared with a type that has no line here fails to compile.
template <> struct RecordTag<InventoryItemData> { static constexpr Tag value = Tag::InventoryItem; };
template <> struct RecordTag<DroppedItemData> { static constexpr Tag value = Tag::DroppedItem; };
template <> struct RecordTag<BuiltConstructionData> { static constexpr Tag value = Tag::Built; };
template <> struct RecordTag<SowedPlantData> { static constexpr Tag value = Tag::Sowed; };
template <> struct RecordTag<TrainedCharacterData> { static constexpr Tag value = Tag::Trained; };
template <> struct RecordTag<StoredItemData> { static constexpr Tag value = Tag::Stored; };
template <> struct RecordTag<TimedBonusData> { static constexpr Tag value = Tag::TimedBonus; };

// Makes the record from the parsed graph. The classes form no cycle (a map
// holds records, records hold values and at most one map), so the builder's
// recursion is as deep as the class table, whatever the file says; a reference
// names an object, never another reference, so no chain is ever followed.
class Builder {
 public:
  // Both tables run parallel to the parser's object list. The budget is 1 MiB plus 64 bytes for
  // each byte of the file: a file of 10,000 bytes may yield 1,048,576 + 640,000 = 1,688,576 bytes
  // of text.
  explicit Builder(const Parser& p)
      : p_(p),
        built_(p.objects().size()),
        map_used_(p.objects().size(), false),
        string_budget_((std::size_t{1} << 20) + 64 * p.bytes().size()) {}

  std::unique_ptr<PlayerData> Root() {
    // Find gives an index into objects(), or a negative number when no object has that id.
    const int64_t root = p_.Find(p_.root());
    if (root < 0) Fail("root object " + std::to_string(p_.root()) + " is missing");
    const Object& o = p_.objects()[root];
    // The kind is tested first because only a class object has an info index worth following.
    if (o.kind != Object::kClass || Info(o).tag != Tag::PlayerData) Fail("root object is not a PlayerData");
    return Player(o);
  }

 private:
  // A class member's value, kAbsent when the file's class lacks it.
  struct Member {
    Value value;
    // Used in error messages only.
    const char* name;
  };

  const ClassInfo& Info(const Object& o) const { return p_.classes()[o.info]; }

  // Slots count in schema order, and c.slots turns a slot into the member's position in the file's
  // class, so the file may order its members differently. If slots[2] is 5, slot 2 is read from
  // values()[o.begin + 5]. A negative position means the class has no such member.
  Member Get(const Object& o, int slot) const {
    const ClassInfo& c = Info(o);
    const char* name = SchemaMembers(c.tag)[slot].data();
    const int32_t m = c.slots[slot];
    if (m < 0) return {Value{}, name};
    return {p_.values()[o.begin + m], name};
  }

  // The object a value names, or null for a null value. Absent counts as null.
  const Object* Resolve(const Value& v, const char* what) const {
    switch (v.kind) {
      case Value::kAbsent:
      case Value::kNull: return nullptr;
      case Value::kInline: return &p_.objects()[v.index];
      case Value::kReference: {
        // An inline value carries an index into objects() already; a reference carries an object
        // id, which has to be looked up.
        const int64_t index = p_.Find(static_cast<int32_t>(v.index));
        if (index < 0) Fail(std::string(what) + " refers to missing object " + std::to_string(int32_t(v.index)));
        return &p_.objects()[index];
      }
      // Primitives end here, and so does a run of nulls, which is why Map sorts runs out before it
      // calls ClassObject.
      default: Fail(std::string(what) + " holds a value where an object belongs");
    }
  }

  // Works only for pointers into objects(), such as Resolve returns.
  uint32_t IndexOf(const Object* o) const { return static_cast<uint32_t>(o - p_.objects().data()); }

  // Null passes through, and each caller decides what it means: Vector3 falls back to a default,
  // Enum refuses it, Map reports that there is no dictionary.
  const Object* ClassObject(const Member& m, Tag tag) const {
    const Object* o = Resolve(m.value, m.name);
    if (o != nullptr && (o->kind != Object::kClass || Info(*o).tag != tag))
      Fail(std::string(m.name) + " holds an object of the wrong class");
    return o;
  }

  // ---- primitives
  uint64_t Bits(const Member& m, PrimitiveType type) const {
    // An absent member reads as zero bits, hence 0, 0.0f or false. A present one must have exactly
    // the expected type; an Int64 is not narrowed to an Int32.
    if (m.value.kind == Value::kAbsent) return 0;
    if (m.value.kind != Value::kPrimitive || m.value.primitive != type)
      Fail(std::string(m.name) + " has the wrong type");
    return m.value.bits;
  }
  int32_t Int(const Member& m) const {
    return static_cast<int32_t>(static_cast<uint32_t>(Bits(m, PrimitiveType::Int32)));
  }
  float Float(const Member& m) const {
    return std::bit_cast<float>(static_cast<uint32_t>(Bits(m, PrimitiveType::Single)));
  }
  bool Bool(const Member& m) const { return Bits(m, PrimitiveType::Boolean) != 0; }
  // For the dictionary's own counters, where a silent 0 from Int would pass for real data.
  int32_t Required(const Member& m) const {
    if (m.value.kind == Value::kAbsent) Fail(std::string("dictionary without ") + m.name);
    return Int(m);
  }

  // The low 62 bits are the ticks and the top two the kind. Kinds 0 and 1 stay, while 2 and 3 both
  // become 2, so a date read with top bits 11 is written back with 10. The mask keeps ticks from
  // being negative, which leaves only the upper bound to test.
  DateTime Date(const Member& m) const {
    const uint64_t raw = Bits(m, PrimitiveType::DateTime);
    DateTime d;
    d.ticks = static_cast<int64_t>(raw & 0x3FFFFFFFFFFFFFFFULL);
    if (d.ticks > kMaxDateTimeTicks) Fail(std::string(m.name) + " is past the last representable date");
    // 3 marks a local time in the repeated hour of a daylight-saving change.
    d.kind = static_cast<int32_t>(raw >> 62) == 0 ? 0 : static_cast<int32_t>(raw >> 62) == 1 ? 1 : 2;
    return d;
  }

  // Null strings read as empty: the game keeps no null strings.
  std::string Str(const Member& m) {
    const Object* o = Resolve(m.value, m.name);
    if (o == nullptr) return {};
    if (o->kind != Object::kString) Fail(std::string(m.name) + " is not a string");
    return Text(*o);
  }
  std::string Text(const Object& o) {
    // Charged for each copy, not for each string in the file: one string of 1,000 bytes named by
    // 500 members costs 500,000. Comparing before subtracting keeps the unsigned budget from
    // wrapping.
    if (o.count > string_budget_) Fail("strings referenced too often");
    string_budget_ -= o.count;
    return std::string(reinterpret_cast<const char*>(p_.bytes().data()) + o.begin, o.count);
  }

  // ---- value types
  Vector3Data Vector3(const Member& m) const {
    // A null or absent vector gives the default one; a component missing from a present vector
    // reads as 0.
    const Object* o = ClassObject(m, Tag::Vector3);
    if (o == nullptr) return {};
    return {Float(Get(*o, 0)), Float(Get(*o, 1)), Float(Get(*o, 2))};
  }
  QuaternionData Quaternion(const Member& m) const {
    const Object* o = ClassObject(m, Tag::Quaternion);
    if (o == nullptr) return {};
    return {Float(Get(*o, 0)), Float(Get(*o, 1)), Float(Get(*o, 2)), Float(Get(*o, 3))};
  }
  // An enum value is stored as an object with a single Int32 member. Unlike a vector it has no
  // fallback, so null and absent both fail.
  int32_t Enum(const Member& m, Tag tag) const {
    const Object* o = ClassObject(m, tag);
    if (o == nullptr) Fail(std::string(m.name) + " is null");
    return Int(Get(*o, 0));
  }

  // ---- keys and values of pairs
  void Read(const Member& m, std::string& out) {
    // Str would turn a null into an empty string and so into a valid key, so null is ruled out
    // first.
    if (Resolve(m.value, m.name) == nullptr) Fail("dictionary with a null key");
    out = Str(m);
  }
  void Read(const Member& m, int32_t& out) const {
    // Int would read an absent key as 0, so absence is ruled out first.
    if (m.value.kind == Value::kAbsent) Fail("pair without a key");
    out = Int(m);
  }
  void Read(const Member& m, AttributeType& out) const {
    out = static_cast<AttributeType>(Enum(m, Tag::AttributeType));
  }
  void Read(const Member& m, BonusType& out) const { out = static_cast<BonusType>(Enum(m, Tag::BonusType)); }
  // Unlike keys, pair values may be absent: they then read as 0, false or a null record.
  void Value_(const Member& m, float& out) const { out = Float(m); }
  void Value_(const Member& m, int32_t& out) const { out = Int(m); }
  void Value_(const Member& m, bool& out) const { out = Bool(m); }
  template <typename T> void Value_(const Member& m, std::shared_ptr<T>& out) { out = Shared<T>(m); }

  // ---- records: one object in the file is one record in memory, however often
  // it is referred to.
  template <typename T> std::shared_ptr<T> Shared(const Member& m) {
    // The first call for an object makes the record and later calls return the same pointer, so an
    // item held by two maps stays one item. The cast back from shared_ptr<void> relies on the tag
    // test here, since each tag in RecordTag belongs to one type.
    const Object* o = ClassObject(m, RecordTag<T>::value);
    if (o == nullptr) return nullptr;
    std::shared_ptr<void>& slot = built_[IndexOf(o)];
    if (slot) return std::static_pointer_cast<T>(slot);
    auto r = std::make_shared<T>();
    slot = r;  // before filling: a map inside is a separate object, never this one
    Fill(*o, *r);
    return r;
  }

  // The slot numbers in the Fill overloads are positions in SchemaMembers for the record's tag; if
  // that list is reordered, these numbers must follow.
  void Fill(const Object& o, InventoryItemData& r) {
    r.item_id = Str(Get(o, 0));
    r.quantity = Int(Get(o, 1));
    r.durability = Float(Get(o, 2));
  }
  void Fill(const Object& o, DroppedItemData& r) {
    r.uid = Str(Get(o, 0));
    r.item_id = Str(Get(o, 1));
    r.scene = Str(Get(o, 2));
    r.pos = Vector3(Get(o, 3));
    r.quantity = Int(Get(o, 4));
    r.durability = Float(Get(o, 5));
  }
  void Fill(const Object& o, BuiltConstructionData& r) {
    r.uid = Str(Get(o, 0));
    r.construction_id = Str(Get(o, 1));
    r.scene = Str(Get(o, 2));
    r.pos = Vector3(Get(o, 3));
    r.rot = Quaternion(Get(o, 4));
    r.durability = Float(Get(o, 5));
  }
  void Fill(const Object& o, SowedPlantData& r) {
    r.uid = Str(Get(o, 0));
    r.plant_id = Str(Get(o, 1));
    r.scene = Str(Get(o, 2));
    r.pos = Vector3(Get(o, 3));
    r.rot = Quaternion(Get(o, 4));
    r.growth_stage = Int(Get(o, 5));
  }
  void Fill(const Object& o, TrainedCharacterData& r) {
    r.uid = Str(Get(o, 0));
    r.character_id = Str(Get(o, 1));
    r.scene = Str(Get(o, 2));
    r.pos = Vector3(Get(o, 3));
    r.rot = Quaternion(Get(o, 4));
  }
  // The map is a direct member, so a null or absent dictionary leaves it as the constructor made
  // it.
  void Fill(const Object& o, StoredItemData& r) { Map(Get(o, 0), kSlots, r.items); }
  void Fill(const Object& o, TimedBonusData& r) {
    r.bonus = static_cast<BonusType>(Enum(Get(o, 0), Tag::BonusType));
    r.time = Float(Get(o, 1));
    r.value = Float(Get(o, 2));
  }

  // ---- maps
  // Fills `out` from a dictionary object; false when the member is null or absent.
  template <typename M> bool Map(const Member& m, MapIndex type, M& out) {
    const Object* o = ClassObject(m, DictTag(type));
    if (o == nullptr) return false;
    // Records may be shared but a map belongs to one field, so a second reference would mean
    // building all its entries again.
    if (map_used_[IndexOf(o)]) Fail(std::string(m.name) + " shares its dictionary with another field");
    map_used_[IndexOf(o)] = true;

    const int32_t version = Required(Get(*o, 0));
    const Member comparer = Get(*o, 1);
    if (comparer.value.kind == Value::kAbsent) Fail("dictionary without Comparer");
    // The comparer's contents are not used; it only has to be of the class that kMaps names for
    // this kind of map.
    if (ClassObject(comparer, kMaps[type].comparer) == nullptr) Fail("dictionary without Comparer");
    const int32_t hash_size = Required(Get(*o, 2));
    // Checked before reserve_from_file sees the number, so the largest reservation is 16,777,216.
    if (hash_size < 0 || hash_size > kMaxHashSize) Fail("dictionary with " + std::to_string(hash_size) + " buckets");
    // As the .NET reader does: no buckets, no entries, whatever else is there.
    if (hash_size > 0) {
      // Looked at only when there are buckets, because the class of a dictionary that never held
      // an entry may lack this member.
      const Member pairs = Get(*o, 3);
      const Object* array = Resolve(pairs.value, pairs.name);
      if (array == nullptr) Fail("dictionary without its pairs");
      if (array->kind != Object::kArray) Fail("dictionary pairs are not an array");
      out.reserve_from_file(hash_size);
      using K = typename M::value_type::first_type;
      using V = typename M::value_type::second_type;
      for (uint32_t e = 0; e < array->count; ++e) {
        // Wrapped as a Member so that ClassObject can name it in its errors.
        const Member element{p_.values()[array->begin + e], "pair"};
        // A run is one stored value that stands for several null elements, with their number in
        // index.
        const bool null_run = element.value.kind == Value::kNullRun;
        const Object* pair = null_run ? nullptr : ClassObject(element, PairTag(type));
        if (pair == nullptr) {
          // A null pair is a default pair to the .NET reader: added as such, or
          // refused when the key type's default is null.
          if constexpr (std::is_same_v<K, std::string>) Fail("dictionary with a null key");
          // A run of 5 in a map with int keys adds key 0 in the first round and fails on it in the
          // second, so even a huge count ends after two rounds.
          for (uint32_t r = 0; r < (null_run ? element.value.index : 1); ++r) {  // a second one is a duplicate
            if (out.contains(K{})) Fail(std::string(m.name) + " holds a key twice");
            out.set(K{}, V{});
          }
          continue;
        }
        K key{};
        Read(Get(*pair, 0), key);
        // Tested before the value is read, so no record is built for a repeated key.
        if (out.contains(key)) Fail(std::string(m.name) + " holds a key twice");
        V value{};
        Value_(Get(*pair, 1), value);
        out.set(key, std::move(value));
      }
    }
    // Comes last so that no later add can change the counter.
    out.set_version(version);
    return true;
  }

  // Overload for maps the player holds by pointer; it is the more specialized one, and the inner
  // call with *map picks the other. The pointer is assigned only when the file had a dictionary,
  // otherwise it keeps what it held.
  template <typename M> void Map(const Member& m, MapIndex type, std::unique_ptr<M>& out) {
    auto map = std::make_unique<M>();
    if (Map(m, type, *map)) out = std::move(map);
  }

  std::unique_ptr<PlayerData> Player(const Object& o) {
    auto p = PlayerData::CreateBare();
    // The readers turn an absent member into 0 or an empty string, so absence is tested first to
    // keep the value CreateBare gave. A string that is present but null still becomes empty.
    auto has = [&](int slot) { return Get(o, slot).value.kind != Value::kAbsent; };
    if (has(0)) p->filename = Str(Get(o, 0));
    if (has(1)) p->version = Str(Get(o, 1));
    if (has(2)) p->last_save = Date(Get(o, 2));
    if (has(3)) p->world_seed = Int(Get(o, 3));
    if (has(4)) p->current_scene = Str(Get(o, 4));
    if (has(5)) p->current_entry_index = Int(Get(o, 5));
    if (has(6)) p->current_pos = Vector3(Get(o, 6));
    if (has(7)) p->day = Int(Get(o, 7));
    if (has(8)) p->day_time = Float(Get(o, 8));
    if (has(9)) p->xp = Int(Get(o, 9));
    if (has(10)) p->master_volume = Float(Get(o, 10));
    if (has(11)) p->music_volume = Float(Get(o, 11));
    if (has(12)) p->sfx_volume = Float(Get(o, 12));
    // The maps need no such test, since Map leaves its target alone when the member is null or
    // absent.
    Map(Get(o, 13), kAttributes, p->attributes);
    Map(Get(o, 14), kStringInt, p->unique_ids);
    Map(Get(o, 15), kStringBool, p->unlocked_ids);
    Map(Get(o, 16), kBonuses, p->timed_bonus_effects);
    Map(Get(o, 17), kSlots, p->inventory);
    Map(Get(o, 18), kSlots, p->equipped_items);
    Map(Get(o, 19), kStringInt, p->removed_objects);
    Map(Get(o, 20), kDropped, p->dropped_items);
    Map(Get(o, 21), kBuilt, p->built_constructions);
    Map(Get(o, 22), kSowed, p->sowed_plants);
    Map(Get(o, 23), kTrained, p->trained_characters);
    Map(Get(o, 24), kStored, p->stored_items);
    return p;
  }

  // Held by reference, so the parser must outlive the builder.
  const Parser& p_;
  // One entry for each parsed object, null until Shared makes its record.
  std::vector<std::shared_ptr<void>> built_;
  std::vector<bool> map_used_;
  std::size_t string_budget_;
};

}  // namespace

std::unique_ptr<PlayerData> ReadPlayerData(std::span<const uint8_t> bytes) {
  if (bytes.size() >= UINT32_MAX) Fail("save file too large");  // offsets are kept in 32 bits
  Parser parser(bytes);
  // Must come before the Builder is made, because its constructor sizes its tables by the number
  // of parsed objects.
  parser.Parse();
  return Builder(parser).Root();
}

}  // namespace hollowfen
