// Recipes, constructions and plants that cannot work stop the content load
// with the file and the field named.
#include <gtest/gtest.h>

#include <string>

#include "data/craft_data.h"
#include "platform/asset_database.h"
#include "platform/content_error.h"
#include "support/temp_content.h"

namespace hollowfen {
namespace {

// Writes small content packs to a temporary folder, loads them and compares the text of the
// ContentError that results. Faults within one file already stop AssetDatabase::Load; an id shared
// between kinds only shows once the item and plant registries are filled and CraftData::Load joins
// them. The database and registries are global, so each test empties what it filled.
TEST(CraftContentErrors, NameTheFileAndTheField) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Items/axe.json", R"({"id": "axe", "craft_items": ["wood", "flint"]})",
       "content/Items/axe.json: field \"craft_items[1]\": expected"},
      {"Constructions/hut.json", R"({"id": "hut", "craft_items": ["wood"]})",
       "content/Constructions/hut.json: field \"construction_template\": expected the template"},
      {"Plants/corn.json", R"({"id": "corn", "plant_template": "Plant", "growth_stage_templates": ["Plant", null]})",
       "content/Plants/corn.json: field \"growth_stage_templates[1]\": expected"},
      {"Plants/bean.json", R"({"id": "bean"})", "content/Plants/bean.json: field \"plant_template\": expected"},
  };
  for (const Case& c : cases) {
    testing_support::TempContent content;
    // Wood and the Plant template exist in every case, so the axe fails at index 1, on flint, and
    // the corn at its null stage rather than at an earlier entry.
    content.Write("Items/wood.json", R"({"id": "wood"})");
    content.Write("Templates/Plant.json", R"({"name": "Plant"})");
    content.Write(c.file, c.text);
    try {
      AssetDatabase::Load(content.root());
      ADD_FAILURE() << c.file << " loaded";
    } catch (const ContentError& e) {
      // Only the start of the message is pinned for most cases, so this searches for the text
      // instead of comparing it whole.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    AssetDatabase::Clear();
  }
}

TEST(CraftContentErrors, APlantMayNotShareAnIdWithAnItem) {
  testing_support::TempContent content;
  content.Write("Items/carrot.json", R"({"id": "carrot"})");
  content.Write("Templates/Plant.json", R"({"name": "Plant"})");
  content.Write("Plants/carrot.json", R"({"id": "carrot", "plant_template": "Plant"})");
  AssetDatabase::Load(content.root());
  // Each of these loads accepts carrot, since it is unique among its own kind. The clash appears
  // in CraftData::Load below.
  ItemData::Load("Items");
  PlantData::Load("Plants");
  try {
    CraftData::Load();
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_EQ(std::string(e.what()),
              "content/Plants/carrot.json: field \"id\": expected an id nothing else has, \"carrot\" is also the id "
              "of content/Items/carrot.json");
  }
  // The registries are static and hold pointers to loaded assets, so they are emptied before the
  // database is cleared.
  ItemData::item_data.clear();
  ItemData::item_dict.clear();
  PlantData::plant_data.clear();
  CraftData::craft_data.clear();
  AssetDatabase::Clear();
}

}  // namespace
}  // namespace hollowfen
