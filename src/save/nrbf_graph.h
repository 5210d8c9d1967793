#pragma once
// The save-file reader's two halves share this: the parser turns the file's
// records into a flat graph of objects and values, and the builder makes the
// player record from that graph. Internal to the reader; nothing else includes it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "save/nrbf_records.h"

namespace hollowfen::nrbf_detail {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Both halves stop at the first fault the same way.
[[noreturn]] inline void Fail(const std::string& reason) { throw NrbfError(reason); }

// Object ids come from the file: with a plain hash, ids picked to share a
// bucket would make every lookup a long walk. A seed of this process's own
// keeps anyone from picking them.
struct IdHash {
  static uint64_t Seed();
  std::size_t operator()(int32_t id) const {
    uint64_t z = static_cast<uint32_t>(id) ^ Seed();  // splitmix64's finalizer
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::size_t>(z ^ (z >> 31));
  }
};

// ---------------------------------------------------------------- known classes

enum class Tag : uint8_t {
  PlayerData,
  Vector3,
  Quaternion,
  InventoryItem,
  DroppedItem,
  Built,
  Sowed,
  Trained,
  Stored,
  TimedBonus,
  AttributeType,
  BonusType,
  CmpString,
  CmpInt,
  CmpAttribute,
  CmpBonus,
  // One dictionary and one pair class per map type, in the order of kMaps.
  FirstDict,
};

struct MapType {
  const char* key;
  const char* value;
  Tag comparer;
};

enum MapIndex {
  kAttributes,
  kStringInt,
  kStringBool,
  kBonuses,
  kSlots,
  kDropped,
  kBuilt,
  kSowed,
  kTrained,
  kStored,
  kMapCount
};

inline constexpr std::array<MapType, kMapCount> kMaps = {{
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

// Member names of each class, in the slots the builder reads them from; the
// parser maps a file's members onto the same slots.
const std::vector<std::string_view>& SchemaMembers(Tag tag);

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
// Objects and their values sit in two flat arrays and name each other by index.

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
  uint32_t info = 0;    // kClass: ClassInfo index
  uint32_t begin = 0;   // kString: offset in the file; else first value
  uint32_t count = 0;   // kString: byte length; else number of values
  uint32_t length = 0;  // kArray: element count (null runs count many)
};

// Reads every record of the file into the graph, checking each length, count,
// id and class name on the way; the builder reads only the graph.
class Parser {
 public:
  explicit Parser(std::span<const uint8_t> in) : in_(in), by_id_(in.size()) { values_.reserve(in.size() / 8); }
  void Parse();

  int32_t root() const { return root_; }
  std::span<const uint8_t> bytes() const { return in_; }
  const std::vector<Object>& objects() const { return objects_; }
  const std::vector<ClassInfo>& classes() const { return classes_; }
  const std::vector<Value>& values() const { return values_; }

  // The object an id names, or -1.
  int64_t Find(int32_t id) const { return by_id_.Find(id); }

 private:
  [[noreturn]] static void Unexpected(RecordType type, std::size_t at);

  // ---- bytes
  std::size_t Left() const;
  void Need(std::size_t n) const;
  uint8_t U8();
  uint64_t Little(int n);
  int32_t I32();
  uint32_t Count(const char* what);
  std::string_view Text();

  // ---- ids
  uint32_t NewObject(int32_t id, Object o);
  void Library();
  void Declared(std::string_view name);
  void KnownLibrary(int32_t id);
  void ClassTypeInfo(BinaryType type);

  // ---- values
  PrimitiveType Primitive();
  Value PrimitiveValue(PrimitiveType p);
  Value Record(int depth, bool in_array);
  void CheckDepth(int depth) const;
  void Finish(uint32_t index, std::size_t base);
  uint32_t Class(RecordType type, int depth);
  uint32_t ClassRecord(bool typed, bool with_library);
  void Untyped(ClassInfo& c, const std::vector<std::string_view>& names) const;
  uint32_t String();
  uint32_t Array(RecordType type, int depth);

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

}  // namespace hollowfen::nrbf_detail
