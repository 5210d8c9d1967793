// One game frame with the player character and 1,000 active selectables
// around it: the character walks (physics step with its ground and front
// rays) and runs its frame step, the selectables run theirs. A second case
// adds the per-frame nearest queries of the action and attack keys.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/the_game.h"
#include "data/attribute_data.h"
#include "platform/files.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "world/selectable.h"
#include "world/world_links.h"

using namespace hollowfen;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PlayerWorld {
 public:
  explicit PlayerWorld(int selectables) {
    dir_ = std::filesystem::temp_directory_path() / ("hf_bench_player_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    Files::SetDataFolder(dir_);
    Time::Reset();
    PlayerData::Unload();
    Random::InitState(7);
    scene_ = std::make_unique<Scene>("bench");
    scene_->CreateObject("Game")->AddComponent<TheGame>();
    GameObject* floor = scene_->CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
    for (int i = 0; i < selectables; ++i) {
      GameObject* go = scene_->CreateObject("Selectable");
      go->transform().SetPosition({Random::Range(-30.0f, 30.0f), 0, Random::Range(-30.0f, 30.0f)});
      go->AddComponent<Selectable>()->use_range = 1.5f;
    }
    health_.type = AttributeType::Health;
    health_.value_per_hour = 0;
    GameObject* go = scene_->CreateObject("Player");
    go->AddComponent<Rigidbody>()->freeze_rotation_x = true;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    player_ = go->AddComponent<PlayerCharacter>();
    player_->attributes = {&health_};
    scene_->Step(kFrame);
  }
  ~PlayerWorld() {
    scene_.reset();
    WorldLinks::Get() = WorldLinks{};
    TheGame::Links() = GameLinks{};
    PlayerData::Unload();
    Files::ResetDataFolder();
    Time::Reset();
    std::filesystem::remove_all(dir_);
  }

  // Keeps the character walking back and forth across the field.
  void Walk() {
    if (player_->auto_move) return;
    leg_ = -leg_;
    player_->MoveTo({leg_ * 20.0f, 0, 3});
  }

  Scene& scene() { return *scene_; }
  PlayerCharacter& player() { return *player_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Scene> scene_;
  AttributeData health_;
  PlayerCharacter* player_ = nullptr;
  float leg_ = 1;
};

void PlayerFrame(benchmark::State& state) {
  PlayerWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    world.Walk();
    world.scene().Step(kFrame);
  }
  state.counters["active"] = static_cast<double>(Selectable::active_list.size());
}

void PlayerFrameWithKeyQueries(benchmark::State& state) {
  PlayerWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    world.Walk();
    // What the action and attack keys ask, every frame.
    benchmark::DoNotOptimize(Selectable::GetNearestInteractable(world.player().transform().position(), 4));
    world.player().AttackNearest();
    world.scene().Step(kFrame);
  }
}

}  // namespace

BENCHMARK(PlayerFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlayerFrameWithKeyQueries)->Arg(1000)->Unit(benchmark::kMicrosecond);
