// Action assets that cannot work stop the content load with the file and the
// field named: a field naming a definition that does not exist, a merge
// whose target group no item and no object has.
#include <gtest/gtest.h>

#include <string>

#include "platform/asset_database.h"
#include "platform/content_error.h"
#include "platform/log.h"
#include "support/temp_content.h"

namespace hollowfen {
namespace {

// Each case loads a small content tree that differs only in act.json. A case with an expected text
// must throw a ContentError containing it; a case with an empty text must load.
TEST(ActionContent, BadFieldsNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* expected;  // empty: it loads
  };
  const Case cases[] = {
      {R"({"type": "ActionCook", "merge_target": "fire", "cooked_item": "roast"})",
       "content/Actions/act.json: field \"cooked_item\": expected"},
      {R"({"type": "ActionFish", "fishing_rod": "rods"})", "content/Actions/act.json: field \"fishing_rod\": expected"},
      {R"({"type": "ActionLearn", "learn_list": ["meat", "nothing"]})",
       "content/Actions/act.json: field \"learn_list[1]\": expected"},
      {R"({"type": "ActionCook", "merge_target": "water", "cooked_item": "meat"})",
       "content/Actions/act.json: field \"merge_target\": expected a group that some item or object has; nothing has "
       "\"water\""},
      {R"({"type": "ActionCook", "merge_target": "fire", "cooked_item": "meat"})", ""},  // the fire pit has it
      {R"({"type": "ActionCut", "merge_target": "blade", "cut_item": "meat"})", ""},     // the knife has it
  };
  for (const Case& c : cases) {
    testing_support::TempContent content;
    // These files decide what the cases can refer to: "fire" is used only by the Pit object,
    // "blade" only by the knife, and "water" exists but nothing has it. The water case therefore
    // fails for lack of a member, not for an unknown name.
    content.Write("Groups/fire.json", R"({"group_id": "fire"})");
    content.Write("Groups/water.json", R"({"group_id": "water"})");
    content.Write("Groups/blade.json", R"({"group_id": "blade"})");
    content.Write("Items/meat.json", R"({"id": "meat"})");
    content.Write("Items/knife.json", R"({"id": "knife", "groups": ["blade"]})");
    content.Write("Templates/Pit.json",
                  R"({"name": "Pit", "components": [{"type": "Firepit", "fire_group": "fire"}]})");
    content.Write("Actions/act.json", c.text);
    try {
      AssetDatabase::Load(content.root());
      // Reached only when the load succeeded, which is right just for the empty text.
      EXPECT_STREQ(c.expected, "") << c.text << " loaded";
    } catch (const ContentError& e) {
      // Checked separately because find("") matches any message, so the next line alone would let
      // an unexpected error pass.
      EXPECT_NE(std::string(c.expected), "") << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    // Runs after a failed load as well, so no case starts with assets left from the one before.
    AssetDatabase::Clear();
  }
}

// One action is listed by an item, one by a component of an object template, and "spare" by
// neither. The unlisted one is reported in the log, and the load still succeeds.
TEST(ActionContent, AnActionNothingListsIsNamedInTheLog) {
  testing_support::TempContent content;
  content.Write("Actions/eat.json", R"({"type": "ActionEat"})");
  content.Write("Actions/spare.json", R"({"type": "ActionDrop"})");
  content.Write("Actions/drink.json", R"({"type": "ActionDrinkPond"})");
  content.Write("Items/berry.json", R"({"id": "berry", "actions": ["eat"]})");
  content.Write("Templates/Pond.json",
                R"({"name": "Pond", "components": [{"type": "Selectable", "actions": ["drink"]}]})");
  // Has to exist before the load, whose messages it collects.
  LogCapture log;
  AssetDatabase::Load(content.root());
  AssetDatabase::Clear();
  EXPECT_TRUE(log.Contains("content/Actions/spare.json: no item or object lists this action"));
  EXPECT_FALSE(log.Contains("eat.json"));
  EXPECT_FALSE(log.Contains("drink.json"));
}

}  // namespace
}  // namespace hollowfen
