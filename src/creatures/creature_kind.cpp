// Creatures as a craft kind: tools make them as a craft does, each one a
// trained creature with its own record, set side by side a body apart.
#include "creatures/character.h"
#include "data/craft_data.h"
#include "data/craft_kinds.h"
#include "platform/game_object.h"

namespace hollowfen {

namespace {

int CreateCreatures(const CraftData& data, const glm::vec3& ground, int count) {
  const CharacterData* creature = data.GetCharacter();
  if (!creature) return 0;
  int made = 0;
  for (int i = 0; i < count; ++i)
    if (Character::Create(creature, ground + glm::vec3(static_cast<float>(i % 4), 0.0f, static_cast<float>(i / 4))))
      ++made;
  return made;
}

bool IsCreature(const GameObject& object, const CraftData*& definition) {
  const Character* c = object.GetComponent<Character>();
  if (!c) return false;
  definition = c->data;
  return true;
}

}  // namespace

HF_REGISTER_CRAFT_KIND(creature, "creature", CreateCreatures, IsCreature)

}  // namespace hollowfen
