// The hover outline made from the object's meshes, and the merge indicator
// that shows which selected items can be used on the object.
#include "data/game_data.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

namespace {

// A drawing-only copy of the object that carries `source`: the same mesh in
// every slot with `material`, drawn as a line of its colour around the mesh,
// casting and receiving no shadows. The
// object's other components (colliders, scripts) are not copied, so the
// outline never takes part in the game.
GameObject* CopyAsOutline(MeshRenderer& source, const Material& material) {
  GameObject& from = source.gameObject();
  GameObject* copy = from.scene().CreateObject("OutlineMesh");
  copy->layer = from.layer;
  copy->transform().SetPositionAndRotation(from.transform().position(), from.transform().rotation());
  copy->transform().SetLocalScale(from.transform().lossyScale());
  if (MeshFilter* filter = from.GetComponent<MeshFilter>()) {
    auto* mesh = copy->AddComponent<MeshFilter>();
    mesh->SetMesh(filter->mesh());
  }
  auto* renderer = copy->AddComponent<MeshRenderer>();
  renderer->materials.assign(source.materials.empty() ? 1 : source.materials.size(), material);
  renderer->cast_shadows = false;
  renderer->receive_shadows = false;
  renderer->outline = true;
  renderer->outline_color = material.color;
  return copy;
}

}  // namespace

void Selectable::GenerateOutline() {
  if (!generate_outline || outline_material == Material{}) return;
  // Collected before any copy exists, so copies are never copied.
  const std::vector<MeshRenderer*> renderers = gameObject().GetComponentsInChildren<MeshRenderer>();
  for (MeshRenderer* renderer : renderers) {
    GameObject* copy = CopyAsOutline(*renderer, outline_material);
    if (GameObject* line = outline.get()) {
      copy->transform().SetParent(&line->transform());
    } else {
      copy->transform().SetParent(transf);
      outline = copy;
    }
  }
}

void Selectable::CreateMergeFX() {
  const GameData* data = GameData::Get();
  if (groups.empty() || !data || !data->item_merge_fx) return;
  if (!fx_parent || &fx_parent->scene() != &scene()) fx_parent = scene().CreateObject("FX");
  const Template& tmpl = *data->item_merge_fx;
  GameObject* fx = scene().Instantiate(tmpl, GetPosition(), tmpl.root.rotation, fx_parent.get());
  if (!fx) return;
  if (const auto& target = WorldLinks::Get().set_merge_fx_target) target(*fx, *this);
}

}  // namespace hollowfen
