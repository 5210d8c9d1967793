#pragma once
// A template object: an object tree described by content, decoded once at load
// and instantiated many times (see Scene::Instantiate). Scenes are lists of the
// same nodes.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/reflection.h"

namespace hollowfen {

struct ComponentDesc {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<std::pair<const FieldDef*, FieldValue>> fields;  // in file order
};

struct ObjectDesc {
  std::string name;
  bool active = true;
  int layer = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  // When set, this node is an instance of another template; its own components
  // and children are added to the template's root.
  const Template* instance_of = nullptr;
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
};

// Objects built from content stand at most this many levels deep, instances
// of other templates included. Content deeper than this is refused at load.
inline constexpr int kMaxObjectDepth = 64;

class Template {
 public:
  std::string name;    // the file stem under content/Templates/
  std::string source;  // the file it came from, for messages
  ObjectDesc root;
  int depth = 0;  // levels of objects below the root, instances included (set at load)
};

// Levels of objects below `node` once built, counting the trees of the
// templates it instances (their depth must be set).
inline int ObjectDepth(const ObjectDesc& node) {
  int depth = node.instance_of ? 1 + node.instance_of->depth : 0;
  for (const ObjectDesc& child : node.children) depth = std::max(depth, 1 + ObjectDepth(child));
  return depth;
}

}  // namespace hollowfen
