/*
 * Registers plant definitions, loads a folder of them into a static list and picks the template
 * for a growth stage.
 */
#include "data/craft_data.h"

#include "data/definition_folder.h"
#include "platform/content_error.h"

namespace hollowfen {

HF_REGISTER_ASSET(PlantData, CraftData, HF_FIELD(plant_template), HF_FIELD(growth_stage_templates))

std::vector<PlantData*> PlantData::plant_data;

// Stages past the authored ones (and before the first) show the grown plant.
const Template* PlantData::GetStageTemplate(int stage) const {
  // With three stage templates, stages 0 to 2 use the list, while -1 and 3 fall through to
  // plant_template. The size is cast to int so that a negative stage compares as negative.
  if (stage >= 0 && stage < static_cast<int>(growth_stage_templates.size()))
    return growth_stage_templates[static_cast<size_t>(stage)];
  return plant_template;
}

void PlantData::OnLoaded() {
  if (!plant_template && growth_stage_templates.empty())
    throw ContentError(source.empty() ? asset_name : source, "plant_template",
                       "expected a template for the plant (or its growth_stage_templates), got none");
}

void PlantData::Load(const std::string& folder) {
  plant_data.clear();
  AppendFolderDefinitions(folder, plant_data);
}

PlantData* PlantData::Get(const std::string& id) {
  if (id.empty()) return nullptr;
  // Ids are not checked for duplicates here; the first match in load order wins.
  for (PlantData* p : plant_data)
    if (p->id == id) return p;
  return nullptr;
}

const std::vector<PlantData*>& PlantData::GetAll() { return plant_data; }

}  // namespace hollowfen
