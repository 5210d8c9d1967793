#include "save/nrbf_reader.h"

#include <array>
#include <optional>
#include <random>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hollowfen {

namespace {

using namespace nrbf;

// Legitimate files nest three records deep (a pair holding an enum key inside
// an array); anything far deeper is an attack on the stack.
constexpr int kMaxDepth = 32;
// A dictionary's bucket count follows its largest size. No save holds millions
// of entries, and the .NET reader would allocate this many buckets.
constexpr int32_t kMaxHashSize = 1 << 24;

// No legitimate file declares more than a few dozen type names.
constexpr std::size_t kMaxTypeNames = 4096;

[[noreturn]] void Fail(const std::string& reason) { throw NrbfError(reason); }

// Object ids come from the file: with a plain hash, ids picked to share a
// bucket would make every lookup a long walk. A seed of this process's own
// keeps anyone from picking them.
struct IdHash {
  static uint64_t Seed() {
    static const uint64_t seed = [] {
      std::random_device device;
      return (static_cast<uint64_t>(device()) << 32) ^ device();
    }();
    return seed;
  }
  std::size_t operator()(int32_t id) const {
    uint64_t z = static_cast<uint32_t>(id) ^ Seed();  // splitmix64's finalizer
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::size_t>(z ^ (z >> 31));
  }
};

// ---------------------------------------------------------------- known classes

enum class Tag : uint8_t {
  PlayerData, Vector3, Quaternion, InventoryItem, DroppedItem, Built, Sowed, Trained, Stored, TimedBonus,
  AttributeType, BonusType,
  CmpString, CmpInt, CmpAttribute, CmpBonus,
  // One dictionary and one pair class per map type, in the order of kMaps.
  FirstDict,
};

struct MapType {
  const char* key;
  const char* value;
  Tag comparer;
};

enum MapIndex { kAttributes, kStringInt, kStringBool, kBonuses, kSlots, kDropped, kBuilt, kSowed, kTrained, kStored,
                kMapCount };

constexpr std::array<MapType, kMapCount> kMaps = {{
    {"Hollowfen.AttributeType", "System.Single", Tag::CmpAttribute},
    {"System.String", "System.Int32", Tag::CmpString},
    {"System.String", "System.Boolean", Tag::CmpString},
    {"Hollowfen.BonusType", "Hollowfen.TimedBonusData", Tag::CmpBonus},
    {"System.Int32", "Hollowfen.InventoryItemData", Tag::CmpInt},
    {"System.String", "Hollowfen.DroppedItemData", Tag::CmpString},
    {"System.String", "Hollowfen.BuiltConstructionData", Tag::CmpString},
    {"System.String", "Hollowfen.SowedPlantData", Tag::CmpString},
    {"System.String", "Hollowfen.TrainedCharacterData", Tag::CmpString},
    {"System.String", "Hollowfen.StoredItemData", Tag::CmpString},
}};

constexpr Tag DictTag(MapIndex m) { return static_cast<Tag>(static_cast<int>(Tag::FirstDict) + 2 * m); }
constexpr Tag PairTag(MapIndex m) { return static_cast<Tag>(static_cast<int>(Tag::FirstDict) + 2 * m + 1); }
constexpr int kTagCount = static_cast<int>(Tag::FirstDict) + 2 * kMapCount;

// Member names of each class, in the slots the builder reads them from.
const std::vector<std::string_view>& SchemaMembers(Tag tag) {
  static const std::array<std::vector<std::string_view>, kTagCount> table = [] {
    std::array<std::vector<std::string_view>, kTagCount> t;
    t[int(Tag::PlayerData)] = {"filename", "version", "last_save", "world_seed", "current_scene",
                               "current_entry_index", "current_pos", "day", "day_time", "xp", "master_volume",
                               "music_volume", "sfx_volume", "attributes", "unique_ids", "unlocked_ids",
                               "timed_bonus_effects", "inventory", "equipped_items", "removed_objects",
                               "dropped_items", "built_constructions", "sowed_plants", "trained_characters",
                               "stored_items"};
    t[int(Tag::Vector3)] = {"x", "y", "z"};
    t[int(Tag::Quaternion)] = {"x", "y", "z", "w"};
    t[int(Tag::InventoryItem)] = {"item_id", "quantity", "durability"};
    t[int(Tag::DroppedItem)] = {"uid", "item_id", "scene", "pos", "quantity", "durability"};
    t[int(Tag::Built)] = {"uid", "construction_id", "scene", "pos", "rot", "durability"};
    t[int(Tag::Sowed)] = {"uid", "plant_id", "scene", "pos", "rot", "growth_stage"};
    t[int(Tag::Trained)] = {"uid", "character_id", "scene", "pos", "rot"};
    t[int(Tag::Stored)] = {"items"};
    t[int(Tag::TimedBonus)] = {"bonus", "time", "value"};
    t[int(Tag::AttributeType)] = {"value__"};
    t[int(Tag::BonusType)] = {"value__"};
    for (int m = 0; m < kMapCount; ++m) {
      t[int(DictTag(MapIndex(m)))] = {"Version", "Comparer", "HashSize", "KeyValuePairs"};
      t[int(PairTag(MapIndex(m)))] = {"key", "value"};
    }
    return t;
  }();
  return table[static_cast<int>(tag)];
}

// The primitive type of each schema member, for class records that leave the
// types out (the runtime's "types when needed" style); 0 for members written
// as records.
uint8_t SchemaPrimitive(Tag tag, std::size_t slot) {
  static const std::array<std::vector<uint8_t>, kTagCount> table = [] {
    constexpr uint8_t R = 0;
    constexpr auto I = static_cast<uint8_t>(PrimitiveType::Int32);
    constexpr auto F = static_cast<uint8_t>(PrimitiveType::Single);
    constexpr auto D = static_cast<uint8_t>(PrimitiveType::DateTime);
    constexpr auto B = static_cast<uint8_t>(PrimitiveType::Boolean);
    std::array<std::vector<uint8_t>, kTagCount> t;
    t[int(Tag::PlayerData)] = {R, R, D, I, R, I, R, I, F, I, F, F, F, R, R, R, R, R, R, R, R, R, R, R, R};
    t[int(Tag::Vector3)] = {F, F, F};
    t[int(Tag::Quaternion)] = {F, F, F, F};
    t[int(Tag::InventoryItem)] = {R, I, F};
    t[int(Tag::DroppedItem)] = {R, R, R, R, I, F};
    t[int(Tag::Built)] = {R, R, R, R, R, F};
    t[int(Tag::Sowed)] = {R, R, R, R, R, I};
    t[int(Tag::Trained)] = {R, R, R, R, R};
    t[int(Tag::Stored)] = {R};
    t[int(Tag::TimedBonus)] = {R, F, F};
    t[int(Tag::AttributeType)] = {I};
    t[int(Tag::BonusType)] = {I};
    auto of = [&](const char* type) -> uint8_t {
      const std::string_view n = type;
      return n == "System.Int32" ? I : n == "System.Single" ? F : n == "System.Boolean" ? B : R;
    };
    for (int m = 0; m < kMapCount; ++m) {
      t[int(DictTag(MapIndex(m)))] = {I, R, I, R};
      t[int(PairTag(MapIndex(m)))] = {of(kMaps[m].key), of(kMaps[m].value)};
    }
    return t;
  }();
  return table[static_cast<int>(tag)][slot];
}

// Class names without their assembly parts, as Canonical() gives them.
const std::unordered_map<std::string, Tag>& KnownClasses() {
  static const std::unordered_map<std::string, Tag> table = [] {
    std::unordered_map<std::string, Tag> t = {
        {"Hollowfen.PlayerData", Tag::PlayerData},
        {"Hollowfen.Vector3Data", Tag::Vector3},
        {"Hollowfen.QuaternionData", Tag::Quaternion},
        {"Hollowfen.InventoryItemData", Tag::InventoryItem},
        {"Hollowfen.DroppedItemData", Tag::DroppedItem},
        {"Hollowfen.BuiltConstructionData", Tag::Built},
        {"Hollowfen.SowedPlantData", Tag::Sowed},
        {"Hollowfen.TrainedCharacterData", Tag::Trained},
        {"Hollowfen.StoredItemData", Tag::Stored},
        {"Hollowfen.TimedBonusData", Tag::TimedBonus},
        {"Hollowfen.AttributeType", Tag::AttributeType},
        {"Hollowfen.BonusType", Tag::BonusType},
    };
    const std::string g = "System.Collections.Generic.";
    // Each runtime writes its default comparer for the key type under its own name.
    for (const char* cmp : {"GenericEqualityComparer`1", "ObjectEqualityComparer`1"}) {
      t[g + cmp + "[[System.String]]"] = Tag::CmpString;
      t[g + cmp + "[[System.Int32]]"] = Tag::CmpInt;
    }
    for (const char* cmp : {"EnumEqualityComparer`1", "ObjectEqualityComparer`1"}) {
      t[g + cmp + "[[Hollowfen.AttributeType]]"] = Tag::CmpAttribute;
      t[g + cmp + "[[Hollowfen.BonusType]]"] = Tag::CmpBonus;
    }
    for (int m = 0; m < kMapCount; ++m) {
      const std::string args = std::string("[[") + kMaps[m].key + "],[" + kMaps[m].value + "]]";
      t[g + "Dictionary`2" + args] = DictTag(MapIndex(m));
      t[g + "KeyValuePair`2" + args] = PairTag(MapIndex(m));
    }
    return t;
  }();
  return table;
}

// "A`2[[B, lib],[C, lib]]" -> "A`2[[B],[C]]": the reader accepts any library name.
bool CanonicalType(std::string_view s, std::size_t& i, std::string& out, int depth) {
  const std::size_t start = i;
  while (i < s.size() && s[i] != '[' && s[i] != ']' && s[i] != ',') ++i;
  if (i == start) return false;
  out.append(s.substr(start, i - start));
  if (i + 1 < s.size() && s[i] == '[' && s[i + 1] == '[') {
    if (depth >= 4) return false;
    out += '[';
    ++i;
    for (;;) {
      if (i >= s.size() || s[i] != '[') return false;
      out += '[';
      ++i;
      if (!CanonicalType(s, i, out, depth + 1)) return false;
      if (i < s.size() && s[i] == ',') {  // the argument's assembly
        while (i < s.size() && s[i] != ']' && s[i] != '[') ++i;
      }
      if (i >= s.size() || s[i] != ']') return false;
      out += ']';
      ++i;
      if (i < s.size() && s[i] == ',') {
        out += ',';
        ++i;
        continue;
      }
      if (i < s.size() && s[i] == ']') {
        out += ']';
        ++i;
        break;
      }
      return false;
    }
  }
  while (i + 1 < s.size() && s[i] == '[' && s[i + 1] == ']') {
    out += "[]";
    i += 2;
  }
  return true;
}

std::string Printable(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 200)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (s.size() > 200) out += "...";
  return out;
}

std::optional<std::string> Canonical(std::string_view name) {
  std::string canonical;
  std::size_t i = 0;
  if (!CanonicalType(name, i, canonical, 0) || i != name.size()) return std::nullopt;
  return canonical;
}

Tag ClassTag(std::string_view name) {
  if (const auto canonical = Canonical(name)) {
    const auto& known = KnownClasses();
    if (auto it = known.find(*canonical); it != known.end()) return it->second;
  }
  Fail("class not part of a save file: " + Printable(name));
}

// What class records may declare their members as: the classes themselves, the
// arrays of pairs, and the comparer interface the runtime declares comparers as.
bool DeclarableType(std::string_view name) {
  static const std::unordered_set<std::string> extra = [] {
    std::unordered_set<std::string> t;
    for (const char* key : {"System.String", "System.Int32", "Hollowfen.AttributeType", "Hollowfen.BonusType"})
      t.insert(std::string("System.Collections.Generic.IEqualityComparer`1[[") + key + "]]");
    for (const MapType& m : kMaps)
      t.insert(std::string("System.Collections.Generic.KeyValuePair`2[[") + m.key + "],[" + m.value + "]][]");
    return t;
  }();
  const auto canonical = Canonical(name);
  return canonical && (KnownClasses().count(*canonical) || extra.count(*canonical));
}

// Object id -> index. The runtime numbers objects densely from 1 (value types
// from -1 down), never further than a record or a reference every five bytes,
// so such ids index a table; any other id goes to the hash map.
class IdTable {
 public:
  explicit IdTable(std::size_t file_size) : limit_(static_cast<int64_t>(file_size / 5 + 16)) {}

  // False when the id is taken.
  bool Add(int32_t id, uint32_t index) {
    if (Dense(id)) {
      if (dense_.empty()) dense_.assign(static_cast<std::size_t>(2 * limit_ + 1), 0);
      uint32_t& slot = dense_[static_cast<std::size_t>(id + limit_)];
      if (slot != 0) return false;
      slot = index + 1;
      return true;
    }
    return sparse_.try_emplace(id, index).second;
  }

  int64_t Find(int32_t id) const {
    if (Dense(id)) {
      if (dense_.empty()) return -1;
      return static_cast<int64_t>(dense_[static_cast<std::size_t>(id + limit_)]) - 1;
    }
    auto it = sparse_.find(id);
    return it == sparse_.end() ? -1 : static_cast<int64_t>(it->second);
  }

 private:
  bool Dense(int32_t id) const { return id >= -limit_ && id <= limit_; }

  int64_t limit_;
  std::vector<uint32_t> dense_;
  std::unordered_map<int32_t, uint32_t, IdHash> sparse_;
};

// ---------------------------------------------------------------- parsed graph

struct Value {
  enum Kind : uint8_t { kAbsent, kNull, kNullRun, kPrimitive, kReference, kInline };
  Kind kind = kAbsent;
  PrimitiveType primitive = PrimitiveType::Int32;
  uint32_t index = 0;  // kInline: object index; kNullRun: count; kReference: the id
  uint64_t bits = 0;   // kPrimitive: the value
};

struct ClassInfo {
  Tag tag;
  std::vector<BinaryType> types;
  std::vector<PrimitiveType> primitives;
  std::vector<int32_t> slots;  // schema slot -> member index, -1 when the file lacks it
};

struct Object {
  enum Kind : uint8_t { kString, kClass, kArray };
  Kind kind;
  uint32_t info = 0;   // kClass: ClassInfo index
  uint32_t begin = 0;  // kString: offset in the file; else first value
  uint32_t count = 0;  // kString: byte length; else number of values
  uint32_t length = 0; // kArray: element count (null runs count many)
};

class Parser {
 public:
  explicit Parser(std::span<const uint8_t> in) : in_(in), by_id_(in.size()) { values_.reserve(in.size() / 8); }

  void Parse() {
    if (U8() != static_cast<uint8_t>(RecordType::SerializationHeader)) Fail("not a save file: no serialization header");
    root_ = I32();
    I32();  // header id
    const int32_t major = I32();
    const int32_t minor = I32();
    if (major != 1 || minor != 0) Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    for (;;) {
      const std::size_t at = pos_;
      const auto type = static_cast<RecordType>(U8());
      switch (type) {
        case RecordType::MessageEnd:
          if (pos_ != in_.size()) Fail("data after the end of the message at offset " + std::to_string(pos_));
          return;
        case RecordType::BinaryLibrary:
          Library();
          break;
        case RecordType::ClassWithId:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembers:
          Class(type, 0);
          break;
        case RecordType::BinaryObjectString:
          String();
          break;
        case RecordType::BinaryArray:
        case RecordType::ArraySingleObject:
          Array(type, 0);
          break;
        default:
          Unexpected(type, at);
      }
    }
  }

  int32_t root() const { return root_; }
  std::span<const uint8_t> bytes() const { return in_; }
  const std::vector<Object>& objects() const { return objects_; }
  const std::vector<ClassInfo>& classes() const { return classes_; }
  const std::vector<Value>& values() const { return values_; }

  // The object an id names, or -1.
  int64_t Find(int32_t id) const { return by_id_.Find(id); }

 private:
  [[noreturn]] static void Unexpected(RecordType type, std::size_t at) {
    Fail("unexpected record type " + std::to_string(static_cast<int>(type)) + " at offset " + std::to_string(at));
  }

  // ---- bytes
  std::size_t Left() const { return in_.size() - pos_; }
  void Need(std::size_t n) const {
    if (Left() < n) Fail("file ends early at offset " + std::to_string(in_.size()));
  }
  uint8_t U8() {
    Need(1);
    return in_[pos_++];
  }
  uint64_t Little(int n) {
    Need(n);
    uint64_t v = 0;
    for (int k = 0; k < n; ++k) v |= static_cast<uint64_t>(in_[pos_ + k]) << (8 * k);
    pos_ += n;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Little(4))); }

  // A count of things that each take at least one more byte.
  uint32_t Count(const char* what) {
    const int32_t n = I32();
    if (n < 0 || static_cast<std::size_t>(n) > Left())
      Fail(std::string("impossible ") + what + " " + std::to_string(n) + " at offset " + std::to_string(pos_ - 4));
    return static_cast<uint32_t>(n);
  }

  // Length-prefixed string: the byte count in 7-bit groups, at most five.
  std::string_view Text() {
    uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = U8();
      if (shift == 28 && (b & 0xF8) != 0) Fail("string length too large at offset " + std::to_string(pos_ - 1));
      n |= static_cast<uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    Need(n);
    std::string_view s(reinterpret_cast<const char*>(in_.data()) + pos_, n);
    pos_ += n;
    return s;
  }

  // ---- ids
  uint32_t NewObject(int32_t id, Object o) {
    if (id == 0) Fail("object id 0 at offset " + std::to_string(pos_));
    const auto index = static_cast<uint32_t>(objects_.size());
    if (!by_id_.Add(id, index)) Fail("object id " + std::to_string(id) + " used twice");
    objects_.push_back(o);
    return index;
  }

  void Library() {
    const int32_t id = I32();
    Text();
    if (!libraries_.insert(id).second) Fail("library id " + std::to_string(id) + " used twice");
  }
  // A type name in a member or element declaration; each distinct one is checked once.
  void Declared(std::string_view name) {
    if (declared_.count(name)) return;
    if (!DeclarableType(name)) Fail("type not part of a save file: " + Printable(name));
    if (declared_.size() >= kMaxTypeNames) Fail("too many type names");
    declared_.insert(name);
  }
  void KnownLibrary(int32_t id) {
    if (!libraries_.count(id)) Fail("class names library " + std::to_string(id) + ", which the file never declared");
  }

  // ---- values
  PrimitiveType Primitive() {
    const uint8_t p = U8();
    if (p == 0 || p == 4 || p > static_cast<uint8_t>(PrimitiveType::UInt64))
      Fail("unknown primitive type " + std::to_string(p) + " at offset " + std::to_string(pos_ - 1));
    return static_cast<PrimitiveType>(p);
  }

  Value PrimitiveValue(PrimitiveType p) {
    Value v;
    v.kind = Value::kPrimitive;
    v.primitive = p;
    switch (p) {
      case PrimitiveType::Boolean:
      case PrimitiveType::Byte:
      case PrimitiveType::SByte:
        v.bits = Little(1);
        break;
      case PrimitiveType::Int16:
      case PrimitiveType::UInt16:
        v.bits = Little(2);
        break;
      case PrimitiveType::Int32:
      case PrimitiveType::UInt32:
      case PrimitiveType::Single:
        v.bits = Little(4);
        break;
      case PrimitiveType::Int64:
      case PrimitiveType::UInt64:
      case PrimitiveType::Double:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime:
        v.bits = Little(8);
        break;
      case PrimitiveType::Char: {  // one UTF-8 encoded character
        const uint8_t lead = U8();
        const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (more < 0) Fail("bad character at offset " + std::to_string(pos_ - 1));
        Little(more);
        break;
      }
      case PrimitiveType::Decimal:
        Text();
        break;
      default:
        Fail("unknown primitive type at offset " + std::to_string(pos_));
    }
    return v;
  }

  // One member value or array element written as a record.
  Value Record(int depth, bool in_array) {
    for (;;) {
      const std::size_t at = pos_;
      const auto type = static_cast<RecordType>(U8());
      Value v;
      switch (type) {
        case RecordType::BinaryLibrary:  // may come just before the class that needs it
          Library();
          continue;
        case RecordType::ClassWithId:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembers:
          v.kind = Value::kInline;
          v.index = Class(type, depth + 1);
          return v;
        case RecordType::BinaryObjectString:
          v.kind = Value::kInline;
          v.index = String();
          return v;
        case RecordType::BinaryArray:
        case RecordType::ArraySingleObject:
          v.kind = Value::kInline;
          v.index = Array(type, depth + 1);
          return v;
        case RecordType::MemberPrimitiveTyped:
          return PrimitiveValue(Primitive());
        case RecordType::MemberReference: {
          const int32_t id = I32();
          if (id == 0) Fail("reference to object 0 at offset " + std::to_string(at));
          v.kind = Value::kReference;
          v.index = static_cast<uint32_t>(id);
          return v;
        }
        case RecordType::ObjectNull:
          v.kind = Value::kNull;
          return v;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          if (!in_array) Unexpected(type, at);
          const int64_t n = type == RecordType::ObjectNullMultiple256 ? U8() : I32();
          if (n <= 0) Fail("empty run of nulls at offset " + std::to_string(at));
          v.kind = Value::kNullRun;
          v.index = static_cast<uint32_t>(n);
          return v;
        }
        default:
          Unexpected(type, at);
      }
    }
  }

  void CheckDepth(int depth) const {
    if (depth > kMaxDepth) Fail("records nested too deep at offset " + std::to_string(pos_));
  }

  // Moves the values of a finished object from the work stack to the graph.
  void Finish(uint32_t index, std::size_t base) {
    Object& o = objects_[index];
    o.begin = static_cast<uint32_t>(values_.size());
    o.count = static_cast<uint32_t>(stack_.size() - base);
    values_.insert(values_.end(), stack_.begin() + static_cast<std::ptrdiff_t>(base), stack_.end());
    stack_.resize(base);
  }

  uint32_t Class(RecordType type, int depth) {
    CheckDepth(depth);
    const int32_t id = I32();
    uint32_t info;
    if (type == RecordType::ClassWithId) {
      const int32_t meta = I32();
      auto it = class_by_id_.find(meta);
      if (it == class_by_id_.end()) Fail("class record refers to unknown class " + std::to_string(meta));
      info = it->second;
    } else {
      const bool typed = type == RecordType::ClassWithMembersAndTypes || type == RecordType::SystemClassWithMembersAndTypes;
      const bool with_library = type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers;
      info = ClassRecord(typed, with_library);
      class_by_id_.emplace(id, info);
    }
    const uint32_t index = NewObject(id, {Object::kClass, info});
    const std::size_t members = classes_[info].types.size();
    if (members > Left()) Fail("class with more members than bytes left at offset " + std::to_string(pos_));
    const std::size_t base = stack_.size();
    for (std::size_t m = 0; m < members; ++m) {
      const ClassInfo& c = classes_[info];  // Record() may grow classes_
      if (c.types[m] == BinaryType::Primitive) {
        stack_.push_back(PrimitiveValue(c.primitives[m]));
      } else {
        stack_.push_back(Record(depth, false));
      }
    }
    Finish(index, base);
    return index;
  }

  // Name, member names and types; the class must be one a save file holds.
  uint32_t ClassRecord(bool typed, bool with_library) {
    const std::string_view name = Text();
    const Tag tag = ClassTag(name);
    const uint32_t n = Count("member count");
    std::vector<std::string_view> names(n);
    for (auto& member : names) member = Text();
    ClassInfo c{tag, std::vector<BinaryType>(n), std::vector<PrimitiveType>(n, PrimitiveType::Int32), {}};
    const auto& schema = SchemaMembers(tag);
    c.slots.assign(schema.size(), -1);
    for (std::size_t s = 0; s < schema.size(); ++s)
      for (uint32_t m = 0; m < n; ++m)
        if (names[m] == schema[s]) {
          c.slots[s] = static_cast<int32_t>(m);
          break;
        }
    if (!typed) {
      Untyped(c, names);
      if (with_library) KnownLibrary(I32());
      classes_.push_back(std::move(c));
      return static_cast<uint32_t>(classes_.size() - 1);
    }
    Need(n);
    for (uint32_t m = 0; m < n; ++m) {
      const uint8_t t = U8();
      if (t > static_cast<uint8_t>(BinaryType::PrimitiveArray))
        Fail("unknown member type " + std::to_string(t) + " at offset " + std::to_string(pos_ - 1));
      c.types[m] = static_cast<BinaryType>(t);
    }
    for (uint32_t m = 0; m < n; ++m) {
      switch (c.types[m]) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
          c.primitives[m] = Primitive();
          break;
        case BinaryType::SystemClass:
          Declared(Text());
          break;
        case BinaryType::Class:
          Declared(Text());
          KnownLibrary(I32());
          break;
        default:
          break;
      }
    }
    if (with_library) KnownLibrary(I32());
    classes_.push_back(std::move(c));
    return static_cast<uint32_t>(classes_.size() - 1);
  }

  // Without types in the file, each member's type is the one the class has:
  // a member the class does not have cannot even be skipped.
  void Untyped(ClassInfo& c, const std::vector<std::string_view>& names) const {
    std::vector<bool> known(names.size(), false);
    for (std::size_t s = 0; s < c.slots.size(); ++s) {
      const int32_t m = c.slots[s];
      if (m < 0) continue;
      known[m] = true;
      const uint8_t p = SchemaPrimitive(c.tag, s);
      c.types[m] = p == 0 ? BinaryType::Object : BinaryType::Primitive;
      if (p != 0) c.primitives[m] = static_cast<PrimitiveType>(p);
    }
    for (std::size_t m = 0; m < names.size(); ++m)
      if (!known[m]) Fail("class record without types names an unknown member: " + Printable(names[m]));
  }

  uint32_t String() {
    const int32_t id = I32();
    const std::string_view s = Text();
    const auto offset = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(s.data()) - in_.data());
    return NewObject(id, {Object::kString, 0, offset, static_cast<uint32_t>(s.size())});
  }

  uint32_t Array(RecordType type, int depth) {
    CheckDepth(depth);
    const int32_t id = I32();
    int32_t length;
    if (type == RecordType::BinaryArray) {
      const uint8_t shape = U8();
      if (shape != static_cast<uint8_t>(BinaryArrayType::Single) &&
          shape != static_cast<uint8_t>(BinaryArrayType::SingleOffset))
        Fail("only one-dimensional arrays are expected, at offset " + std::to_string(pos_ - 1));
      if (I32() != 1) Fail("only one-dimensional arrays are expected, at offset " + std::to_string(pos_ - 4));
      length = I32();
      if (shape == static_cast<uint8_t>(BinaryArrayType::SingleOffset) && I32() != 0)
        Fail("array with a lower bound, at offset " + std::to_string(pos_ - 4));
      const uint8_t element = U8();
      switch (static_cast<BinaryType>(element)) {
        case BinaryType::Object:
          break;
        case BinaryType::SystemClass:
          Declared(Text());
          break;
        case BinaryType::Class:
          Declared(Text());
          KnownLibrary(I32());
          break;
        default:
          Fail("array of elements a save file never holds, at offset " + std::to_string(pos_ - 1));
      }
    } else {
      length = I32();
    }
    if (length < 0) Fail("negative array length at offset " + std::to_string(pos_));
    const uint32_t index = NewObject(id, {Object::kArray});
    const std::size_t base = stack_.size();
    uint32_t left = static_cast<uint32_t>(length);
    while (left > 0) {  // each element takes at least one byte, so this ends with the file
      const Value v = Record(depth, true);
      const uint32_t n = v.kind == Value::kNullRun ? v.index : 1;
      if (n > left) Fail("run of nulls past the end of the array at offset " + std::to_string(pos_));
      left -= n;
      stack_.push_back(v);
    }
    Finish(index, base);
    objects_[index].length = static_cast<uint32_t>(length);
    return index;
  }

  std::span<const uint8_t> in_;
  std::size_t pos_ = 0;
  int32_t root_ = 0;
  std::vector<Object> objects_;
  IdTable by_id_;
  std::vector<ClassInfo> classes_;
  std::unordered_map<int32_t, uint32_t, IdHash> class_by_id_;
  std::unordered_set<int32_t, IdHash> libraries_;
  std::unordered_set<std::string_view> declared_;
  std::vector<Value> values_;
  std::vector<Value> stack_;
};

// ---------------------------------------------------------------- building

template <typename T> struct RecordTag;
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
  explicit Builder(const Parser& p)
      : p_(p), built_(p.objects().size()), map_used_(p.objects().size(), false),
        string_budget_((std::size_t{1} << 20) + 64 * p.bytes().size()) {}

  std::unique_ptr<PlayerData> Root() {
    const int64_t root = p_.Find(p_.root());
    if (root < 0) Fail("root object " + std::to_string(p_.root()) + " is missing");
    const Object& o = p_.objects()[root];
    if (o.kind != Object::kClass || Info(o).tag != Tag::PlayerData) Fail("root object is not a PlayerData");
    return Player(o);
  }

 private:
  // A class member's value, kAbsent when the file's class lacks it.
  struct Member {
    Value value;
    const char* name;
  };

  const ClassInfo& Info(const Object& o) const { return p_.classes()[o.info]; }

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
      case Value::kNull:
        return nullptr;
      case Value::kInline:
        return &p_.objects()[v.index];
      case Value::kReference: {
        const int64_t index = p_.Find(static_cast<int32_t>(v.index));
        if (index < 0) Fail(std::string(what) + " refers to missing object " + std::to_string(int32_t(v.index)));
        return &p_.objects()[index];
      }
      default:
        Fail(std::string(what) + " holds a value where an object belongs");
    }
  }

  uint32_t IndexOf(const Object* o) const { return static_cast<uint32_t>(o - p_.objects().data()); }

  const Object* ClassObject(const Member& m, Tag tag) const {
    const Object* o = Resolve(m.value, m.name);
    if (o != nullptr && (o->kind != Object::kClass || Info(*o).tag != tag))
      Fail(std::string(m.name) + " holds an object of the wrong class");
    return o;
  }

  // ---- primitives
  uint64_t Bits(const Member& m, PrimitiveType type) const {
    if (m.value.kind == Value::kAbsent) return 0;
    if (m.value.kind != Value::kPrimitive || m.value.primitive != type)
      Fail(std::string(m.name) + " has the wrong type");
    return m.value.bits;
  }
  int32_t Int(const Member& m) const { return static_cast<int32_t>(static_cast<uint32_t>(Bits(m, PrimitiveType::Int32))); }
  float Float(const Member& m) const { return std::bit_cast<float>(static_cast<uint32_t>(Bits(m, PrimitiveType::Single))); }
  bool Bool(const Member& m) const { return Bits(m, PrimitiveType::Boolean) != 0; }
  int32_t Required(const Member& m) const {
    if (m.value.kind == Value::kAbsent) Fail(std::string("dictionary without ") + m.name);
    return Int(m);
  }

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
    if (o.count > string_budget_) Fail("strings referenced too often");
    string_budget_ -= o.count;
    return std::string(reinterpret_cast<const char*>(p_.bytes().data()) + o.begin, o.count);
  }

  // ---- value types
  Vector3Data Vector3(const Member& m) const {
    const Object* o = ClassObject(m, Tag::Vector3);
    if (o == nullptr) return {};
    return {Float(Get(*o, 0)), Float(Get(*o, 1)), Float(Get(*o, 2))};
  }
  QuaternionData Quaternion(const Member& m) const {
    const Object* o = ClassObject(m, Tag::Quaternion);
    if (o == nullptr) return {};
    return {Float(Get(*o, 0)), Float(Get(*o, 1)), Float(Get(*o, 2)), Float(Get(*o, 3))};
  }
  int32_t Enum(const Member& m, Tag tag) const {
    const Object* o = ClassObject(m, tag);
    if (o == nullptr) Fail(std::string(m.name) + " is null");
    return Int(Get(*o, 0));
  }

  // ---- keys and values of pairs
  void Read(const Member& m, std::string& out) {
    if (Resolve(m.value, m.name) == nullptr) Fail("dictionary with a null key");
    out = Str(m);
  }
  void Read(const Member& m, int32_t& out) const {
    if (m.value.kind == Value::kAbsent) Fail("pair without a key");
    out = Int(m);
  }
  void Read(const Member& m, AttributeType& out) const { out = static_cast<AttributeType>(Enum(m, Tag::AttributeType)); }
  void Read(const Member& m, BonusType& out) const { out = static_cast<BonusType>(Enum(m, Tag::BonusType)); }
  void Value_(const Member& m, float& out) const { out = Float(m); }
  void Value_(const Member& m, int32_t& out) const { out = Int(m); }
  void Value_(const Member& m, bool& out) const { out = Bool(m); }
  template <typename T>
  void Value_(const Member& m, std::shared_ptr<T>& out) {
    out = Shared<T>(m);
  }

  // ---- records: one object in the file is one record in memory, however often
  // it is referred to.
  template <typename T>
  std::shared_ptr<T> Shared(const Member& m) {
    const Object* o = ClassObject(m, RecordTag<T>::value);
    if (o == nullptr) return nullptr;
    std::shared_ptr<void>& slot = built_[IndexOf(o)];
    if (slot) return std::static_pointer_cast<T>(slot);
    auto r = std::make_shared<T>();
    slot = r;  // before filling: a map inside is a separate object, never this one
    Fill(*o, *r);
    return r;
  }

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
  void Fill(const Object& o, StoredItemData& r) { Map(Get(o, 0), kSlots, r.items); }
  void Fill(const Object& o, TimedBonusData& r) {
    r.bonus = static_cast<BonusType>(Enum(Get(o, 0), Tag::BonusType));
    r.time = Float(Get(o, 1));
    r.value = Float(Get(o, 2));
  }

  // ---- maps
  // Fills `out` from a dictionary object; false when the member is null or absent.
  template <typename M>
  bool Map(const Member& m, MapIndex type, M& out) {
    const Object* o = ClassObject(m, DictTag(type));
    if (o == nullptr) return false;
    if (map_used_[IndexOf(o)]) Fail(std::string(m.name) + " shares its dictionary with another field");
    map_used_[IndexOf(o)] = true;

    const int32_t version = Required(Get(*o, 0));
    const Member comparer = Get(*o, 1);
    if (comparer.value.kind == Value::kAbsent) Fail("dictionary without Comparer");
    if (ClassObject(comparer, kMaps[type].comparer) == nullptr) Fail("dictionary without Comparer");
    const int32_t hash_size = Required(Get(*o, 2));
    if (hash_size < 0 || hash_size > kMaxHashSize) Fail("dictionary with " + std::to_string(hash_size) + " buckets");
    // As the .NET reader does: no buckets, no entries, whatever else is there.
    if (hash_size > 0) {
      const Member pairs = Get(*o, 3);
      const Object* array = Resolve(pairs.value, pairs.name);
      if (array == nullptr) Fail("dictionary without its pairs");
      if (array->kind != Object::kArray) Fail("dictionary pairs are not an array");
      out.reserve_from_file(hash_size);
      using K = typename M::value_type::first_type;
      using V = typename M::value_type::second_type;
      for (uint32_t e = 0; e < array->count; ++e) {
        const Member element{p_.values()[array->begin + e], "pair"};
        const bool null_run = element.value.kind == Value::kNullRun;
        const Object* pair = null_run ? nullptr : ClassObject(element, PairTag(type));
        if (pair == nullptr) {
          // A null pair is a default pair to the .NET reader: added as such, or
          // refused when the key type's default is null.
          if constexpr (std::is_same_v<K, std::string>) Fail("dictionary with a null key");
          for (uint32_t r = 0; r < (null_run ? element.value.index : 1); ++r) {  // a second one is a duplicate
            if (out.contains(K{})) Fail(std::string(m.name) + " holds a key twice");
            out.set(K{}, V{});
          }
          continue;
        }
        K key{};
        Read(Get(*pair, 0), key);
        if (out.contains(key)) Fail(std::string(m.name) + " holds a key twice");
        V value{};
        Value_(Get(*pair, 1), value);
        out.set(key, std::move(value));
      }
    }
    out.set_version(version);
    return true;
  }

  template <typename M>
  void Map(const Member& m, MapIndex type, std::unique_ptr<M>& out) {
    auto map = std::make_unique<M>();
    if (Map(m, type, *map)) out = std::move(map);
  }

  std::unique_ptr<PlayerData> Player(const Object& o) {
    auto p = PlayerData::CreateBare();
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

  const Parser& p_;
  std::vector<std::shared_ptr<void>> built_;
  std::vector<bool> map_used_;
  std::size_t string_budget_;
};

}  // namespace

std::unique_ptr<PlayerData> ReadPlayerData(std::span<const uint8_t> bytes) {
  if (bytes.size() >= UINT32_MAX) Fail("save file too large");  // offsets are kept in 32 bits
  Parser parser(bytes);
  parser.Parse();
  return Builder(parser).Root();
}

}  // namespace hollowfen
