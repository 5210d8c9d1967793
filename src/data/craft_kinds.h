#pragma once
// The kinds of definition a tool can put into the world (items, constructions,
// plants, creatures): how to create one at a ground point, and how to tell a
// live object of that kind and its definition. Each subsystem registers its
// own kind from its own file, so the console and the state dump learn about a
// new kind without being edited.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace hollowfen {

class CraftData;
class GameObject;

class CraftKinds {
 public:
  // Puts `count` of `data` at `ground` (a kind decides whether that is one
  // stack or `count` objects; plants start at stage 0); how many it made.
  using Creator = std::function<int(const CraftData& data, const glm::vec3& ground, int count)>;
  // Whether `object` is of this kind; sets `definition` when it knows it.
  using Recognizer = std::function<bool(const GameObject& object, const CraftData*& definition)>;

  struct Kind {
    std::string name;  // "item", "construction", "plant", "creature"
    Creator create;
    Recognizer recognize;
  };

  // A second registration of a name replaces the first.
  static void Register(const std::string& name, Creator create, Recognizer recognize);
  static const Kind* Find(const std::string& name);
  // In registration order.
  static const std::vector<Kind>& All();

  // The kind name a definition belongs to, from its type alone.
  static std::string NameOf(const CraftData& data);
};

}  // namespace hollowfen

// At namespace scope in a .cpp file of the subsystem that owns the kind.
#define HF_REGISTER_CRAFT_KIND(tag, name, create, recognize)                                           \
  namespace {                                                                                          \
  const bool hf_craft_kind_##tag = (::hollowfen::CraftKinds::Register(name, create, recognize), true); \
  }
