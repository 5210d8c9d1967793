// Fuzz target for the save-file reader: any input either fails with NrbfError
// or gives a record that writes and reads back to the same record and whose
// every string is well-formed UTF-8 (what the .NET reader accepts). Anything
// else (a crash, another exception, a leak, a sanitizer report) is a finding.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "nrbf_test_dump.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/utf8.h"

namespace {

using namespace hollowfen;

bool AllUtf8(const std::initializer_list<const std::string*> texts) {
  for (const std::string* t : texts)
    if (!IsValidUtf8(*t)) return false;
  return true;
}

bool StacksUtf8(const SlotMap& slots) {
  bool ok = true;
  slots.for_each([&](const int32_t&, const InventoryItemRef& s) { ok = ok && (!s || IsValidUtf8(s->item_id)); });
  return ok;
}

template <typename Map> bool KeysUtf8(const Map* map) {
  if (!map) return true;
  for (const std::string& key : map->keys())
    if (!IsValidUtf8(key)) return false;
  return true;
}

// Every string of the record: its fields, map keys and member records.
bool RecordIsUtf8(const PlayerData& p) {
  if (!AllUtf8({&p.filename, &p.version, &p.current_scene})) return false;
  if (!KeysUtf8(p.unique_ids.get()) || !KeysUtf8(p.unlocked_ids.get()) || !KeysUtf8(p.removed_objects.get()) ||
      !KeysUtf8(p.dropped_items.get()) || !KeysUtf8(p.built_constructions.get()) || !KeysUtf8(p.sowed_plants.get()) ||
      !KeysUtf8(p.trained_characters.get()) || !KeysUtf8(p.stored_items.get()))
    return false;
  bool ok = (!p.inventory || StacksUtf8(*p.inventory)) && (!p.equipped_items || StacksUtf8(*p.equipped_items));
  if (p.dropped_items)
    p.dropped_items->for_each([&](const std::string&, const std::shared_ptr<DroppedItemData>& d) {
      ok = ok && (!d || AllUtf8({&d->uid, &d->item_id, &d->scene}));
    });
  if (p.built_constructions)
    p.built_constructions->for_each([&](const std::string&, const std::shared_ptr<BuiltConstructionData>& c) {
      ok = ok && (!c || AllUtf8({&c->uid, &c->construction_id, &c->scene}));
    });
  if (p.sowed_plants)
    p.sowed_plants->for_each([&](const std::string&, const std::shared_ptr<SowedPlantData>& s) {
      ok = ok && (!s || AllUtf8({&s->uid, &s->plant_id, &s->scene}));
    });
  if (p.trained_characters)
    p.trained_characters->for_each([&](const std::string&, const std::shared_ptr<TrainedCharacterData>& c) {
      ok = ok && (!c || AllUtf8({&c->uid, &c->character_id, &c->scene}));
    });
  if (p.stored_items)
    p.stored_items->for_each(
        [&](const std::string&, const std::shared_ptr<StoredItemData>& b) { ok = ok && (!b || StacksUtf8(b->items)); });
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hollowfen;
  std::unique_ptr<PlayerData> record;
  try {
    record = ReadPlayerData(std::span(data, size));
  } catch (const NrbfError&) {
    return 0;
  }
  if (!record) std::abort();
  if (!RecordIsUtf8(*record)) std::abort();
  const std::unique_ptr<PlayerData> again = ReadPlayerData(WritePlayerData(*record));
  if (test::Dump(*again) != test::Dump(*record)) std::abort();
  return 0;
}
