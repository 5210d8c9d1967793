#pragma once
// Field tables. Every component and definition type registers its name and its
// fields once; the one table drives loading from JSON, the content check and any
// inspector. Field names are the code's names (`use_range`, `inventory_max`).
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/enum_info.h"

namespace hollowfen {

class Asset;
class Template;
class GameObject;
class Component;
struct TypeInfo;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Quat,
  Color,
  Enum,
  AssetRef,     // a definition or other asset, named by its asset name
  TemplateRef,  // a template object, named by template name
  ObjectRef,    // an object (or a component on it) inside the same template or scene, by path
  IntArray,
  FloatArray,
  StringArray,
  Vec3Array,
  EnumArray,
  AssetRefArray,
  TemplateRefArray,
  ObjectRefArray,
  Struct,
  StructArray,  // plain nested records with their own field table
};

// A resolved object reference inside one template or scene instance.
struct ObjectPath {
  std::string path;  // "Child/Grandchild"; "" or "." is the root itself
};

struct StructValue;
using FieldValue = std::variant<std::monostate, bool, int32_t, float, std::string, glm::vec2, glm::vec3, glm::vec4,
                                glm::quat, const Asset*, const Template*, ObjectPath, std::vector<int32_t>,
                                std::vector<float>, std::vector<std::string>, std::vector<glm::vec3>,
                                std::vector<const Asset*>, std::vector<const Template*>, std::vector<ObjectPath>,
                                std::shared_ptr<StructValue>, std::vector<std::shared_ptr<StructValue>>>;

// Resolves paths to objects of the instance being built.
class ObjectResolver {
 public:
  virtual ~ObjectResolver() = default;
  virtual GameObject* Resolve(const ObjectPath& path) const = 0;
};

struct FieldDef {
  std::string name;
  FieldKind kind;
  const EnumInfo* enum_info = nullptr;  // Enum, EnumArray
  const TypeInfo* target =
      nullptr;  // AssetRef*: asset type; ObjectRef*: component type or null for GameObject; Struct*: record type
  // Int, Float, Vec2 and Vec3 fields (each part) and the arrays of numbers: the
  // values content may give. Every
  // size that allocates or loops has bounds, so one typo cannot exhaust memory.
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  // Writes a decoded value into the member of obj. obj is what TypeInfo::create
  // gives for the owning type: the Component* or Asset* (as void*), or the
  // struct itself. A value of another alternative leaves the member as it is;
  // a none (monostate) clears references.
  std::function<void(void* obj, const FieldValue& value, const ObjectResolver* resolver)> apply{};
};

struct StructValue {
  const TypeInfo* type = nullptr;
  std::vector<std::pair<const FieldDef*, FieldValue>> fields;
};

enum class TypeCategory { Component, Asset, Struct };

struct TypeInfo {
  std::string name;
  TypeCategory category;
  const TypeInfo* base = nullptr;
  // Creates a new default instance: Component* for components, Asset* for assets,
  // the struct itself for records (as void*).
  void* (*create)() = nullptr;
  void (*destroy)(void*) = nullptr;  // structs only
  std::vector<FieldDef> fields{};    // own fields; base fields come from base
  int execution_order = 0;           // components: lower runs earlier within a phase

  bool IsA(const TypeInfo& other) const;
  const FieldDef* FindField(std::string_view field_name) const;  // own or inherited
  std::vector<const FieldDef*> AllFields() const;                // base first
};

// All registered types by name.
class TypeRegistry {
 public:
  static void Add(const TypeInfo* type);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
};

// ---------------------------------------------------------------------------
// Field deduction from member types.
namespace reflect_detail {

template <typename T> struct is_vector : std::false_type {};
template <typename T> struct is_vector<std::vector<T>> : std::true_type { using elem = T; };

template <typename T, typename = void> struct has_static_type : std::false_type {};
template <typename T> struct has_static_type<T, std::void_t<decltype(T::StaticType())>> : std::true_type {};

template <typename T> struct is_ref : std::false_type {};

}  // namespace reflect_detail

template <typename T> class Ref;
namespace reflect_detail {
template <typename T> struct is_ref<Ref<T>> : std::true_type { using target = T; };
// The first component on go whose registered type is (or derives from) type.
Component* FindComponentOfType(GameObject* go, const TypeInfo* type);
// The first component on go that match accepts.
Component* FindComponentWhere(GameObject* go, bool (*match)(Component*));
}  // namespace reflect_detail

template <typename Owner, typename M> FieldDef MakeField(std::string name, M Owner::*member);

}  // namespace hollowfen

// In the class body of a registered asset or component type.
#define HF_ASSET_TYPE(T)                            \
  static const ::hollowfen::TypeInfo& StaticType(); \
  const ::hollowfen::TypeInfo& Type() const override { return StaticType(); }
#define HF_COMPONENT_TYPE(T) HF_ASSET_TYPE(T)
// In the body of a plain nested record registered with HF_REGISTER_STRUCT.
#define HF_STRUCT_TYPE(T) static const ::hollowfen::TypeInfo& StaticType();

// MakeField and the registration helpers.
#include "platform/reflection_impl.h"
