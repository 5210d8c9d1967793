#include "data/the_data.h"

#include "data/craft_data.h"
#include "data/game_data.h"
#include "platform/asset_database.h"
#include "platform/content_error.h"
#include "platform/log.h"

namespace hollowfen {

// Runs before every other manager: they read definitions in their own Awake.
HF_REGISTER_COMPONENT(TheData, -1000, HF_FIELD(data), HF_FIELD(items_folder), HF_FIELD(constructions_folder),
                      HF_FIELD(plants_folder), HF_FIELD(characters_folder))

TheData* TheData::_instance = nullptr;

void TheData::Awake() {
  _instance = this;
  if (!data) data = AssetDatabase::Find<GameData>("game");
  // An authoring error stops the load where it happens, as the first bad item
  // would; the scene still runs with what was loaded.
  try {
    ItemData::Load(items_folder);
    ConstructionData::Load(constructions_folder);
    PlantData::Load(plants_folder);
    CharacterData::Load(characters_folder);
    CraftData::Load();
  } catch (const ContentError& e) {
    Log::Error(e.what());
  }
}

// The registries point into this run's content; a scene without its manager
// must not see the last scene's lists.
void TheData::OnDestroy() {
  if (_instance != this) return;
  _instance = nullptr;
  ItemData::item_data.clear();
  ItemData::item_dict.clear();
  ConstructionData::construction_data.clear();
  PlantData::plant_data.clear();
  CharacterData::character_data.clear();
  CraftData::craft_data.clear();
}

}  // namespace hollowfen
