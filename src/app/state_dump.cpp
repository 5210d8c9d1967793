/*
 * Builds a JSON picture of the running game and writes it to a file. StateDump reads the save
 * record, the game, the player character and the list of selectables; Player, Slots and
 * ObjectEntry make the nested parts. A missing record or character gives zeros, empty lists, false
 * or null, so the top-level and player keys stay the same. WriteStateDump finishes the text before
 * it touches the disk.
 */
#include "app/state_dump.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "core/the_game.h"
#include "data/craft_data.h"
#include "data/craft_kinds.h"
#include "data/enums.h"
#include "platform/enum_info.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "world/destructible.h"
#include "world/item_provider.h"
#include "world/selectable.h"

namespace hollowfen {

namespace {

using Json = nlohmann::ordered_json;

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// which a plain char can hold.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

Json Vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

// "health" for AttributeType::Health; the number for a value without a name.
std::string AttributeName(AttributeType type) {
  const auto* named = EnumNames<AttributeType>::Get().FindValue(static_cast<int32_t>(type));
  return named ? Lower(named->first) : std::to_string(static_cast<int32_t>(type));
}

// Stacks in slot order.
Json Slots(const SlotMap& slots) {
  std::vector<int32_t> keys = slots.keys();
  // Sorted here so the output does not hang on the order in which the map hands out its keys.
  std::sort(keys.begin(), keys.end());
  Json list = Json::array();
  for (int32_t slot : keys) {
    const InventoryItemRef* stack = slots.find(slot);
    // Empty slots leave no entry, so stacks in slots 0 and 3 give a list of two, told apart by
    // their slot field.
    if (!stack || !*stack) continue;
    list.push_back(Json{{"slot", slot},
                        {"id", (*stack)->item_id},
                        {"quantity", (*stack)->quantity},
                        {"durability", (*stack)->durability}});
  }
  return list;
}

Json Player(const PlayerData* record) {
  const PlayerCharacter* character = PlayerCharacter::Get();
  Json p;
  p["pos"] = character ? Vec(character->transform().position()) : Json(nullptr);
  Json attributes = Json::object();
  if (record) {
    record->attributes->for_each(
        [&](const AttributeType& type, const float& value) { attributes[AttributeName(type)] = value; });
  }
  p["attributes"] = attributes;
  p["inventory"] = record ? Slots(*record->inventory) : Json::array();
  p["equipment"] = record ? Slots(*record->equipped_items) : Json::array();
  p["dead"] = character && character->IsDead();
  p["build_mode"] = character && character->IsBuildMode();
  return p;
}

Json ObjectEntry(const Selectable& select) {
  const GameObject& go = select.gameObject();
  std::string id;
  Json o;
  o["uid"] = select.GetUID();
  o["name"] = go.name;
  // KindOfObject writes id only when it finds a definition; otherwise the string stays empty and
  // the key is left out.
  o["kind"] = KindOfObject(go, &id);
  if (!id.empty()) o["id"] = id;
  o["pos"] = Vec(go.transform().position());
  if (const Destructible* d = go.GetComponent<Destructible>()) o["hp"] = d->hp;
  o["active"] = go.activeInHierarchy() && select.IsActive();
  return o;
}

}  // namespace

// The first match wins, from the craft kinds down to the plain components. An object that a craft
// kind recognizes keeps that kind's name even when it also has a Destructible; its hp still shows
// in ObjectEntry.
std::string KindOfObject(const GameObject& object, std::string* id) {
  for (const CraftKinds::Kind& kind : CraftKinds::All()) {
    const CraftData* definition = nullptr;
    if (kind.recognize && kind.recognize(object, definition)) {
      if (id && definition) *id = definition->id;
      return kind.name;
    }
  }
  if (object.GetComponent<Destructible>()) return "destructible";
  if (const ItemProvider* provider = object.GetComponent<ItemProvider>()) {
    if (id && provider->item) *id = provider->item->id;
    return "provider";
  }
  return "other";
}

nlohmann::ordered_json StateDump() {
  const PlayerData* record = PlayerData::Get();
  const TheGame* game = TheGame::Get();
  Json d;
  d["scene"] = SceneManager::CurrentName();
  d["day"] = record ? record->day : 0;
  d["day_time"] = record ? record->day_time : 0.0f;
  d["world_seed"] = record ? record->world_seed : 0;
  d["paused"] = game && game->IsPaused();
  d["player"] = Player(record);
  // Null, dead and destroyed entries are skipped; inactive ones stay in, marked by their active
  // field.
  Json objects = Json::array();
  for (const Selectable* select : Selectable::GetAll())
    if (select && select->IsAlive() && !select->gameObject().IsDestroyed()) objects.push_back(ObjectEntry(*select));
  d["objects"] = objects;
  return d;
}

bool WriteStateDump(const std::filesystem::path& path, std::string* error) {
  const std::string text = StateDump().dump(2) + "\n";
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  std::error_code ec;
  // The result is not checked here: if the temporary file still cannot be written, the stream test
  // below reports it.
  std::filesystem::remove(tmp, ec);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      if (error) *error = "cannot write the state dump \"" + path.string() + "\"";
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    if (error) *error = "cannot write the state dump \"" + path.string() + "\": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace hollowfen
