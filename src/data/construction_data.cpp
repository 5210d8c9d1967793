/*
 * Keeps the list of construction definitions, checks each one as it loads and finds them by id.
 */
#include "data/craft_data.h"

#include "data/definition_folder.h"
#include "platform/content_error.h"

namespace hollowfen {

HF_REGISTER_ASSET(ConstructionData, CraftData, HF_FIELD(construction_template), HF_FIELD(take_item_data),
                  HF_FIELD(durability_type), HF_FIELD(durability))

std::vector<ConstructionData*> ConstructionData::construction_data;

// Both parts must hold: with a type set, a durability of 0.5 counts but 0.05 is treated as none.
bool ConstructionData::HasDurability() const { return durability_type != DurabilityType::None && durability >= 0.1f; }

// A construction without a template stops the load here; the error names the source, or the asset
// name when the source is empty.
void ConstructionData::OnLoaded() {
  if (!construction_template)
    throw ContentError(source.empty() ? asset_name : source, "construction_template",
                       "expected the template the construction builds, got none");
}

void ConstructionData::Load(const std::string& folder) {
  construction_data.clear();
  AppendFolderDefinitions(folder, construction_data);
}

// Duplicate ids are not checked here: the first in registry order wins.
ConstructionData* ConstructionData::Get(const std::string& id) {
  if (id.empty()) return nullptr;
  for (ConstructionData* c : construction_data)
    if (c->id == id) return c;
  return nullptr;
}

const std::vector<ConstructionData*>& ConstructionData::GetAll() { return construction_data; }

}  // namespace hollowfen
