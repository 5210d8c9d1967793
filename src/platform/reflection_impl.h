#pragma once
// MakeField and the registration macros. Included by reflection.h only.
//
// A field's kind, enum table and target type come from the member's C++ type:
//   bool, int32_t, float, std::string         Bool, Int, Float, String
//   glm::vec2, glm::vec3, glm::vec4, glm::quat Vec2, Vec3, Color, Quat
//   an enum with HF_ENUM_NAMES                 Enum
//   const X* (X an Asset)                      AssetRef, target X
//   const Template*                            TemplateRef
//   Ref<GameObject>, Ref<C> (C a Component)    ObjectRef, target C (null for GameObject)
//   a struct with HF_STRUCT_TYPE               Struct
//   std::vector of int32_t, float, string, vec3, enums, asset and template
//   pointers, Refs and structs                 the matching ...Array kind
// Anything else does not compile.
#include "platform/ref.h"

namespace hollowfen {

namespace reflect_detail {

// The root of every asset type (Asset is abstract and registers nothing itself).
const TypeInfo& AssetRootType();

template <typename T> struct dependent_false : std::false_type {};

template <typename M> struct pointee {
  using type = void;
  static constexpr bool is_ptr = false;
};
template <typename X> struct pointee<X*> {
  using type = std::remove_const_t<X>;
  static constexpr bool is_ptr = true;
};

template <typename M> constexpr bool IsTemplatePtr() {
  return std::is_same_v<M, const Template*> || std::is_same_v<M, Template*>;
}
template <typename M> constexpr bool IsAssetPtr() {
  if constexpr (pointee<M>::is_ptr && !IsTemplatePtr<M>() && std::is_class_v<typename pointee<M>::type>)
    return std::is_base_of_v<Asset, typename pointee<M>::type>;
  else return false;
}
template <typename M> constexpr bool IsStruct() {
  if constexpr (std::is_class_v<M> && !is_vector<M>::value && !is_ref<M>::value)
    return has_static_type<M>::value && !std::is_base_of_v<Asset, M> && !std::is_base_of_v<Component, M>;
  else return false;
}

template <typename M> constexpr FieldKind ScalarKind() {
  if constexpr (std::is_same_v<M, bool>) return FieldKind::Bool;
  else if constexpr (std::is_same_v<M, int32_t>) return FieldKind::Int;
  else if constexpr (std::is_same_v<M, float>) return FieldKind::Float;
  else if constexpr (std::is_same_v<M, std::string>) return FieldKind::String;
  else if constexpr (std::is_same_v<M, glm::vec2>) return FieldKind::Vec2;
  else if constexpr (std::is_same_v<M, glm::vec3>) return FieldKind::Vec3;
  else if constexpr (std::is_same_v<M, glm::vec4>) return FieldKind::Color;
  else if constexpr (std::is_same_v<M, glm::quat>) return FieldKind::Quat;
  else if constexpr (std::is_enum_v<M>) return FieldKind::Enum;
  else if constexpr (IsTemplatePtr<M>()) return FieldKind::TemplateRef;
  else if constexpr (IsAssetPtr<M>()) return FieldKind::AssetRef;
  else if constexpr (is_ref<M>::value) return FieldKind::ObjectRef;
  else if constexpr (IsStruct<M>()) return FieldKind::Struct;
  else static_assert(dependent_false<M>::value, "this member type cannot be a content field");
}

template <typename M> constexpr FieldKind ArrayKind() {
  switch (ScalarKind<M>()) {
    case FieldKind::Int: return FieldKind::IntArray;
    case FieldKind::Float: return FieldKind::FloatArray;
    case FieldKind::String: return FieldKind::StringArray;
    case FieldKind::Vec3: return FieldKind::Vec3Array;
    case FieldKind::Enum: return FieldKind::EnumArray;
    case FieldKind::AssetRef: return FieldKind::AssetRefArray;
    case FieldKind::TemplateRef: return FieldKind::TemplateRefArray;
    case FieldKind::ObjectRef: return FieldKind::ObjectRefArray;
    case FieldKind::Struct: return FieldKind::StructArray;
    default: return FieldKind::Struct;  // rejected by the static_assert in KindOf
  }
}

template <typename M> constexpr FieldKind KindOf() {
  if constexpr (is_vector<M>::value) {
    constexpr FieldKind k = ArrayKind<typename is_vector<M>::elem>();
    static_assert(ScalarKind<typename is_vector<M>::elem>() != FieldKind::Bool &&
                      ScalarKind<typename is_vector<M>::elem>() != FieldKind::Vec2 &&
                      ScalarKind<typename is_vector<M>::elem>() != FieldKind::Color &&
                      ScalarKind<typename is_vector<M>::elem>() != FieldKind::Quat,
                  "arrays of this element type cannot be content fields");
    return k;
  } else {
    return ScalarKind<M>();
  }
}

// Enum table and target type of the element (or scalar) type.
template <typename M> void Describe(FieldDef& def) {
  if constexpr (is_vector<M>::value) {
    Describe<typename is_vector<M>::elem>(def);
  } else if constexpr (std::is_enum_v<M>) {
    def.enum_info = &EnumNames<M>::Get();
  } else if constexpr (IsAssetPtr<M>()) {
    using X = typename pointee<M>::type;
    if constexpr (std::is_same_v<X, Asset>) def.target = &AssetRootType();
    else def.target = &X::StaticType();
  } else if constexpr (is_ref<M>::value) {
    using Target = typename is_ref<M>::target;
    if constexpr (!std::is_same_v<Target, GameObject>) def.target = &Target::StaticType();
  } else if constexpr (IsStruct<M>()) {
    def.target = &M::StaticType();
  }
}

template <typename Self> Self* SelfFrom(void* obj) {
  if constexpr (std::is_base_of_v<Component, Self>) return static_cast<Self*>(static_cast<Component*>(obj));
  else if constexpr (std::is_base_of_v<Asset, Self>) return static_cast<Self*>(static_cast<Asset*>(obj));
  else return static_cast<Self*>(obj);
}

template <typename C> bool IsComponentOf(Component* c) { return dynamic_cast<C*>(c) != nullptr; }

template <typename M> void AssignScalar(M& out, const FieldValue& v, const ObjectResolver* resolver);

template <typename S> void AssignStruct(S& out, const StructValue& value, const ObjectResolver* resolver) {
  for (const auto& [field, fv] : value.fields) field->apply(&out, fv, resolver);
}

template <typename M> void AssignScalar(M& out, const FieldValue& v, const ObjectResolver* resolver) {
  if constexpr (std::is_same_v<M, float>) {
    if (auto* f = std::get_if<float>(&v)) out = *f;
    else if (auto* i = std::get_if<int32_t>(&v)) out = static_cast<float>(*i);
  } else if constexpr (std::is_enum_v<M>) {
    if (auto* i = std::get_if<int32_t>(&v)) out = static_cast<M>(*i);
  } else if constexpr (IsTemplatePtr<M>()) {
    if (auto* t = std::get_if<const Template*>(&v)) out = const_cast<M>(*t);
    else if (std::holds_alternative<std::monostate>(v)) out = nullptr;
  } else if constexpr (IsAssetPtr<M>()) {
    using X = typename pointee<M>::type;
    if (auto* a = std::get_if<const Asset*>(&v)) out = const_cast<X*>(dynamic_cast<const X*>(*a));
    else if (std::holds_alternative<std::monostate>(v)) out = nullptr;
  } else if constexpr (is_ref<M>::value) {
    using Target = typename is_ref<M>::target;
    auto* path = std::get_if<ObjectPath>(&v);
    GameObject* go = path && resolver ? resolver->Resolve(*path) : nullptr;
    if constexpr (std::is_same_v<Target, GameObject>) {
      out = go;
    } else {
      Component* c = go ? FindComponentWhere(go, &IsComponentOf<Target>) : nullptr;
      out = dynamic_cast<Target*>(c);
    }
  } else if constexpr (IsStruct<M>()) {
    if (auto* s = std::get_if<std::shared_ptr<StructValue>>(&v); s && *s) AssignStruct(out, **s, resolver);
  } else {
    if (auto* x = std::get_if<M>(&v)) out = *x;
  }
}

// Arrays are replaced as a whole; elements come one variant alternative each.
template <typename E> void AssignArray(std::vector<E>& out, const FieldValue& v, const ObjectResolver* resolver) {
  auto convert = [&](const auto& list) {
    out.clear();
    out.reserve(list.size());
    for (const auto& elem : list) {
      E e{};
      if constexpr (IsStruct<E>()) {
        if (elem) AssignStruct(e, *elem, resolver);
      } else {
        AssignScalar(e, FieldValue(elem), resolver);
      }
      out.push_back(std::move(e));
    }
  };
  constexpr FieldKind k = ScalarKind<E>();
  if constexpr (k == FieldKind::Int || k == FieldKind::Enum) {
    if (auto* l = std::get_if<std::vector<int32_t>>(&v)) convert(*l);
  } else if constexpr (k == FieldKind::Float) {
    if (auto* l = std::get_if<std::vector<float>>(&v)) convert(*l);
    else if (auto* li = std::get_if<std::vector<int32_t>>(&v)) convert(*li);
  } else if constexpr (k == FieldKind::String) {
    if (auto* l = std::get_if<std::vector<std::string>>(&v)) convert(*l);
  } else if constexpr (k == FieldKind::Vec3) {
    if (auto* l = std::get_if<std::vector<glm::vec3>>(&v)) convert(*l);
  } else if constexpr (k == FieldKind::AssetRef) {
    if (auto* l = std::get_if<std::vector<const Asset*>>(&v)) convert(*l);
  } else if constexpr (k == FieldKind::TemplateRef) {
    if (auto* l = std::get_if<std::vector<const Template*>>(&v)) convert(*l);
  } else if constexpr (k == FieldKind::ObjectRef) {
    if (auto* l = std::get_if<std::vector<ObjectPath>>(&v)) convert(*l);
  } else if constexpr (k == FieldKind::Struct) {
    if (auto* l = std::get_if<std::vector<std::shared_ptr<StructValue>>>(&v)) convert(*l);
  }
  if (std::holds_alternative<std::monostate>(v)) out.clear();
}

template <typename M> void Assign(M& out, const FieldValue& v, const ObjectResolver* resolver) {
  if constexpr (is_vector<M>::value) AssignArray(out, v, resolver);
  else AssignScalar(out, v, resolver);
}

// A field of Self whose member may be declared in a base of Self.
template <typename Self, typename Owner, typename M> FieldDef FieldOf(std::string name, M Owner::*member) {
  static_assert(std::is_base_of_v<Owner, Self> || std::is_same_v<Owner, Self>);
  FieldDef def;
  def.name = std::move(name);
  def.kind = KindOf<M>();
  Describe<M>(def);
  def.apply = [member](void* obj, const FieldValue& value, const ObjectResolver* resolver) {
    Self* self = SelfFrom<Self>(obj);
    Assign<M>(self->*member, value, resolver);
  };
  return def;
}

template <typename B> const TypeInfo* BaseTypeOf() {
  if constexpr (std::is_same_v<B, Asset>) return &AssetRootType();
  else return &B::StaticType();
}

template <typename T> void* CreateComponent() {
  if constexpr (std::is_abstract_v<T>) return nullptr;
  else return static_cast<void*>(static_cast<Component*>(new T));
}
template <typename T> void* CreateAsset() {
  if constexpr (std::is_abstract_v<T>) return nullptr;
  else return static_cast<void*>(static_cast<Asset*>(new T));
}
template <typename T> void* CreateStruct() { return new T; }
template <typename T> void DestroyStruct(void* p) { delete static_cast<T*>(p); }

inline FieldDef InRange(FieldDef field, double lo, double hi) {
  field.min = lo;
  field.max = hi;
  return field;
}

// Adds a type to the registry during static initialisation.
struct Registrar {
  explicit Registrar(const TypeInfo& type) { TypeRegistry::Add(&type); }
};

}  // namespace reflect_detail

template <typename Owner, typename M> FieldDef MakeField(std::string name, M Owner::*member) {
  return reflect_detail::FieldOf<Owner>(std::move(name), member);
}

}  // namespace hollowfen

#define HF_CONCAT_INNER_(a, b) a##b
#define HF_CONCAT_(a, b) HF_CONCAT_INNER_(a, b)

// A field of the type being registered, named as its member.
#define HF_FIELD(member) ::hollowfen::reflect_detail::FieldOf<HfSelf>(#member, &HfSelf::member)
// The same, for a number content may only give from lo to hi (both included).
#define HF_FIELD_IN(member, lo, hi) ::hollowfen::reflect_detail::InRange(HF_FIELD(member), lo, hi)

// Defines T::StaticType() and registers T. The table is filled on first use;
// a field that refers back to T (an item's container_data) only takes the
// address of the table being filled, so there is no recursive initialisation.
#define HF_DEFINE_TYPE_(T, CATEGORY, BASE, CREATE, DESTROY, ORDER, ...) \
  const ::hollowfen::TypeInfo& T::StaticType() {                        \
    static ::hollowfen::TypeInfo info;                                  \
    static bool described = false;                                      \
    if (!described) {                                                   \
      described = true;                                                 \
      using HfSelf [[maybe_unused]] = T;                                \
      info.name = #T;                                                   \
      info.category = CATEGORY;                                         \
      info.base = BASE;                                                 \
      info.create = CREATE;                                             \
      info.destroy = DESTROY;                                           \
      info.execution_order = ORDER;                                     \
      info.fields = {__VA_ARGS__};                                      \
    }                                                                   \
    return info;                                                        \
  }                                                                     \
  static const ::hollowfen::reflect_detail::Registrar HF_CONCAT_(hf_registrar_, __LINE__){T::StaticType()};

// In a .cpp, inside T's namespace:
//   HF_REGISTER_ASSET(ItemData, CraftData, HF_FIELD(type), HF_FIELD(inventory_max))
//   HF_REGISTER_ASSET(GroupData, Asset, HF_FIELD(group_id))
#define HF_REGISTER_ASSET(T, Base, ...)                                                                 \
  HF_DEFINE_TYPE_(T, ::hollowfen::TypeCategory::Asset, ::hollowfen::reflect_detail::BaseTypeOf<Base>(), \
                  &::hollowfen::reflect_detail::CreateAsset<T>, nullptr, 0, __VA_ARGS__)

// A component deriving from Component directly; `order` is its execution order
// (lower runs earlier within a phase).
#define HF_REGISTER_COMPONENT(T, order, ...)                                                      \
  HF_DEFINE_TYPE_(T, ::hollowfen::TypeCategory::Component, &::hollowfen::Component::StaticType(), \
                  &::hollowfen::reflect_detail::CreateComponent<T>, nullptr, order, __VA_ARGS__)

// A component deriving from another registered component; list only its own fields.
#define HF_REGISTER_DERIVED_COMPONENT(T, Base, order, ...)                      \
  HF_DEFINE_TYPE_(T, ::hollowfen::TypeCategory::Component, &Base::StaticType(), \
                  &::hollowfen::reflect_detail::CreateComponent<T>, nullptr, order, __VA_ARGS__)

// A plain nested record (declared with HF_STRUCT_TYPE).
#define HF_REGISTER_STRUCT(T, ...)                                                                              \
  HF_DEFINE_TYPE_(T, ::hollowfen::TypeCategory::Struct, nullptr, &::hollowfen::reflect_detail::CreateStruct<T>, \
                  &::hollowfen::reflect_detail::DestroyStruct<T>, 0, __VA_ARGS__)
