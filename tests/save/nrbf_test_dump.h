/*
 * Turns a whole player record into one string, building it up in a single buffer. Dump writes the
 * plain fields itself and hands the maps to DumpMap, which walks a map and calls DumpEntry; that
 * one joins the texts from the DumpKey and DumpValue overloads chosen by static type. A storage
 * box holds a map of its own, so its DumpEntry calls back into DumpMap with a deeper indent.
 * Nothing here changes the record or keeps state between calls.
 */
#pragma once
// The canonical text form of a player record that the .NET peer (peer/SavePeer.cs)
// prints too: fields in declaration order, maps in enumeration order with their
// change counter and bucket count, floats as their bits, strings quoted when
// plain ASCII and as UTF-8 hex otherwise. Equal text means equal records.
#include <bit>
#include <cstdio>
#include <string>

#include "save/player_data.h"

namespace hollowfen::test {

// The two forms cannot be confused, since the plain one starts with a quote and the other with
// utf8. A quote or backslash also forces hex, so no escaping is needed: a"b becomes utf8:612262.
// The empty string counts as plain and gives two quotes.
inline std::string DumpStr(const std::string& s) {
  bool plain = true;
  // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative and reach
  // the hex printing below sign-extended.
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') plain = false;
  if (plain) return "\"" + s + "\"";
  std::string out = "utf8:";
  char hex[3];
  for (unsigned char c : s) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    out += hex;
  }
  return out;
}

// Comparing bits avoids any rounding or locale in the text: 1.0f gives 3f800000. It is stricter
// than ==, as 0 and -0 (80000000) come out different. The buffer holds eight digits and the
// terminator.
inline std::string DumpF(float f) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", std::bit_cast<uint32_t>(f));
  return hex;
}

inline std::string DumpV(const Vector3Data& v) { return "[" + DumpF(v.x) + " " + DumpF(v.y) + " " + DumpF(v.z) + "]"; }
inline std::string DumpQ(const QuaternionData& q) {
  return "[" + DumpF(q.x) + " " + DumpF(q.y) + " " + DumpF(q.z) + " " + DumpF(q.w) + "]";
}

inline std::string DumpKey(const std::string& k) { return DumpStr(k); }
inline std::string DumpKey(int32_t k) { return std::to_string(k); }
// Enum keys are written as their numbers, so renaming an enumerator leaves the text alone while
// renumbering one changes it.
inline std::string DumpKey(AttributeType k) { return std::to_string(static_cast<int32_t>(k)); }
inline std::string DumpKey(BonusType k) { return std::to_string(static_cast<int32_t>(k)); }

inline std::string DumpValue(float v) { return DumpF(v); }
inline std::string DumpValue(int32_t v) { return std::to_string(v); }
inline std::string DumpValue(bool v) { return v ? "true" : "false"; }
// A null pointer stored as a map value gets its own text, so it differs both from a missing entry
// and from a default-filled object. The overloads below do the same.
inline std::string DumpValue(const std::shared_ptr<InventoryItemData>& i) {
  if (!i) return "null";
  return "{item_id=" + DumpStr(i->item_id) + " quantity=" + std::to_string(i->quantity) +
         " durability=" + DumpF(i->durability) + "}";
}
inline std::string DumpValue(const std::shared_ptr<TimedBonusData>& t) {
  if (!t) return "null";
  return "{bonus=" + std::to_string(static_cast<int32_t>(t->bonus)) + " time=" + DumpF(t->time) +
         " value=" + DumpF(t->value) + "}";
}
inline std::string DumpValue(const std::shared_ptr<DroppedItemData>& d) {
  if (!d) return "null";
  return "{uid=" + DumpStr(d->uid) + " item_id=" + DumpStr(d->item_id) + " scene=" + DumpStr(d->scene) +
         " pos=" + DumpV(d->pos) + " quantity=" + std::to_string(d->quantity) + " durability=" + DumpF(d->durability) +
         "}";
}
inline std::string DumpValue(const std::shared_ptr<BuiltConstructionData>& c) {
  if (!c) return "null";
  return "{uid=" + DumpStr(c->uid) + " construction_id=" + DumpStr(c->construction_id) + " scene=" + DumpStr(c->scene) +
         " pos=" + DumpV(c->pos) + " rot=" + DumpQ(c->rot) + " durability=" + DumpF(c->durability) + "}";
}
inline std::string DumpValue(const std::shared_ptr<SowedPlantData>& p) {
  if (!p) return "null";
  return "{uid=" + DumpStr(p->uid) + " plant_id=" + DumpStr(p->plant_id) + " scene=" + DumpStr(p->scene) +
         " pos=" + DumpV(p->pos) + " rot=" + DumpQ(p->rot) + " growth_stage=" + std::to_string(p->growth_stage) + "}";
}
inline std::string DumpValue(const std::shared_ptr<TrainedCharacterData>& c) {
  if (!c) return "null";
  return "{uid=" + DumpStr(c->uid) + " character_id=" + DumpStr(c->character_id) + " scene=" + DumpStr(c->scene) +
         " pos=" + DumpV(c->pos) + " rot=" + DumpQ(c->rot) + "}";
}

// Declared ahead because the box overload of DumpEntry calls it while DumpMap itself calls
// DumpEntry.
template <typename M> void DumpMap(std::string& o, const std::string& indent, const std::string& name, const M* map);

// Being a plain function, this wins over the template below for a box pointer. The template could
// not serve here, as no DumpValue takes a box.
inline void DumpEntry(std::string& o, const std::string& indent, const std::string& key,
                      const std::shared_ptr<StoredItemData>& box) {
  if (!box) {
    o += indent + key + " => null\n";
    return;
  }
  o += indent + key + " => StoredItemData\n";
  DumpMap(o, indent + "  ", "items", &box->items);
}
template <typename V>
void DumpEntry(std::string& o, const std::string& indent, const std::string& key, const V& value) {
  o += indent + key + " => " + DumpValue(value) + "\n";
}

// A null map and an empty one stay distinct: the first prints null, the second a header with
// count=0. Because the header carries the version and capacity, two maps with equal entries can
// still differ in text.
template <typename M> void DumpMap(std::string& o, const std::string& indent, const std::string& name, const M* map) {
  if (map == nullptr) {
    o += indent + name + ": null\n";
    return;
  }
  o += indent + name + ": version=" + std::to_string(map->version()) + " hashsize=" + std::to_string(map->capacity()) +
       " count=" + std::to_string(map->size()) + "\n";
  // Entries are not sorted, so a changed enumeration order shows up as a difference.
  map->for_each([&](const auto& k, const auto& v) { DumpEntry(o, indent + "  ", DumpKey(k), v); });
}

// The order of these lines is part of the format: moving, adding or renaming one here needs the
// same change in the peer, or equal records stop matching.
inline std::string Dump(const PlayerData& p) {
  std::string o;
  o += "filename: " + DumpStr(p.filename) + "\n";
  o += "version: " + DumpStr(p.version) + "\n";
  o += "last_save: " + std::to_string(p.last_save.ticks) + " " + std::to_string(p.last_save.kind) + "\n";
  o += "world_seed: " + std::to_string(p.world_seed) + "\n";
  o += "current_scene: " + DumpStr(p.current_scene) + "\n";
  o += "current_entry_index: " + std::to_string(p.current_entry_index) + "\n";
  o += "current_pos: " + DumpV(p.current_pos) + "\n";
  o += "day: " + std::to_string(p.day) + "\n";
  o += "day_time: " + DumpF(p.day_time) + "\n";
  o += "xp: " + std::to_string(p.xp) + "\n";
  o += "master_volume: " + DumpF(p.master_volume) + "\n";
  o += "music_volume: " + DumpF(p.music_volume) + "\n";
  o += "sfx_volume: " + DumpF(p.sfx_volume) + "\n";
  DumpMap(o, "", "attributes", p.attributes.get());
  DumpMap(o, "", "unique_ids", p.unique_ids.get());
  DumpMap(o, "", "unlocked_ids", p.unlocked_ids.get());
  DumpMap(o, "", "timed_bonus_effects", p.timed_bonus_effects.get());
  DumpMap(o, "", "inventory", p.inventory.get());
  DumpMap(o, "", "equipped_items", p.equipped_items.get());
  DumpMap(o, "", "removed_objects", p.removed_objects.get());
  DumpMap(o, "", "dropped_items", p.dropped_items.get());
  DumpMap(o, "", "built_constructions", p.built_constructions.get());
  DumpMap(o, "", "sowed_plants", p.sowed_plants.get());
  DumpMap(o, "", "trained_characters", p.trained_characters.get());
  DumpMap(o, "", "stored_items", p.stored_items.get());
  return o;
}

}  // namespace hollowfen::test
