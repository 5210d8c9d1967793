#include "worldgen/world_gen_object.h"

#include "platform/template.h"

namespace hollowfen::worldgen {

HF_REGISTER_COMPONENT(WorldGenObject, 0, HF_FIELD(size), HF_FIELD(size_group), HF_FIELD(type), HF_FIELD(edge_dist))

namespace {

// An instance node's own components come after those of the template it
// copies, so the template's values are applied first.
bool ApplyRootFields(const ObjectDesc& root, WorldGenObject& out) {
  bool found = root.instance_of && ApplyRootFields(root.instance_of->root, out);
  for (const ComponentDesc& c : root.components) {
    if (!c.type || !c.type->IsA(WorldGenObject::StaticType())) continue;
    for (const auto& [field, value] : c.fields) field->apply(static_cast<Component*>(&out), value, nullptr);
    found = true;
  }
  return found;
}

}  // namespace

bool WorldGenObject::ReadFromTemplate(const Template& tmpl, WorldGenObject& out) {
  return ApplyRootFields(tmpl.root, out);
}

}  // namespace hollowfen::worldgen
