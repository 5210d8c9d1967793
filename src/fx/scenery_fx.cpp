/*
 * Three independent effects: one sets a renderer flag at Start, one schedules its object's
 * removal, and one turns a chest lid each frame. The chest reads the storage window's state and
 * never changes it.
 */
#include "fx/scenery_fx.h"

#include "platform/mathf.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "ui/storage_bar.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(SpriteShadow, 0)
HF_REGISTER_COMPONENT(SpawnFX, 0, HF_FIELD(lifetime))
HF_REGISTER_COMPONENT(ChestAnim, 0, HF_FIELD(chest_lid), HF_FIELD(chest_lid_outline))

void SpriteShadow::Start() {
  if (MeshRenderer* r = GetComponent<MeshRenderer>()) r->receive_shadows = true;
}

void SpawnFX::Start() { scene().Destroy(&gameObject(), lifetime); }

void ChestAnim::Start() {
  select = GetComponent<Selectable>();
  // The authored rotation counts as closed, and both lid and outline turn relative to it.
  if (chest_lid) start_rot = chest_lid->transform().localRotation();
}

bool ChestAnim::IsOpen() const {
  const StorageBar* bar = StorageBar::Get();
  return select && bar && bar->IsVisible() && bar->GetStorageUID() == select->GetUID();
}

void ChestAnim::Update() {
  // Multiplying on the right turns the lid about its own x axis.
  const glm::quat target =
      IsOpen() ? start_rot * glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)) : start_rot;
  // Each frame covers a share of the remaining turn, 0.2 at 0.02 seconds, so the lid slows as it
  // arrives.
  const float t = 10.0f * Time::deltaTime();
  for (GameObject* lid : {chest_lid.get(), chest_lid_outline.get()})
    if (lid) lid->transform().SetLocalRotation(mathf::Slerp(lid->transform().localRotation(), target, t));
}

}  // namespace hollowfen
