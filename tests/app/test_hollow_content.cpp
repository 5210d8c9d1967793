// The hollow as a player meets it: flint to be had by breaking its rocks,
// each blow and break heard, and the player's own hurt heard anywhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/craft_data.h"
#include "platform/asset_database.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/transform.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "world/destructible.h"
#include "world/item.h"

namespace hollowfen {
namespace {

// Plays the shipped Hollow scene with a recording audio backend and checks what a player would
// hear and find. Speakers notes the name of each clip played, so the test can ask later whether a
// sound occurred. The player is sent at the nearest rock that gives flint, frames are stepped
// until it breaks, and then the ground is searched and the player hurt. The data folder, backend
// and content are global state, set before the scene loads and undone at the end.
class Speakers : public AudioBackend {
 public:
  // A source without a clip is noted as an empty name, so heard gains one entry for each call.
  void Play(const AudioSource& s) override { heard.push_back(s.clip ? s.clip->name() : ""); }
  void Stop(const AudioSource&) override {}
  void SetVolume(const AudioSource&, float) override {}
  void SetGlobalVolume(float) override {}
  bool Heard(const std::string& name) const { return std::find(heard.begin(), heard.end(), name) != heard.end(); }
  std::vector<std::string> heard;
};

TEST(HollowContent, BreakingAFlintRockIsHeardAndLeavesFlint) {
  const auto dir = std::filesystem::temp_directory_path() / ("hf_hollow_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  Files::SetDataFolder(dir);
  Speakers speakers;
  AudioBackend::Install(&speakers);
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  Input::Reset();
  ASSERT_TRUE(SceneManager::Load("Hollow"));
  const auto frames = [](int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      SceneManager::Frame(0.02f);
    }
  };
  frames(5);
  PlayerCharacter* player = PlayerCharacter::Get();
  ASSERT_NE(player, nullptr);

  Destructible* rock = nullptr;
  float best = 1e9f;
  for (Destructible* d : SceneManager::Current()->FindObjectsOfType<Destructible>()) {
    bool flint = false;
    for (const CraftData* loot : d->loots) flint |= loot && loot->id == "flint";
    const float dist = glm::distance(d->transform().position(), player->transform().position());
    if (flint && dist < best) rock = d, best = dist;
  }
  ASSERT_NE(rock, nullptr) << "the hollow has no rock that gives flint";
  // Copied before the attack, because the rock may be gone once it breaks and the flint is looked
  // for around this spot.
  const glm::vec3 at = rock->transform().position();
  player->Attack(rock);
  // Stops at the first break sound, or after 3000 frames of 0.02 s, which is 60 s of game time.
  for (int i = 0; i < 3000 && !speakers.Heard("rock_break"); ++i) frames(1);
  EXPECT_TRUE(speakers.Heard("mine"));
  EXPECT_TRUE(speakers.Heard("rock_break")) << "the rock did not break";
  frames(5);
  int flint_near = 0;
  for (Item* item : Item::GetAll())
    if (item->data && item->data->id == "flint" && glm::distance(item->transform().position(), at) < 3.0f) ++flint_near;
  EXPECT_GE(flint_near, 1);

  player->DealDamage(5);
  frames(1);
  EXPECT_TRUE(speakers.Heard("hurt"));

  // The scene goes first, while the content and backend it was loaded with are still in place. The
  // backend was installed by address, so it has to be taken out before speakers goes out of scope.
  SceneManager::Unload();
  PlayerData::Unload();
  SaveSystem::Reset();
  AssetDatabase::Clear();
  AudioBackend::Install(nullptr);
  Files::ResetDataFolder();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hollowfen
