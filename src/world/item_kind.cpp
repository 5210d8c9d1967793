// Ground items as a craft kind: tools create a stack with the item's full
// durability, as loot does.
#include "data/craft_data.h"
#include "data/craft_kinds.h"
#include "platform/game_object.h"
#include "world/item.h"

namespace hollowfen {

namespace {

int CreateItems(const CraftData& data, const glm::vec3& ground, int count) {
  const ItemData* item = data.GetItem();
  if (!item || count <= 0) return 0;
  return Item::Create(item, ground, count, item->durability) ? count : 0;
}

bool IsItem(const GameObject& object, const CraftData*& definition) {
  const Item* item = object.GetComponent<Item>();
  if (!item) return false;
  definition = item->data;
  return true;
}

}  // namespace

HF_REGISTER_CRAFT_KIND(item, "item", CreateItems, IsItem)

}  // namespace hollowfen
