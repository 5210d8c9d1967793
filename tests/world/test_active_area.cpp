// The active area around the camera's point of interest, and the day and
// night light of TheRender.
#include "core/the_game.h"
#include "platform/mathf.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "world/the_render.h"
#include "world/world_fixture.h"

using namespace hollowfen;
using namespace hollowfen::testing_world;

namespace {

// Checks how TheRender puts distant objects to sleep, and how it moves the ambient level and the
// sun with the hour. The distance tests place selectables along +z, call UpdateActiveArea by hand
// and then read flags, list membership and frame counts, so one pass is judged alone. The timer
// and light tests step the scene instead, and the light follows the day_time held in the player's
// record.
class ActiveArea : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    render_ = scene_->CreateObject("Render")->AddComponent<TheRender>();
  }

  // A selectable with a script and the engine parts a real object has.
  Selectable* Thing(const glm::vec3& pos, const std::function<void(Selectable&)>& tune = nullptr) {
    // The tune callback runs last, when the Selectable is already on the object, so a test can set
    // its range and flags before a pass looks at it.
    return MakeSelectable(pos, "", [&](GameObject& g) {
      g.AddComponent<FrameCounter>();
      g.AddComponent<MeshRenderer>();
      g.AddComponent<SphereCollider>();
      if (tune) tune(*g.GetComponent<Selectable>());
    });
  }
  static FrameCounter& Script(Selectable* s) { return *s->GetComponent<FrameCounter>(); }
  static bool Listed(Selectable* s) {
    const auto& list = Selectable::active_list;
    return std::find(list.begin(), list.end(), s) != list.end();
  }

  TheRender* render_ = nullptr;
};

TEST_F(ActiveArea, FarObjectsSleepAndWakeAgain) {
  // The centre is 10 ahead of the camera (facing +z): (0, 0, 10).
  Selectable* near_one = Thing({0, 0, 20});
  Selectable* far_one = Thing({0, 0, 50});  // exactly 40 from the centre: outside
  // Distance 45 is inside its own range of 46, though far_one is left out at 40.
  Selectable* scaled_in = Thing({0, 0, 55}, [](Selectable& s) { s.active_range = 46; });
  render_->UpdateActiveArea();

  EXPECT_TRUE(near_one->IsActive());
  EXPECT_TRUE(scaled_in->IsActive());
  EXPECT_FALSE(far_one->IsActive());
  EXPECT_FALSE(far_one->enabled());
  EXPECT_FALSE(Script(far_one).enabled());
  EXPECT_TRUE(far_one->GetComponent<MeshRenderer>()->enabled());    // still drawn
  EXPECT_TRUE(far_one->GetComponent<SphereCollider>()->enabled());  // still solid
  EXPECT_TRUE(far_one->gameObject().activeSelf());
  EXPECT_FALSE(Listed(far_one));
  // The query stands on far_one itself, so distance cannot be why nothing is found; scaled_in is 5
  // away, beyond the range of 1.
  EXPECT_EQ(Selectable::GetNearest({0, 0, 50}, 1), nullptr);

  // Shorter than the 0.5 refresh rate, so no timed pass interferes with the counts.
  Step(0.1f);
  EXPECT_EQ(Script(far_one).updates, 0);
  EXPECT_GT(Script(near_one).updates, 0);

  // Doubles the limit from 40 to 80, which takes in an object 40 away.
  render_->distance_multiplier = 2;
  far_one->is_hovered = true;
  render_->UpdateActiveArea();
  EXPECT_TRUE(far_one->IsActive());
  EXPECT_TRUE(Script(far_one).enabled());
  EXPECT_EQ(Selectable::active_list.back(), far_one);  // back at the end
}

TEST_F(ActiveArea, TurnOffObjectsDeactivatesTheWholeObject) {
  render_->turn_off_objects = true;
  Selectable* far_one = Thing({0, 0, 100});
  render_->UpdateActiveArea();
  EXPECT_FALSE(far_one->gameObject().activeSelf());
  EXPECT_FALSE(far_one->enabled());
  EXPECT_FALSE(Listed(far_one));

  // Moves the centre to z = 100, right onto the sleeping object. The pass has to reach objects
  // that are inactive and unlisted, or they would never wake.
  camera_ = {0, 0, 90};
  render_->UpdateActiveArea();
  EXPECT_TRUE(far_one->gameObject().activeSelf());
  EXPECT_TRUE(far_one->IsActive());
}

TEST_F(ActiveArea, AlwaysRunScriptsAndDontOptimize) {
  struct Case {
    bool turn_off_objects;
  };
  // Both modes have to spare these two: the flags win even when turn_off_objects would switch off
  // the whole object.
  for (Case c : {Case{false}, Case{true}}) {
    render_->turn_off_objects = c.turn_off_objects;
    Selectable* runner = Thing({0, 0, 100}, [](Selectable& s) { s.always_run_scripts = true; });
    Selectable* keeper = Thing({0, 0, 100}, [](Selectable& s) { s.dont_optimize = true; });
    render_->UpdateActiveArea();

    // Its own component is off and it leaves the list, the rest keeps running.
    EXPECT_FALSE(runner->IsActive()) << c.turn_off_objects;
    EXPECT_FALSE(Listed(runner));
    EXPECT_TRUE(runner->gameObject().activeSelf());
    EXPECT_TRUE(runner->AreScriptsActive());
    const int before = Script(runner).updates;
    Step(0.1f);
    EXPECT_GT(Script(runner).updates, before);

    // Never turned off.
    EXPECT_TRUE(keeper->IsActive());
    EXPECT_TRUE(Listed(keeper));
    EXPECT_GT(Script(keeper).updates, 0);

    runner->Destroy();
    keeper->Destroy();
    Step(kDt);
  }
}

TEST_F(ActiveArea, PassRunsWhenTheTimerPassesTheRefreshRate) {
  Selectable* far_one = Thing({0, 0, 100});
  // 0.25 and 0.5 are exact in binary, so the two frames sum to the limit without rounding and
  // really test the strict comparison.
  scene_->Step(0.25f);
  scene_->Step(0.25f);  // exactly 0.5: not yet
  EXPECT_TRUE(far_one->IsActive());
  scene_->Step(0.01f);
  EXPECT_FALSE(far_one->IsActive());
  // The timer restarts from zero; the 0.01 beyond the limit is not carried over.
  EXPECT_FLOAT_EQ(render_->update_timer, 0.0f);
}

TEST_F(ActiveArea, DayAndNightLight) {
  GameObject* sun = scene_->CreateObject("Sun");
  const glm::quat authored = mathf::Euler({50, -30, 0});
  sun->transform().SetRotation(authored);
  Light* light = sun->AddComponent<Light>();
  TheGame* game = scene_->CreateObject("Game")->AddComponent<TheGame>();
  // Otherwise the one-second frames below would move the hour and with it the expected sun angle.
  game->SetGameSpeedMultiplier(0);  // the clock stands still
  Record().day_time = 12;

  scene_->Step(0.0f);  // Start: day values at once, the sun turned by the hour
  // The test never assigns dir_light; TheRender finds the light by itself.
  EXPECT_EQ(render_->dir_light.get(), light);
  EXPECT_FLOAT_EQ(RenderSettings::ambient_intensity, 1.0f);
  EXPECT_FLOAT_EQ(light->intensity, 1.0f);
  EXPECT_FLOAT_EQ(light->shadow_strength, 1.0f);
  EXPECT_LT(mathf::Angle(light->transform().rotation(), authored), 0.01f);  // noon: as authored

  Record().day_time = 20;  // night: move toward 0.5 / 0.2 / 0 at 0.2 a second
  scene_->Step(1.0f);
  EXPECT_NEAR(RenderSettings::ambient_intensity, 0.8f, 1e-5f);
  EXPECT_NEAR(light->intensity, 0.8f, 1e-5f);
  EXPECT_NEAR(light->shadow_strength, 0.8f, 1e-5f);
  // The sun turns 15 degrees an hour: (20 - 12) * 15 = 120.
  EXPECT_NEAR(mathf::Angle(light->transform().rotation(), authored), 120.0f, 0.01f);  // 8 hours on
  // Eleven seconds in all, while the longest way, 1 to 0 at 0.2 a second, takes five. The values
  // must stop at their targets and not overshoot.
  for (int i = 0; i < 10; ++i) scene_->Step(1.0f);
  EXPECT_FLOAT_EQ(RenderSettings::ambient_intensity, 0.5f);
  EXPECT_FLOAT_EQ(light->intensity, 0.2f);
  EXPECT_FLOAT_EQ(light->shadow_strength, 0.0f);
}

}  // namespace
