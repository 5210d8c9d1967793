/*
 * Keeps the list of creature definitions read from a folder and finds them by id with a linear
 * search.
 */
#include "data/craft_data.h"

#include "data/definition_folder.h"

namespace hollowfen {

HF_REGISTER_ASSET(CharacterData, CraftData, HF_FIELD(character_template))

std::vector<CharacterData*> CharacterData::character_data;

void CharacterData::Load(const std::string& folder) {
  // Clearing first lets a second load replace the list instead of adding to it.
  character_data.clear();
  AppendFolderDefinitions(folder, character_data);
}

CharacterData* CharacterData::Get(const std::string& id) {
  if (id.empty()) return nullptr;
  for (CharacterData* c : character_data)
    if (c->id == id) return c;
  return nullptr;
}

const std::vector<CharacterData*>& CharacterData::GetAll() { return character_data; }

}  // namespace hollowfen
