// A save can hold values no game could have made (a hand-edited or damaged
// file that still parses). Each one is put back to what a new game has, with
// one log line naming the field, so the game plays on instead of keeping the
// value and writing it into every later save.
#include <cmath>
#include <string>
#include <vector>

#include "platform/log.h"
#include "save/player_data.h"

namespace hollowfen {

namespace {

// One NaN or infinite coordinate is enough to make the whole position unusable.
bool Finite(const Vector3Data& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Only writes the log line; the caller changes the value. It keeps a reference to the file name,
// so that string must outlive it.
class Repair {
 public:
  explicit Repair(const std::string& file) : file_(file) {}
  void Note(const std::string& field, const std::string& what) {
    Log::Warning("Save \"" + file_ + "\": field \"" + field + "\" " + what);
  }

 private:
  const std::string& file_;
};

// Drops every stack of `slots` with a negative quantity.
void DropNegativeStacks(SlotMap* slots, const std::string& field, Repair& repair) {
  if (!slots) return;
  // The loop goes over the keys because its body erases entries from the map.
  for (const int32_t slot : slots->keys()) {
    const InventoryItemRef* stack = slots->find(slot);
    // A quantity of 0 is kept, as is a null entry; only values below 0 are dropped.
    if (!stack || !*stack || (*stack)->quantity >= 0) continue;
    repair.Note(field + "[" + std::to_string(slot) + "].quantity",
                "is negative (" + std::to_string((*stack)->quantity) + "); the stack is dropped");
    // `stack` points into the map, so the log line that reads its quantity has to come before the
    // erase.
    slots->erase(slot);
  }
}

// World records that lie nowhere: a non-finite position.
template <typename Map> void DropRecordsNowhere(Map* records, const std::string& field, Repair& repair) {
  if (!records) return;
  for (const std::string& uid : records->keys()) {
    const auto* record = records->find(uid);
    if (!record || !*record || Finite((*record)->pos)) continue;
    repair.Note(field + "[\"" + uid + "\"].pos", "is not a finite position; the record is dropped");
    records->erase(uid);
  }
}

}  // namespace

// SaveSystem::LoadData calls this on a freshly read record before caching it, so the rest of the
// game does not see the bad values. It works on the members of this record, not on the current one
// from Get(). The log names the file by `loaded_as`, since the record's own filename field comes
// from the same file and may be wrong too.
void PlayerData::DropImpossibleValues(const std::string& loaded_as) {
  Repair repair(loaded_as);
  if (!Finite(current_pos)) {
    repair.Note("current_pos", "is not a finite position; the player starts where the scene puts it");
    current_pos = Vector3Data();
    current_entry_index = 0;
  }
  // The finite test is needed for NaN, which compares false against both bounds and would pass
  // them. The range is half open: 23.5 stays, 24.0 is reset to 6.0.
  if (!std::isfinite(day_time) || day_time < 0.0f || day_time >= 24.0f) {
    repair.Note("day_time", "is not an hour from 0 to 24; the clock starts at 6:00");
    day_time = 6.0f;
  }
  if (day < 1) {
    repair.Note("day", "is below 1; it becomes 1");
    day = 1;
  }
  // Walking over addresses lets one loop repair all three fields, and the address then picks the
  // name for the log.
  for (float* volume : {&master_volume, &music_volume, &sfx_volume}) {
    if (std::isfinite(*volume)) continue;
    repair.Note(volume == &master_volume  ? "master_volume"
                : volume == &music_volume ? "music_volume"
                                          : "sfx_volume",
                "is not a finite number; it becomes 1");
    *volume = 1.0f;
  }
  if (attributes) {
    // Without an entry the player starts the attribute afresh, full.
    for (const AttributeType type : attributes->keys()) {
      const float* value = attributes->find(type);
      if (!value || std::isfinite(*value)) continue;
      // The log shows the number of the enum value, the same number that serves as key.
      repair.Note("attributes[" + std::to_string(static_cast<int32_t>(type)) + "]",
                  "is not a finite number; the attribute starts full");
      attributes->erase(type);
    }
  }
  if (timed_bonus_effects) {
    for (const BonusType type : timed_bonus_effects->keys()) {
      const auto* bonus = timed_bonus_effects->find(type);
      // A bonus needs both numbers, so one bad value drops the whole entry.
      if (!bonus || !*bonus || (std::isfinite((*bonus)->time) && std::isfinite((*bonus)->value))) continue;
      repair.Note("timed_bonus_effects[" + std::to_string(static_cast<int32_t>(type)) + "]",
                  "has a time or value that is not a finite number; the bonus is dropped");
      timed_bonus_effects->erase(type);
    }
  }
  DropNegativeStacks(inventory.get(), "inventory", repair);
  DropNegativeStacks(equipped_items.get(), "equipped_items", repair);
  if (stored_items) {
    // Walking the boxes directly works here because only the stacks inside a box are erased;
    // stored_items itself keeps its entries.
    stored_items->for_each([&](const std::string& box, const std::shared_ptr<StoredItemData>& data) {
      if (data) DropNegativeStacks(&data->items, "stored_items[\"" + box + "\"].items", repair);
    });
  }
  if (dropped_items) {
    for (const std::string& uid : dropped_items->keys()) {
      const auto* item = dropped_items->find(uid);
      if (!item || !*item || (*item)->quantity >= 0) continue;
      repair.Note("dropped_items[\"" + uid + "\"].quantity",
                  "is negative (" + std::to_string((*item)->quantity) + "); the item is dropped");
      dropped_items->erase(uid);
    }
  }
  // Items already dropped for their quantity are gone by now, so an item with both faults is
  // logged once.
  DropRecordsNowhere(dropped_items.get(), "dropped_items", repair);
  DropRecordsNowhere(built_constructions.get(), "built_constructions", repair);
  DropRecordsNowhere(sowed_plants.get(), "sowed_plants", repair);
  DropRecordsNowhere(trained_characters.get(), "trained_characters", repair);
}

}  // namespace hollowfen
