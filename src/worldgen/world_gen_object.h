#pragma once
// Put on an object template to tell the scatter how much room the object
// needs and how it stands to the zone's edge.
#include "platform/component.h"
#include "platform/enum_info.h"

namespace hollowfen {
class Template;
}

namespace hollowfen::worldgen {

enum class WorldGenObjectType { Default = 0, AvoidEdge = 10, NearEdge = 12 };
HF_ENUM_NAMES(WorldGenObjectType, {"Default", WorldGenObjectType::Default},
              {"AvoidEdge", WorldGenObjectType::AvoidEdge}, {"NearEdge", WorldGenObjectType::NearEdge})

class WorldGenObject : public Component {
 public:
  HF_COMPONENT_TYPE(WorldGenObject)

  float size = 1;        // radius kept free of any other spawned object
  float size_group = 1;  // radius for the spacing within its own group
  WorldGenObjectType type = WorldGenObjectType::Default;
  float edge_dist = 0;  // edge distance for AvoidEdge and NearEdge

  // Applies the fields a template's root gives this component to `out` (a new,
  // unattached component), without building the template; false when the
  // root has none.
  static bool ReadFromTemplate(const Template& tmpl, WorldGenObject& out);
};

}  // namespace hollowfen::worldgen
