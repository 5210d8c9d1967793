// Scenes by name: a change asked for during a frame happens at its end, the old
// objects go, the new ones come, and static state stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/asset_database.h"
#include "platform/reflection.h"
#include "platform/render/render_settings.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace hollowfen {

// Belongs to no scene, so the lines written by the old scene's objects are still there once the
// new scene has taken over.
std::vector<std::string> g_probe_log;

// The tests never add this component themselves; it comes with the fixture scenes. Each line
// begins with the name of its scene, which shows which one a hook ran in.
class SceneSwitchProbe : public Component {
 public:
  HF_COMPONENT_TYPE(SceneSwitchProbe)
  std::string next;
  void Awake() override { g_probe_log.push_back(scene().name() + ".Awake"); }
  void Update() override {
    // Only asks for the change: the running scene finishes its frame, so its LateUpdate is still
    // recorded.
    if (!next.empty()) SceneManager::Load(next);
  }
  void LateUpdate() override { g_probe_log.push_back(scene().name() + ".LateUpdate"); }
  void OnDestroy() override { g_probe_log.push_back(scene().name() + ".OnDestroy"); }
};

HF_REGISTER_COMPONENT(SceneSwitchProbe, 0, HF_FIELD(next))

namespace {

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetDatabase::Load(std::string(HOLLOWFEN_FIXTURES) + "/scenes_two");
    g_probe_log.clear();
  }
};

TEST_F(SceneManagerTest, ChangeHappensAtTheEndOfTheFrame) {
  ASSERT_TRUE(SceneManager::Load("First"));
  EXPECT_EQ(SceneManager::CurrentName(), "First");
  Ref<GameObject> old_switch(SceneManager::Current()->Find("Switch"));
  ASSERT_TRUE(old_switch);

  // One frame covers the whole change: First runs to its end, its objects are destroyed, then
  // Second wakes. Second has no LateUpdate line yet, as its first frame is still to come.
  SceneManager::Frame(0.02f);
  EXPECT_EQ(g_probe_log,
            (std::vector<std::string>{"First.Awake", "First.LateUpdate", "First.OnDestroy", "Second.Awake"}));
  EXPECT_EQ(SceneManager::CurrentName(), "Second");
  EXPECT_FALSE(old_switch);
  EXPECT_NE(SceneManager::Current()->Find("Marker"), nullptr);
  EXPECT_FLOAT_EQ(SceneManager::Current()->settings.agent_radius, 0.3f);
  EXPECT_FLOAT_EQ(RenderSettings::ambient_intensity, 0.25f);
}

TEST_F(SceneManagerTest, ReloadRebuildsTheSameScene) {
  SceneManager::Load("Second");
  Ref<GameObject> marker(SceneManager::Current()->Find("Marker"));
  SceneManager::Reload();  // no frame running: now
  // The name is the same before and after, so only the emptied Ref proves that Marker was built
  // anew.
  EXPECT_FALSE(marker);
  EXPECT_EQ(SceneManager::CurrentName(), "Second");
  EXPECT_NE(SceneManager::Current()->Find("Marker"), nullptr);
}

TEST_F(SceneManagerTest, UnknownScenesAreRefused) {
  EXPECT_FALSE(SceneManager::Exists("Nowhere"));
  EXPECT_FALSE(SceneManager::Load("Nowhere"));
  EXPECT_FALSE(SceneManager::Exists(""));
  // A refused load must not leave a half-made scene behind. This expects that no scene was current
  // when the test began.
  EXPECT_EQ(SceneManager::Current(), nullptr);
}

}  // namespace
}  // namespace hollowfen
