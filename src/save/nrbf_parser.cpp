// Parses the records of a save file into the flat object graph the builder
// reads (see nrbf_graph.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "save/nrbf_graph.h"
#include "save/utf8.h"

namespace hollowfen::nrbf_detail {

using namespace nrbf;

namespace {

// Legitimate files nest three records deep (a pair holding an enum key inside
// an array); anything far deeper is an attack on the stack.
constexpr int kMaxDepth = 32;

// No legitimate file declares more than a few dozen type names.
constexpr std::size_t kMaxTypeNames = 4096;

}  // namespace

// The seed is drawn once, on the first call, and kept until the process ends: the hash containers
// must hash an id the same way on insertion and on lookup. Two draws fill the upper and the lower
// 32 bits.
uint64_t IdHash::Seed() {
  static const uint64_t seed = [] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
  }();
  return seed;
}

// Member names of each class, in the slots the builder reads them from.
const std::vector<std::string_view>& SchemaMembers(Tag tag) {
  static const std::array<std::vector<std::string_view>, kTagCount> table = [] {
    std::array<std::vector<std::string_view>, kTagCount> t;
    // The position in each list is the slot number that ClassInfo::slots is indexed by, and the
    // rows in SchemaPrimitive() run parallel to these. A name added here needs its type at the
    // same place there. The comparer tags get no row, so their lists stay empty and their records
    // have no slots.
    t[int(Tag::PlayerData)] = {"filename",
                               "version",
                               "last_save",
                               "world_seed",
                               "current_scene",
                               "current_entry_index",
                               "current_pos",
                               "day",
                               "day_time",
                               "xp",
                               "master_volume",
                               "music_volume",
                               "sfx_volume",
                               "attributes",
                               "unique_ids",
                               "unlocked_ids",
                               "timed_bonus_effects",
                               "inventory",
                               "equipped_items",
                               "removed_objects",
                               "dropped_items",
                               "built_constructions",
                               "sowed_plants",
                               "trained_characters",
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
      // Each map type takes two neighbouring tags, the dictionary and then its pair. kStringInt is
      // 1, for example, so its dictionary sits at FirstDict + 2 and its pair at FirstDict + 3.
      t[int(DictTag(MapIndex(m)))] = {"Version", "Comparer", "HashSize", "KeyValuePairs"};
      t[int(PairTag(MapIndex(m)))] = {"key", "value"};
    }
    return t;
  }();
  return table[static_cast<int>(tag)];
}

namespace {

// The primitive type of each schema member, for class records that leave the
// types out (the runtime's "types when needed" style); 0 for members written
// as records.
uint8_t SchemaPrimitive(Tag tag, std::size_t slot) {
  static const std::array<std::vector<uint8_t>, kTagCount> table = [] {
    // Zero is free to mean "written as a record" because Primitive() accepts no type numbered 0.
    constexpr uint8_t R = 0;
    constexpr auto I = static_cast<uint8_t>(PrimitiveType::Int32);
    constexpr auto F = static_cast<uint8_t>(PrimitiveType::Single);
    constexpr auto D = static_cast<uint8_t>(PrimitiveType::DateTime);
    constexpr auto B = static_cast<uint8_t>(PrimitiveType::Boolean);
    std::array<std::vector<uint8_t>, kTagCount> t;
    // This row must keep the length and order of the PlayerData names in SchemaMembers(). Slot 2,
    // last_save, is a DateTime and slot 8, day_time, a Single, while strings, positions and
    // collections are records.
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
    // Any type other than these three counts as a record, enums included: an enum is written as a
    // class with the one member value__. So kSlots pairs become {I, R}, kStringBool pairs {R, B}
    // and kAttributes pairs {R, F}.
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
        {"Hollowfen.PlayerData", Tag::PlayerData},       {"Hollowfen.Vector3Data", Tag::Vector3},
        {"Hollowfen.QuaternionData", Tag::Quaternion},   {"Hollowfen.InventoryItemData", Tag::InventoryItem},
        {"Hollowfen.DroppedItemData", Tag::DroppedItem}, {"Hollowfen.BuiltConstructionData", Tag::Built},
        {"Hollowfen.SowedPlantData", Tag::Sowed},        {"Hollowfen.TrainedCharacterData", Tag::Trained},
        {"Hollowfen.StoredItemData", Tag::Stored},       {"Hollowfen.TimedBonusData", Tag::TimedBonus},
        {"Hollowfen.AttributeType", Tag::AttributeType}, {"Hollowfen.BonusType", Tag::BonusType},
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
      // The spelling must match what Canonical() produces, without spaces or assemblies. For
      // kStringInt the arguments are "[[System.String],[System.Int32]]".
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
  // Reads one type name from position i, appends its canonical form to out and leaves i after it.
  // It calls itself for each generic argument. On failure out holds a partial name, which
  // Canonical() throws away.
  const std::size_t start = i;
  while (i < s.size() && s[i] != '[' && s[i] != ']' && s[i] != ',') ++i;
  if (i == start) return false;
  out.append(s.substr(start, i - start));
  // Two opening brackets start a generic argument list, while "[]" is an array suffix and is left
  // for the loop at the end. Only the outer bracket is consumed here, so each turn of the loop
  // below starts at the bracket of one argument.
  if (i + 1 < s.size() && s[i] == '[' && s[i + 1] == '[') {
    // Caps the recursion: names at depths 0 to 4 are read, but one at depth 4 may not have
    // arguments of its own.
    if (depth >= 4) return false;
    out += '[';
    ++i;
    for (;;) {
      if (i >= s.size() || s[i] != '[') return false;
      out += '[';
      ++i;
      if (!CanonicalType(s, i, out, depth + 1)) return false;
      // An assembly part may hold commas itself, so the skip runs to the next bracket rather than
      // the next comma. If that is an opening bracket, the check below rejects the name.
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
  // A loop, because suffixes can repeat for arrays of arrays. Anything else in brackets, such as
  // "[,]", stays unread and makes Canonical() refuse the name.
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

// The whole name has to be used up. CanonicalType() stops at a top-level comma, so "A, lib" gives
// nullopt, although assemblies inside the argument brackets are accepted and dropped.
std::optional<std::string> Canonical(std::string_view name) {
  std::string canonical;
  std::size_t i = 0;
  if (!CanonicalType(name, i, canonical, 0) || i != name.size()) return std::nullopt;
  return canonical;
}

// Decides which classes may appear as records at all: a malformed name and a well-formed but
// unknown one both end in Fail(), which throws, so a returned tag is one from KnownClasses().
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
  // These names pass in member and element declarations only. ClassTag() does not look here, so a
  // class record that bears one of them still fails.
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

}  // namespace

// Checks the header, then reads top-level records until the end marker. The indexes that Class(),
// String() and Array() return are dropped here because NewObject() has already filed each object
// under its id. References stay as ids, since their target may come later in the file; the root id
// is likewise not looked up here.
void Parser::Parse() {
  if (U8() != static_cast<uint8_t>(RecordType::SerializationHeader)) Fail("not a save file: no serialization header");
  root_ = I32();
  I32();  // header id
  const int32_t major = I32();
  const int32_t minor = I32();
  if (major != 1 || minor != 0)
    Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
  for (;;) {
    const std::size_t at = pos_;
    const auto type = static_cast<RecordType>(U8());
    switch (type) {
      case RecordType::MessageEnd:
        // The end marker must be the last byte of the input. A file without one fails too, because
        // the next U8() finds nothing left.
        if (pos_ != in_.size()) Fail("data after the end of the message at offset " + std::to_string(pos_));
        return;
      case RecordType::BinaryLibrary: Library(); break;
      case RecordType::ClassWithId:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembers: Class(type, 0); break;
      case RecordType::BinaryObjectString: String(); break;
      case RecordType::BinaryArray:
      case RecordType::ArraySingleObject: Array(type, 0); break;
      default: Unexpected(type, at);
    }
  }
}

// The caller passes the offset of the type byte, since pos_ has already moved past it.
void Parser::Unexpected(RecordType type, std::size_t at) {
  Fail("unexpected record type " + std::to_string(static_cast<int>(type)) + " at offset " + std::to_string(at));
}

// Cannot wrap below zero: pos_ moves only after Need() has confirmed that the bytes exist. New
// reading code must keep that order.
std::size_t Parser::Left() const { return in_.size() - pos_; }

void Parser::Need(std::size_t n) const {
  if (Left() < n) Fail("file ends early at offset " + std::to_string(in_.size()));
}

uint8_t Parser::U8() {
  Need(1);
  return in_[pos_++];
}

// Assembles n bytes, lowest first, whatever the byte order of the machine: 2C 01 00 00 gives 0x2C
// + 0x100 = 300. n runs from 0 to 8, and 0 reads nothing, which the Char case relies on for ASCII.
uint64_t Parser::Little(int n) {
  Need(n);
  uint64_t v = 0;
  for (int k = 0; k < n; ++k) v |= static_cast<uint64_t>(in_[pos_ + k]) << (8 * k);
  pos_ += n;
  return v;
}

int32_t Parser::I32() { return static_cast<int32_t>(static_cast<uint32_t>(Little(4))); }

// A count of things that each take at least one more byte.
uint32_t Parser::Count(const char* what) {
  // Bounding the count by the bytes left keeps a false one from causing a huge allocation, as in
  // ClassRecord(), which sizes its vectors by it. Array lengths do not go through here, because a
  // run of nulls covers many elements in a few bytes.
  const int32_t n = I32();
  if (n < 0 || static_cast<std::size_t>(n) > Left())
    Fail(std::string("impossible ") + what + " " + std::to_string(n) + " at offset " + std::to_string(pos_ - 4));
  return static_cast<uint32_t>(n);
}

// Length-prefixed string: the byte count in 7-bit groups, at most five.
std::string_view Parser::Text() {
  uint32_t n = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t b = U8();
    // The fifth byte has room for three more bits, which limits the length to 2^31 - 1. The mask
    // also covers the continuation bit, so a sixth byte is never read. In a short case, AC 02
    // gives 0x2C + (2 << 7) = 300.
    if (shift == 28 && (b & 0xF8) != 0) Fail("string length too large at offset " + std::to_string(pos_ - 1));
    n |= static_cast<uint32_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) break;
  }
  Need(n);
  // The view points into the input and copies nothing, so it is valid only as long as the input
  // bytes are. declared_ and String() both depend on this.
  std::string_view s(reinterpret_cast<const char*>(in_.data()) + pos_, n);
  if (const std::size_t bad = FirstInvalidUtf8(s); bad != std::string_view::npos)
    Fail("string that is not valid UTF-8 at offset " + std::to_string(pos_ + bad));
  pos_ += n;
  return s;
}

// Files an object under its id and returns its index in objects_. Negative ids are allowed, zero
// is not. The index stays good as objects_ grows, but a reference to the element may not, so
// callers hold on to the index.
uint32_t Parser::NewObject(int32_t id, Object o) {
  if (id == 0) Fail("object id 0 at offset " + std::to_string(pos_));
  const auto index = static_cast<uint32_t>(objects_.size());
  if (!by_id_.Add(id, index)) Fail("object id " + std::to_string(id) + " used twice");
  objects_.push_back(o);
  return index;
}

// Only the id is remembered; the name is read to validate it and move past it. KnownLibrary()
// looks ids up while parsing, so a library has to be declared before the class that uses it.
void Parser::Library() {
  const int32_t id = I32();
  Text();
  if (!libraries_.insert(id).second) Fail("library id " + std::to_string(id) + " used twice");
}

// A type name in a member or element declaration; each distinct one is checked once.
void Parser::Declared(std::string_view name) {
  // The set holds names as the file spells them, so two spellings of one canonical type count as
  // two. With 4096 names stored, the next new one fails, while repeats still pass.
  if (declared_.count(name)) return;
  if (!DeclarableType(name)) Fail("type not part of a save file: " + Printable(name));
  if (declared_.size() >= kMaxTypeNames) Fail("too many type names");
  declared_.insert(name);
}

void Parser::KnownLibrary(int32_t id) {
  if (!libraries_.count(id)) Fail("class names library " + std::to_string(id) + ", which the file never declared");
}

PrimitiveType Parser::Primitive() {
  const uint8_t p = U8();
  if (p == 0 || p == 4 || p > static_cast<uint8_t>(PrimitiveType::UInt64))
    Fail("unknown primitive type " + std::to_string(p) + " at offset " + std::to_string(pos_ - 1));
  return static_cast<PrimitiveType>(p);
}

// Stores the raw bits without sign extension or conversion: an Int16 of -1 becomes 0xFFFF and a
// Single keeps its bit pattern. Whoever reads bits must interpret them by the primitive field.
Value Parser::PrimitiveValue(PrimitiveType p) {
  Value v;
  v.kind = Value::kPrimitive;
  v.primitive = p;
  switch (p) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: v.bits = Little(1); break;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: v.bits = Little(2); break;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: v.bits = Little(4); break;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: v.bits = Little(8); break;
    case PrimitiveType::Char: {  // one UTF-8 encoded character
      const std::size_t at = pos_;
      const uint8_t lead = U8();
      // The lead byte tells how many bytes follow: C3 means one more, and 80 to BF cannot start a
      // character. The count is only a first guess; a lead such as F8 gets 3 here and is left to
      // the UTF-8 check below to refuse.
      const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
      if (more < 0) Fail("bad character at offset " + std::to_string(at));
      Little(more);
      if (!IsValidUtf8({reinterpret_cast<const char*>(in_.data()) + at, static_cast<std::size_t>(more) + 1}))
        Fail("bad character at offset " + std::to_string(at));
      break;
    }
    case PrimitiveType::Decimal: Text(); break;
    default: Fail("unknown primitive type at offset " + std::to_string(pos_));
  }
  return v;
}

// One member value or array element written as a record.
Value Parser::Record(int depth, bool in_array) {
  // Loops only to step over library records; every other record type returns a value or fails.
  // Nested classes and arrays are read completely, one level deeper, before their kInline value is
  // returned.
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
      case RecordType::MemberPrimitiveTyped: return PrimitiveValue(Primitive());
      case RecordType::MemberReference: {
        const int32_t id = I32();
        if (id == 0) Fail("reference to object 0 at offset " + std::to_string(at));
        v.kind = Value::kReference;
        // A negative id wraps in the unsigned field, -3 becoming 4294967293, so it must be cast
        // back to int32_t before a call to Find(). Whether the object exists is not checked here.
        v.index = static_cast<uint32_t>(id);
        return v;
      }
      case RecordType::ObjectNull: v.kind = Value::kNull; return v;
      case RecordType::ObjectNullMultiple256:
      case RecordType::ObjectNullMultiple: {
        // A class member is exactly one value, so a run of nulls would shift the members after it.
        // Only arrays can take one, and Array() subtracts its count from the elements still due.
        if (!in_array) Unexpected(type, at);
        const int64_t n = type == RecordType::ObjectNullMultiple256 ? U8() : I32();
        if (n <= 0) Fail("empty run of nulls at offset " + std::to_string(at));
        v.kind = Value::kNullRun;
        v.index = static_cast<uint32_t>(n);
        return v;
      }
      default: Unexpected(type, at);
    }
  }
}

void Parser::CheckDepth(int depth) const {
  if (depth > kMaxDepth) Fail("records nested too deep at offset " + std::to_string(pos_));
}

// Moves the values of a finished object from the work stack to the graph.
void Parser::Finish(uint32_t index, std::size_t base) {
  Object& o = objects_[index];
  o.begin = static_cast<uint32_t>(values_.size());
  o.count = static_cast<uint32_t>(stack_.size() - base);
  values_.insert(values_.end(), stack_.begin() + static_cast<std::ptrdiff_t>(base), stack_.end());
  // Cuts the stack back to where this object began, which leaves the values of the enclosing,
  // unfinished object on top.
  stack_.resize(base);
}

// Reads one class object, its layout first and then one value per member. A ClassWithId record
// borrows the layout of an earlier class record, named by that record's object id; the other types
// bring their own through ClassRecord().
uint32_t Parser::Class(RecordType type, int depth) {
  CheckDepth(depth);
  const int32_t id = I32();
  uint32_t info;
  if (type == RecordType::ClassWithId) {
    const int32_t meta = I32();
    auto it = class_by_id_.find(meta);
    if (it == class_by_id_.end()) Fail("class record refers to unknown class " + std::to_string(meta));
    info = it->second;
  } else {
    const bool typed =
        type == RecordType::ClassWithMembersAndTypes || type == RecordType::SystemClassWithMembersAndTypes;
    const bool with_library = type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers;
    info = ClassRecord(typed, with_library);
    // Registered before the members are read, so an object nested inside this one can already
    // reuse its layout.
    class_by_id_.emplace(id, info);
  }
  const uint32_t index = NewObject(id, {Object::kClass, info});
  // A borrowed layout was counted against the bytes left at its first use, not now. Each member
  // takes at least one byte, so too many can be refused before reading starts.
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
uint32_t Parser::ClassRecord(bool typed, bool with_library) {
  const std::string_view name = Text();
  const Tag tag = ClassTag(name);
  const uint32_t n = Count("member count");
  std::vector<std::string_view> names(n);
  for (auto& member : names) member = Text();
  ClassInfo c{tag, std::vector<BinaryType>(n), std::vector<PrimitiveType>(n, PrimitiveType::Int32), {}};
  const auto& schema = SchemaMembers(tag);
  c.slots.assign(schema.size(), -1);
  // Maps members by name, so their order in the file is free: a Vector3 written as z, x, y gets
  // slots {1, 2, 0}. A missing member keeps -1, the first of two equal names wins, and a name
  // outside the schema gets no slot.
  for (std::size_t s = 0; s < schema.size(); ++s)
    for (uint32_t m = 0; m < n; ++m)
      if (names[m] == schema[s]) {
        c.slots[s] = static_cast<int32_t>(m);
        break;
      }
  if (!typed) {
    // Needs the slots filled in above. The library id comes last in the record, with or without
    // types, so it is read only after the member information.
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
  // All type bytes come first, then the extra information in member order for those types that
  // have any. Reading too little or too much here would misplace everything after it.
  for (uint32_t m = 0; m < n; ++m) {
    switch (c.types[m]) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: c.primitives[m] = Primitive(); break;
      case BinaryType::SystemClass:
      case BinaryType::Class: ClassTypeInfo(c.types[m]); break;
      default: break;
    }
  }
  if (with_library) KnownLibrary(I32());
  classes_.push_back(std::move(c));
  return static_cast<uint32_t>(classes_.size() - 1);
}

// The type information of a member or element that names a class: its name,
// and for a class of a library, which library.
void Parser::ClassTypeInfo(BinaryType type) {
  Declared(Text());
  if (type == BinaryType::Class) KnownLibrary(I32());
}

// Without types in the file, each member's type is the one the class has:
// a member the class does not have cannot even be skipped.
void Parser::Untyped(ClassInfo& c, const std::vector<std::string_view>& names) const {
  std::vector<bool> known(names.size(), false);
  for (std::size_t s = 0; s < c.slots.size(); ++s) {
    const int32_t m = c.slots[s];
    if (m < 0) continue;
    // Only members that own a slot are marked. The second of two equal names has none, so it fails
    // below like an unknown member.
    known[m] = true;
    const uint8_t p = SchemaPrimitive(c.tag, s);
    // Object here simply means anything written as a record: Class() asks only whether a member is
    // Primitive and sends all others to Record().
    c.types[m] = p == 0 ? BinaryType::Object : BinaryType::Primitive;
    if (p != 0) c.primitives[m] = static_cast<PrimitiveType>(p);
  }
  for (std::size_t m = 0; m < names.size(); ++m)
    if (!known[m]) Fail("class record without types names an unknown member: " + Printable(names[m]));
}

uint32_t Parser::String() {
  const int32_t id = I32();
  const std::string_view s = Text();
  // Keeps the text as an offset and a length into the input instead of a copy; bytes() gives the
  // data they refer to.
  const auto offset = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(s.data()) - in_.data());
  return NewObject(id, {Object::kString, 0, offset, static_cast<uint32_t>(s.size())});
}

// Reads either array form. ArraySingleObject has just a length, while BinaryArray also states its
// shape, rank, possible lower bound and element type, which are checked down to a plain zero-based
// list.
uint32_t Parser::Array(RecordType type, int depth) {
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
    // The lower bound is present only for the SingleOffset shape; the short circuit keeps I32()
    // from eating four bytes of a Single array.
    if (shape == static_cast<uint8_t>(BinaryArrayType::SingleOffset) && I32() != 0)
      Fail("array with a lower bound, at offset " + std::to_string(pos_ - 4));
    const uint8_t element = U8();
    switch (static_cast<BinaryType>(element)) {
      case BinaryType::Object: break;
      case BinaryType::SystemClass:
      case BinaryType::Class: ClassTypeInfo(static_cast<BinaryType>(element)); break;
      default: Fail("array of elements a save file never holds, at offset " + std::to_string(pos_ - 1));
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
    // Without this check the unsigned subtraction below would wrap, and the loop would go on
    // reading elements.
    if (n > left) Fail("run of nulls past the end of the array at offset " + std::to_string(pos_));
    left -= n;
    stack_.push_back(v);
  }
  Finish(index, base);
  // Looked up again by index, because nested records may have moved objects_. The length can
  // exceed the number of values: three pairs and a run of 97 nulls give count 4 and length 100.
  objects_[index].length = static_cast<uint32_t>(length);
  return index;
}

}  // namespace hollowfen::nrbf_detail
