/*
 * Owns the running scene and the name of the scene due to replace it, both kept in function-local
 * statics. Load switches at once outside a frame; while Frame is stepping, it only records the
 * name, and Frame switches after Step returns, so Load never destroys a scene whose own code is
 * still on the call stack. A switch tears down the old scene, then creates, lights and builds the
 * new one.
 */
#include "platform/scene_manager.h"

#include <memory>

#include "platform/asset_database.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/scene.h"
#include "platform/scene_desc.h"

namespace hollowfen {

namespace {
std::unique_ptr<Scene>& Running() {
  static std::unique_ptr<Scene> scene;
  return scene;
}
std::string& Pending() {
  static std::string pending;
  return pending;
}
bool& InFrame() {
  static bool in_frame = false;
  return in_frame;
}

// The scene's sun and ambient light, before its own objects wake.
void ApplyLighting(Scene& scene, const LightingDesc& lighting) {
  RenderSettings::Reset();
  RenderSettings::ambient_intensity = lighting.ambient_intensity;
  RenderSettings::ambient_color = lighting.ambient_color;
  RenderSettings::fog = lighting.fog_density > 0;
  RenderSettings::fog_color = lighting.fog_color;
  RenderSettings::fog_density = lighting.fog_density;
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(lighting.light_rotation);
  Light* light = sun->AddComponent<Light>();
  light->color = lighting.light_color;
  light->intensity = lighting.light_intensity;
  light->shadow_strength = lighting.shadow_strength;
  RenderSettings::sun = light;
}

// By value: the old scene, which may own the caller's string, goes first.
void Switch(const std::string name) {
  const SceneDesc* desc = AssetDatabase::Get().FindScene(name);
  // Looked up before the reset, so an unknown name leaves the running scene in place.
  if (!desc) return;
  Running().reset();  // the old scene's objects go first
  auto scene = std::make_unique<Scene>(name);
  scene->settings = desc->settings;
  Scene* raw = scene.get();
  // Stored before lighting and Build, so components that wake during them already get this scene
  // from Current().
  Running() = std::move(scene);
  ApplyLighting(*raw, desc->lighting);
  raw->Build(desc->objects);
}
}  // namespace

Scene* SceneManager::Current() { return Running().get(); }

std::string SceneManager::CurrentName() { return Running() ? Running()->name() : std::string(); }

bool SceneManager::Exists(const std::string& name) {
  return !name.empty() && AssetDatabase::Get().FindScene(name) != nullptr;
}

bool SceneManager::Load(const std::string& name) {
  if (!Exists(name)) return false;
  // A later request in the same frame overwrites this one: Load("A") then Load("B") switches to B
  // only.
  if (InFrame()) Pending() = name;
  else Switch(name);
  return true;
}

void SceneManager::Reload() {
  if (!Running()) return;
  const std::string name = Running()->name();  // the scene that owns it is about to go
  Load(name);
}

void SceneManager::Frame(float dt) {
  if (!Running()) return;
  InFrame() = true;
  Running()->Step(dt);
  InFrame() = false;
  if (!Pending().empty()) {
    std::string next = std::move(Pending());
    // A moved-from string has unspecified content, so it is cleared explicitly; otherwise the next
    // frame could switch again.
    Pending().clear();
    Switch(next);
  }
}

void SceneManager::Unload() {
  Running().reset();
  Pending().clear();
}

}  // namespace hollowfen
