// Constructions and plants as craft kinds: tools build them at once, each one
// recorded as if the player had built or sown it.
#include "data/craft_data.h"
#include "data/craft_kinds.h"
#include "platform/game_object.h"
#include "world/construction.h"
#include "world/plant.h"

namespace hollowfen {

namespace {

int CreateConstructions(const CraftData& data, const glm::vec3& ground, int count) {
  const ConstructionData* construction = data.GetConstruction();
  int made = 0;
  for (int i = 0; construction && i < count; ++i) made += Construction::Create(construction, ground) != nullptr;
  return made;
}

bool IsConstruction(const GameObject& object, const CraftData*& definition) {
  const Construction* c = object.GetComponent<Construction>();
  if (!c) return false;
  definition = c->data;
  return true;
}

int CreatePlants(const CraftData& data, const glm::vec3& ground, int count) {
  const PlantData* plant = data.GetPlant();
  int made = 0;
  for (int i = 0; plant && i < count; ++i) made += Plant::Create(plant, ground, 0) != nullptr;
  return made;
}

bool IsPlant(const GameObject& object, const CraftData*& definition) {
  const Plant* p = object.GetComponent<Plant>();
  if (!p) return false;
  definition = p->data;
  return true;
}

}  // namespace

HF_REGISTER_CRAFT_KIND(construction, "construction", CreateConstructions, IsConstruction)
HF_REGISTER_CRAFT_KIND(plant, "plant", CreatePlants, IsPlant)

}  // namespace hollowfen
