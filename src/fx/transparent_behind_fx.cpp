/*
 * Swaps an object's materials between stored originals and faded copies, depending on where it
 * stands relative to the camera's target. Awake prepares both sets, Update runs Check at
 * intervals, and Check passes its answer to SetMaterial.
 */
#include "fx/transparent_behind_fx.h"

#include <algorithm>

#include "platform/render/mesh_renderer.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "player/the_camera.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(TransparentBehindFX, 0, HF_FIELD(distance), HF_FIELD(refresh_rate), HF_FIELD(timer))

void TransparentBehindFX::Awake() {
  // The list holds raw pointers, so OnDestroy must take this one out again.
  see_list.push_back(this);
  select = GetComponent<Selectable>();
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    if (r->outline) continue;  // the hover line keeps its own look
    renders.emplace_back(r);
    for (const Material& m : r->materials) {
      // Both lists get one entry per material slot, in the order of `renders`. SetMaterial reads
      // them by that order, so the two loops must stay alike.
      materials.push_back(m);
      Material fade = m;
      fade.color.w *= 0.5f;
      fade.blend_mode = BlendMode::Fade;
      fade.render_queue = -1;
      materials_transparent.push_back(fade);
    }
  }
}

void TransparentBehindFX::OnDestroy() {
  see_list.erase(std::remove(see_list.begin(), see_list.end(), this), see_list.end());
}

void TransparentBehindFX::Update() {
  // An inactive object stops its timer and keeps its current look.
  if (select && !select->IsActive()) return;
  timer += Time::deltaTime();
  if (timer > refresh_rate) {
    timer = 0;
    Check();
  }
}

// Near the camera's target and on the camera's side of it.
void TransparentBehindFX::Check() {
  const TheCamera* camera = TheCamera::Get();
  if (!camera) return;
  const glm::vec3 target = camera->GetTargetPos();
  const glm::vec3 facing = camera->GetFacingFront();
  const glm::vec3 v = transform().position() - target;
  const float len = glm::length(v);
  // The length check comes before the division. Facing (0, 0, 1) with the object 3 units behind
  // the target gives a dot of -1, so it fades at the default distance of 5.
  SetMaterial(len < distance && len > 0.0001f && glm::dot(facing, v / len) < 0.0f);
}

void TransparentBehindFX::SetMaterial(bool transparent) {
  transparent_ = transparent;
  const std::vector<Material>& wanted = transparent ? materials_transparent : materials;
  size_t index = 0;
  for (const Ref<MeshRenderer>& ref : renders) {
    MeshRenderer* r = ref.get();
    if (!r) continue;
    for (Material& slot : r->materials) {
      // Slots that already match are not written again.
      if (index < wanted.size() && !(slot == wanted[index])) slot = wanted[index];
      ++index;
    }
  }
}

}  // namespace hollowfen
