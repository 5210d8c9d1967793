/*
 * Fades ambient and sun light towards day or night values each frame and, on a slower timer,
 * switches selectables on or off by their distance from a point ahead of the camera. Start jumps
 * straight to the targets and records the light's scene rotation, which SunRotation then turns by
 * the hour. Start and Update both take their goals from Targets, so nightfall shows as a fade
 * during play but not on entering a scene.
 */
#include "world/the_render.h"

#include "core/the_game.h"
#include "data/game_data.h"
#include "platform/mathf.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(TheRender, -500, HF_FIELD(refresh_rate), HF_FIELD(distance_multiplier),
                      HF_FIELD(active_area_facing_offset), HF_FIELD(turn_off_objects))

namespace {

// Day and night targets; a scene without tuning uses the defaults of a new one.
struct LightTargets {
  float ambient, dir, shadow;
  bool rotate;
};

// Without a running game it counts as day. Shadow strength is not tunable: full by day, none at
// night.
LightTargets Targets() {
  static const GameData defaults;
  const GameData* data = GameData::Get();
  if (!data) data = &defaults;
  const TheGame* game = TheGame::Get();
  const bool night = game && game->IsNight();
  return {night ? data->night_light_ambient_intensity : data->day_light_ambient_intensity,
          night ? data->night_light_dir_intensity : data->day_light_dir_intensity, night ? 0.0f : 1.0f,
          data->rotate_shadows};
}

}  // namespace

void TheRender::Awake() { _instance = this; }

void TheRender::OnDestroy() {
  // Clears the pointer only if it is still this object's, so destroying an old instance does not
  // drop a newer one.
  if (_instance == this) _instance = nullptr;
}

void TheRender::Start() {
  const LightTargets target = Targets();
  dir_light = scene().FindObjectOfType<Light>();
  RenderSettings::ambient_intensity = target.ambient;
  Light* light = dir_light.get();
  if (!light) return;
  // Must be read before the first SetRotation, because SunRotation builds on it.
  start_rot = light->transform().rotation();
  light->intensity = target.dir;
  light->shadow_strength = target.shadow;
  if (target.rotate) light->transform().SetRotation(SunRotation());
}

void TheRender::Update() {
  const float dt = Time::deltaTime();
  // At 0.2 per second, a change from 1 to 0 takes five seconds at any frame rate.
  const float step = kLightChangeSpeed * dt;
  const LightTargets target = Targets();
  RenderSettings::ambient_intensity = mathf::MoveTowards(RenderSettings::ambient_intensity, target.ambient, step);
  if (Light* light = dir_light.get()) {
    light->intensity = mathf::MoveTowards(light->intensity, target.dir, step);
    light->shadow_strength = mathf::MoveTowards(light->shadow_strength, target.shadow, step);
    if (target.rotate) light->transform().SetRotation(SunRotation());
  }

  update_timer += dt;
  if (update_timer > refresh_rate) {
    update_timer = 0;
    UpdateActiveArea();
  }
}

// Half a turn at midnight, so the sun stands where the scene put it at noon.
glm::quat TheRender::SunRotation() const {
  const PlayerData* record = PlayerData::Get();
  const float hour = record ? record->day_time : 0.0f;
  // At hour 12 the angle is 180 + 180 = 360, which leaves start_rot as it was; at 18 it is 450, a
  // quarter turn further.
  return mathf::AngleAxis(hour * 360.0f / 24.0f + 180.0f, glm::vec3(0.0f, 1.0f, 0.0f)) * start_rot;
}

void TheRender::UpdateActiveArea() {
  const glm::vec3 center = WorldLinks::CameraTargetPosOffsetFace(active_area_facing_offset);
  // SetActive may reorder active_list but never selectable_list.
  const auto& all = Selectable::selectable_list;
  for (size_t i = 0; i < all.size(); ++i) {
    Selectable* s = all[i];
    // The comparison is strict: a range of 40 with a multiplier of 2 covers distances below 80.
    const bool inside = glm::distance(center, s->GetPosition()) < s->active_range * distance_multiplier;
    s->SetActive(inside, turn_off_objects);
  }
}

}  // namespace hollowfen
