// The console's prompt and command set in process: line editing and history
// from Input alone, and spawning through the kinds each subsystem registers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/console.h"
#include "app/console_prompt.h"
#include "data/craft_data.h"
#include "data/craft_kinds.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "save/player_data.h"
#include "save/save_system.h"

namespace hollowfen {
namespace {

class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }

  // One frame: the keys (pressed and let go) and the text, then the prompt.
  void Frame(std::initializer_list<const char*> keys, const std::string& text = "") {
    Input::BeginFrame();
    for (const char* k : keys) {
      Input::KeyEvent(k, true);
      Input::KeyEvent(k, false);
    }
    Input::TextInput(text);
    prompt_.Update();
  }

  Console console_;
  ConsolePrompt prompt_{console_};
};

TEST_F(PromptTest, EditsTheLineRunsItAndBrowsesHistory) {
  LogCapture log;
  Frame({"`"}, "`");  // the toggle's own character is not typed
  ASSERT_TRUE(prompt_.is_open());
  EXPECT_TRUE(Input::keyboardCaptured());
  Frame({}, "echo hllo");
  Frame({"Left", "Left", "Left"}, "e");
  EXPECT_EQ(prompt_.Shown(), "> echo he|llo");
  Frame({"End", "Backspace"}, "ø");  // a two-byte character, then edited away whole
  Frame({"Backspace"}, "o");
  Frame({"Home", "Delete", "Delete"}, "");
  Frame({}, "ec");
  EXPECT_EQ(prompt_.text(), "echo hello");
  Frame({"Return"});
  EXPECT_TRUE(log.Contains("hello"));
  EXPECT_EQ(prompt_.text(), "");
  Frame({}, "echo second");
  Frame({"Return"});
  Frame({}, "draft");
  Frame({"Up"});
  EXPECT_EQ(prompt_.text(), "echo second");
  Frame({"Up", "Up"});  // stops at the oldest
  EXPECT_EQ(prompt_.text(), "echo hello");
  Frame({"Down", "Down"});
  EXPECT_EQ(prompt_.text(), "draft");
  EXPECT_EQ(prompt_.history().size(), 2u);
  EXPECT_EQ(console_.output().back(), "second");
  // Typed within one frame, in that order.
  Frame({"Up"});
  Input::BeginFrame();
  Input::TextInput(" more");
  Input::KeyEvent("Return", true);
  Input::TextInput("next");
  prompt_.Update();
  EXPECT_EQ(console_.output().back(), "second more");
  EXPECT_EQ(prompt_.text(), "next");
  Frame({"Escape"});
  EXPECT_FALSE(prompt_.is_open());
  EXPECT_FALSE(Input::keyboardCaptured());
}

TEST_F(PromptTest, ClosedItLeavesTheKeysToThePlayer) {
  Frame({"W"}, "w");
  EXPECT_FALSE(prompt_.is_open());
  EXPECT_TRUE(Input::GetKeyDown("W"));
  Frame({"`"});
  Frame({"W"}, "w");
  EXPECT_FALSE(Input::GetKeyDown("W"));
  Frame({"`"});  // backquote closes it too
  EXPECT_FALSE(prompt_.is_open());
}

// The shipped map, in process, with a creature creator registered the way
// the creatures' own code does it.
class SpawnKindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("hf_spawn_kind_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    Files::SetDataFolder(dir_);
    AssetDatabase::Load(HOLLOWFEN_FIXTURES "/content_basic");
    ASSERT_TRUE(SceneManager::Load("camp"));
    PlayerData::NewGame();
    GameObject* ground = SceneManager::Current()->CreateObject("Ground");
    ground->layer = 9;
    ground->AddComponent<BoxCollider>()->size = glm::vec3(20, 1, 20);
    ground->transform().SetPosition(glm::vec3(0, -0.5f, 0));
    SceneManager::Frame(0.02f);
    if (const CraftKinds::Kind* k = CraftKinds::Find("creature")) saved_ = *k;
  }
  void TearDown() override {
    CraftKinds::Register("creature", saved_.create, saved_.recognize);
    SceneManager::Unload();
    PlayerData::Unload();
    SaveSystem::Reset();
    Files::ResetDataFolder();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  CraftKinds::Kind saved_;
};

TEST_F(SpawnKindTest, SpawnGoesToTheCreatorOfTheDefinitionsKind) {
  LogCapture log;
  Console console;
  std::string made;
  int count = 0;
  CraftKinds::Register(
      "creature",
      [&](const CraftData& data, const glm::vec3&, int n) {
        made = data.id;
        count = n;
        return n;
      },
      nullptr);
  console.Execute("spawn chicken 1 1 2");
  EXPECT_EQ(made, "chicken");
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(log.Contains("spawned 2 chicken")) << (log.lines().empty() ? "" : log.lines().back());

  CraftKinds::Register("creature", nullptr, nullptr);  // as before the creatures' code registers
  console.Execute("spawn chicken 1 1");
  EXPECT_TRUE(log.Contains("creatures cannot be spawned yet (chicken)"));
}

}  // namespace
}  // namespace hollowfen
