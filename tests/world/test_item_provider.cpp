// Item providers: regrowth in game hours up to item_max, the stock kept by
// uid, the models, taking by use, and growth only inside the active area.
#include "core/the_game.h"
#include "world/item_provider.h"
#include "world/the_render.h"
#include "world/world_fixture.h"

using namespace hollowfen;
using namespace hollowfen::testing_world;

namespace {

// Runs providers through game time and compares the live stock with the number kept in the record
// under the uid plus "_amount". The fixture makes the berry and the game loop, since growth is
// counted in game hours and stops while the game is paused. Bush then builds a provider and tunes
// it before its first frame. For taking, the last test replaces the player's side in WorldLinks
// with functions that store the calls, so it decides when an action ends.
class ProviderTest : public WorldTest {
 protected:
  void SetUp() override {
    // The base has to run first, because Define and scene_ are used right after it.
    WorldTest::SetUp();
    berry_ = Define("berry");
    game_ = scene_->CreateObject("Game")->AddComponent<TheGame>();
  }
  // A bush with `models` berry models as children.
  ItemProvider* Bush(const glm::vec3& pos, const std::string& uid, int models = 0,
                     const std::function<void(ItemProvider&)>& tune = nullptr) {
    Selectable* s = MakeSelectable(pos, uid, [&](GameObject& g) {
      auto* p = g.AddComponent<ItemProvider>();
      p->item = berry_;
      for (int i = 0; i < models; ++i)
        p->item_models.emplace_back(scene_->CreateObject("Berry" + std::to_string(i), &g));
      // Runs last, so it can override the settings above and reach the other components of the
      // object, such as its Selectable.
      if (tune) tune(*p);
    });
    return s->GetComponent<ItemProvider>();
  }
  // Frames of a quarter game hour at the default speed.
  void StepHours(float hours) {
    // For example, 1.75 hours make 7 frames of 37.5 s. A length between two quarters rounds up to
    // a whole frame, and the small margin keeps a rounding error from adding one more.
    for (float h = 0; h < hours - 1e-4f; h += 0.25f) scene_->Step(0.25f * 150.0f);
  }
  std::vector<bool> Shown(const ItemProvider& p) const {
    std::vector<bool> out;
    for (const Ref<GameObject>& m : p.item_models) out.push_back(m->activeSelf());
    return out;
  }

  ItemData* berry_ = nullptr;
  TheGame* game_ = nullptr;
};

TEST_F(ProviderTest, RegrowsUpToItsMaximum) {
  ItemProvider* bush = Bush({0, 0, 0}, "bush_1");
  // A new bush holds 1 berry. It still has 1 at 1.75 hours and 2 at 2.25, so the checks stand on
  // both sides of the growth time and not right on it.
  StepHours(1.75f);
  EXPECT_EQ(bush->GetNbItem(), 1);
  StepHours(0.5f);
  EXPECT_EQ(bush->GetNbItem(), 2);
  EXPECT_EQ(Record().GetUniqueID("bush_1_amount"), 2);
  StepHours(10.0f);
  EXPECT_EQ(bush->GetNbItem(), 3);
  EXPECT_EQ(Record().GetUniqueID("bush_1_amount"), 3);

  game_->Pause();
  // A full bush would not grow in any case; with one berry taken, only the pause can hold the
  // stock at 2.
  bush->RemoveItem();
  StepHours(5.0f);
  EXPECT_EQ(bush->GetNbItem(), 2);  // nothing grows while paused
}

TEST_F(ProviderTest, ModelsShowTheStockAndTheStockIsKept) {
  // Written before the bush exists, so it has to start from the recorded 2 and not from the usual
  // 1.
  Record().SetUniqueID("bush_2_amount", 2);
  ItemProvider* bush = Bush({0, 0, 0}, "bush_2", 4);
  scene_->Step(0.0f);
  EXPECT_EQ(bush->GetNbItem(), 2);
  EXPECT_EQ(Shown(*bush), (std::vector<bool>{true, true, false, false}));
  bush->RemoveItem();
  bush->RemoveItem();
  // One removal more than the stock of 2: the amount must stop at 0 and not be saved as -1.
  bush->RemoveItem();
  EXPECT_FALSE(bush->HasItem());
  EXPECT_EQ(Record().GetUniqueID("bush_2_amount"), 0);
  scene_->Step(0.0f);
  EXPECT_EQ(Shown(*bush), (std::vector<bool>(4, false)));
  // Without a uid there is no key to save under, so the result is empty and not a bare "_amount"
  // that such bushes would share.
  EXPECT_EQ(Bush({1, 0, 0}, "")->GetAmountUID(), "");
}

TEST_F(ProviderTest, GrowsOnlyInsideTheActiveArea) {
  TheRender* render = scene_->CreateObject("Render")->AddComponent<TheRender>();
  ItemProvider* far_bush = Bush({0, 0, 200}, "far");
  ItemProvider* always =
      Bush({0, 0, 200}, "always", 0, [](ItemProvider& p) { p.GetComponent<Selectable>()->always_run_scripts = true; });
  render->UpdateActiveArea();
  StepHours(5.0f);
  // Still the starting amount. The other bush has the same place and time but always_run_scripts
  // set, and it fills up to 3.
  EXPECT_EQ(far_bush->GetNbItem(), 1);
  EXPECT_EQ(always->GetNbItem(), 3);
}

TEST_F(ProviderTest, TakeByDefaultGivesOneThroughThePlayersAction) {
  struct Action {
    std::string anim;
    float duration;
    std::function<void()> done;
  };
  std::vector<Action> actions;
  std::vector<int> gained;
  WorldLinks& links = WorldLinks::Get();
  links.take_anim = [](PlayerCharacter*) { return std::string("take"); };
  links.trigger_action = [&](PlayerCharacter*, const std::string& anim, const glm::vec3&, float duration,
                             std::function<void()> done) {
    actions.push_back({anim, duration, std::move(done)});
  };
  links.gain_item = [&](PlayerCharacter*, const ItemData* item, int quantity, const glm::vec3&) {
    if (item == berry_) gained.push_back(quantity);
  };
  ItemProvider* bush = Bush({0, 0, 0}, "bush_3", 0, [](ItemProvider& p) { p.take_by_default = true; });
  Selectable* select = bush->GetComponent<Selectable>();
  scene_->Step(0.0f);
  ASSERT_TRUE(select->CanInteractWith());

  select->Use(nullptr, {0, 0, 0});
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].anim, "take");
  EXPECT_FLOAT_EQ(actions[0].duration, 0.5f);
  EXPECT_EQ(bush->GetNbItem(), 1);  // nothing is taken before the action ends
  actions[0].done();
  EXPECT_EQ(bush->GetNbItem(), 0);
  EXPECT_EQ(gained, std::vector<int>{1});

  select->Use(nullptr, {0, 0, 0});  // empty: ignored
  EXPECT_EQ(actions.size(), 1u);

  // The provider is gone when the action ends: nothing happens.
  bush->nb_item = 1;
  // The stock was put back to 1 by hand, since an empty provider ignores Use and there would be no
  // second action to finish.
  select->Use(nullptr, {0, 0, 0});
  scene_->DestroyImmediate(&bush->gameObject());
  // The stored callback outlives its provider, so it has to notice that the provider is gone
  // before touching it.
  actions.back().done();
  EXPECT_EQ(gained.size(), 1u);
}

}  // namespace
