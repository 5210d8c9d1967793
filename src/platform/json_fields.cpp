/*
 * Parses JSON text into a document and decodes it into assets, templates and scenes, with TypeInfo
 * deciding which keys exist and what each holds. JsonDocument::Parse builds the tree; the Decode
 * functions walk it with a Ctx that carries the place for error messages and the name lookup down
 * to DecodeValue, which turns one JSON value into a FieldValue. Asset, lighting and settings
 * values are applied to their objects, while component values are stored in the ComponentDesc.
 * Object paths are collected on the way and tested by RunPathChecks at the end. The first error
 * throws ContentError and can leave the target partly filled.
 */
#include "platform/json_fields.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/asset.h"
#include "platform/content_error.h"
#include "platform/mathf.h"
#include "platform/scene_desc.h"
#include "platform/template.h"

namespace hollowfen {

// File order matters: component fields apply in the order the author wrote them.
using Json = nlohmann::ordered_json;

struct JsonDocument::Impl {
  std::string display;
  Json root;
};

namespace {

// An object path met while decoding, checked once the whole tree exists.
struct PathCheck {
  // A copy of ctx.where from the moment the path was read. By the time the checks run, ctx.where
  // has moved on, and the message would name the wrong object.
  std::string where;
  std::string field;
  std::string path;
  const TypeInfo* target;  // component type the object must have; null for any object
};

// The template or scene whose tree object paths point into.
struct PathScope {
  bool scene = false;  // paths begin with a top-level object's name
  std::vector<PathCheck> checks;
};

// One Ctx lives for one public decode call. Nodes and components extend where on the way down and
// put it back when done. A null names makes each asset or template lookup come up empty, which is
// reported as an unknown name.
struct Ctx {
  const std::string& file;
  std::string where;
  ContentNames* names;
  PathScope* scope;  // null: no object paths allowed here
  // Kept apart from scope because DecodeFieldValue allows paths with a null scope: the path is
  // then accepted as text and nothing is recorded for a later check.
  bool paths_allowed;
};

std::string Got(const Json& v) {
  std::string s = v.dump();
  // 57 characters plus the dots make 60, so a large array or object can't flood a message.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

[[noreturn]] void Fail(const Ctx& ctx, const std::string& field, const std::string& expected) {
  throw ContentError(ctx.file, field, expected, ctx.where);
}

[[noreturn]] void Expected(const Ctx& ctx, const std::string& field, const std::string& what, const Json& got) {
  Fail(ctx, field, "expected " + what + ", got " + Got(got));
}

std::string Indexed(const std::string& field, size_t i) { return field + "[" + std::to_string(i) + "]"; }

// ---------------------------------------------------------------- scalars

bool ReadBool(const Json& v, const Ctx& ctx, const std::string& field) {
  if (!v.is_boolean()) Expected(ctx, field, "true or false", v);
  return v.get<bool>();
}

int32_t ReadInt(const Json& v, const Ctx& ctx, const std::string& field) {
  // Both 32-bit limits are exact as doubles, so the comparisons below lose nothing at the edges.
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  // The parser stores integers without a minus sign as unsigned, and is_number_integer is true for
  // those as well. This branch must therefore come first, or a value above the int64 range would
  // be read through int64_t and change its sign.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(hi)) Expected(ctx, field, "a 32-bit integer", v);
    return static_cast<int32_t>(v.get<uint64_t>());
  }
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < lo || i > hi) Expected(ctx, field, "a 32-bit integer", v);
    return static_cast<int32_t>(i);
  }
  // 3.0 is an integer that happens to be written with a point.
  if (v.is_number_float()) {
    double d = v.get<double>();
    // 3.5 fails the floor test and 3e9 the range test; both drop to the error at the end.
    if (std::floor(d) == d && d >= lo && d <= hi) return static_cast<int32_t>(d);
  }
  Expected(ctx, field, "an integer", v);
}

float ReadFloat(const Json& v, const Ctx& ctx, const std::string& field) {
  if (!v.is_number()) Expected(ctx, field, "a number", v);
  const double d = v.get<double>();
  // Beyond the float's range the conversion itself is undefined.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    Expected(ctx, field, "a number a 32-bit float can hold", v);
  return static_cast<float>(d);
}

std::string ReadString(const Json& v, const Ctx& ctx, const std::string& field) {
  if (!v.is_string()) Expected(ctx, field, "a string", v);
  return v.get<std::string>();
}

// The numbers of an array of one of the given lengths; empty when v is not one.
std::vector<float> Numbers(const Json& v, size_t min_len, size_t max_len) {
  // An empty vector doubles as the sign of failure. That is unambiguous because the callers ask
  // for at least two numbers, so a valid result is not empty.
  if (!v.is_array() || v.size() < min_len || v.size() > max_len) return {};
  std::vector<float> out;
  for (const Json& e : v) {
    if (!e.is_number()) return {};
    out.push_back(static_cast<float>(e.get<double>()));
  }
  return out;
}

glm::vec2 ReadVec2(const Json& v, const Ctx& ctx, const std::string& field) {
  std::vector<float> n = Numbers(v, 2, 2);
  if (n.empty()) Expected(ctx, field, "[x, y]", v);
  return {n[0], n[1]};
}

glm::vec3 ReadVec3(const Json& v, const Ctx& ctx, const std::string& field) {
  std::vector<float> n = Numbers(v, 3, 3);
  if (n.empty()) Expected(ctx, field, "[x, y, z]", v);
  return {n[0], n[1], n[2]};
}

glm::quat ReadQuat(const Json& v, const Ctx& ctx, const std::string& field) {
  std::vector<float> n = Numbers(v, 3, 4);
  // The length picks the meaning: three numbers are Euler angles, four a quaternion.
  if (n.size() == 3) return mathf::Euler({n[0], n[1], n[2]});
  if (n.size() == 4) {
    // The parts are set by name because the glm::quat constructor conventionally takes w first,
    // while the file has it last. The result is scaled to length 1, so [0, 0, 0, 2] becomes [0, 0,
    // 0, 1]; a length near zero has no direction to keep and falls through to the error.
    glm::quat q;
    q.x = n[0];
    q.y = n[1];
    q.z = n[2];
    q.w = n[3];
    float len = glm::length(q);
    if (len > 1e-6f) return q / len;
  }
  Expected(ctx, field, "a rotation: [x, y, z] in degrees or a quaternion [x, y, z, w]", v);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" or "#rrggbbaa"; false when s is neither.
bool ParseHexColor(const std::string& s, glm::vec4& out) {
  // Allowing just 7 or 9 characters keeps the loop within s and c: it makes three or four rounds
  // of two digits. "#ff8000" gives 1, 128/255 and 0, and alpha stays at its preset 1. On failure
  // out is left untouched.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

glm::vec4 ReadColor(const Json& v, const Ctx& ctx, const std::string& field) {
  glm::vec4 c;
  // A string that is no hex color goes on to Numbers, which returns nothing for a string, so bad
  // text and bad arrays share one message. Array components are taken as given, without a limit to
  // 0..1.
  if (v.is_string() && ParseHexColor(v.get<std::string>(), c)) return c;
  std::vector<float> n = Numbers(v, 3, 4);
  if (!n.empty()) return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
  Expected(ctx, field, "a color: [r, g, b], [r, g, b, a] or \"#rrggbb\"", v);
}

int32_t ReadEnum(const EnumInfo* info, const Json& v, const Ctx& ctx, const std::string& field) {
  const std::string what = "one of " + (info ? info->NameList() : std::string());
  // Enums are written by name; a bare number is refused even if it equals one of the values.
  if (!v.is_string() || !info) Expected(ctx, field, what, v);
  const auto* entry = info->FindName(v.get<std::string>());
  if (!entry) Expected(ctx, field, what, v);
  return entry->second;
}

// ---------------------------------------------------------------- references

const char* Article(const std::string& word) {
  return !word.empty() && std::string("AEIOUaeiou").find(word[0]) != std::string::npos ? "an" : "a";
}

const Asset* ReadAssetRef(const TypeInfo* target, const Json& v, const Ctx& ctx, const std::string& field) {
  const std::string type_name = target ? target->name : "Asset";
  const std::string what = std::string(Article(type_name)) + " " + type_name + " asset name";
  if (!v.is_string()) Expected(ctx, field, what, v);
  // Assets of different types may share a name. All of that name are fetched, then narrowed to
  // those that fit target: if a name belongs to two assets and one fits, that one is chosen. A
  // null target fits any asset, so the same name would then be ambiguous.
  std::vector<const Asset*> found;
  if (ctx.names) found = ctx.names->FindAssets(v.get<std::string>());
  std::vector<const Asset*> fitting;
  for (const Asset* a : found)
    if (!target || a->Type().IsA(*target)) fitting.push_back(a);
  if (fitting.size() == 1) return fitting[0];
  if (fitting.size() > 1)
    Fail(ctx, field,
         "expected " + what + ", " + Got(v) + " names more than one: " + fitting[0]->source + " and " +
             fitting[1]->source);
  if (found.empty()) Fail(ctx, field, "expected " + what + ", " + Got(v) + " names no asset");
  // Reached when the name exists but nothing of it fits, so found[0] is there to show what the
  // author named instead.
  const std::string other = found[0]->Type().name;
  Fail(ctx, field, "expected " + what + ", " + Got(v) + " is " + Article(other) + " " + other);
}

const Template* ReadTemplateRef(const Json& v, const Ctx& ctx, const std::string& field) {
  if (!v.is_string()) Expected(ctx, field, "a template name", v);
  // Uses FindTemplate, not DecodedTemplate as DecodeInstanceOf does: just the pointer is kept
  // here, and nothing inside the template is read.
  const Template* t = ctx.names ? ctx.names->FindTemplate(v.get<std::string>()) : nullptr;
  if (!t) Fail(ctx, field, "expected a template name, " + Got(v) + " names no template");
  return t;
}

ObjectPath ReadObjectPath(const TypeInfo* target, const Json& v, const Ctx& ctx, const std::string& field) {
  if (!ctx.paths_allowed) Fail(ctx, field, "expected no object path: object references belong in templates and scenes");
  if (!v.is_string()) Expected(ctx, field, "an object path such as \"Body/Hand\"", v);
  ObjectPath p{v.get<std::string>()};
  // The path may point at an object further down the file that has not been decoded yet, so it is
  // noted with its place and required type and not looked up now.
  if (ctx.scope) ctx.scope->checks.push_back({ctx.where, field, p.path, target});
  return p;
}

// ---------------------------------------------------------------- field values

bool IsReference(FieldKind k) {
  return k == FieldKind::AssetRef || k == FieldKind::TemplateRef || k == FieldKind::ObjectRef;
}

FieldValue DecodeValue(const FieldDef& f, const Json& v, const Ctx& ctx, const std::string& field);

std::shared_ptr<StructValue> DecodeStruct(const TypeInfo* type, const Json& v, const Ctx& ctx,
                                          const std::string& field) {
  const std::string type_name = type ? type->name : "a record";
  if (!v.is_object() || !type) Expected(ctx, field, "an object with the fields of " + type_name, v);
  // Holds just the keys present in the JSON, in file order. Fields left out get no entry, so
  // applying the struct leaves them at the values the object already has.
  auto out = std::make_shared<StructValue>();
  out->type = type;
  for (const auto& [key, value] : v.items()) {
    // Builds the full name for messages: key "count" inside "items[2]" becomes "items[2].count".
    const std::string sub = field.empty() ? key : field + "." + key;
    const FieldDef* f = type->FindField(key);
    if (!f) Fail(ctx, sub, "expected a field of " + type_name + ", there is none of that name");
    out->fields.emplace_back(f, DecodeValue(*f, value, ctx, sub));
  }
  return out;
}

template <typename T, typename Read>
std::vector<T> ReadArray(const Json& v, const Ctx& ctx, const std::string& field, const std::string& what, Read read) {
  if (!v.is_array()) Expected(ctx, field, "an array of " + what, v);
  std::vector<T> out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    // Elements go to their reader directly and not through DecodeValue, so the null that clears a
    // single reference has no meaning inside an array.
    if (v[i].is_null()) Expected(ctx, Indexed(field, i), what, v[i]);
    out.push_back(read(v[i], Indexed(field, i)));
  }
  return out;
}

// A stream prints 0.5 where std::to_string would print 0.500000, which keeps the limits in
// messages readable.
std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Both bounds are inclusive. The value comes back unchanged so that scalar readers can return the
// call directly; the vector kinds call it per component and ignore the result, while v still
// prints the whole array.
template <typename T>
T InFieldRange(const FieldDef& f, T value, const Json& v, const Ctx& ctx, const std::string& field) {
  const double d = static_cast<double>(value);
  if (d < f.min || d > f.max) Expected(ctx, field, "a number from " + Number(f.min) + " to " + Number(f.max), v);
  return value;
}

FieldValue DecodeValue(const FieldDef& f, const Json& v, const Ctx& ctx, const std::string& field) {
  // For a single asset, template or object reference, null means no target and is stored as
  // monostate. Array kinds are not in IsReference, so null in place of a whole array goes to
  // ReadArray and is refused, as it is by the scalar readers.
  if (v.is_null() && IsReference(f.kind)) return std::monostate{};
  auto int_in = [&](const Json& e, const std::string& name) {
    return InFieldRange(f, ReadInt(e, ctx, name), e, ctx, name);
  };
  auto float_in = [&](const Json& e, const std::string& name) {
    return InFieldRange(f, ReadFloat(e, ctx, name), e, ctx, name);
  };
  // Adapts a reader that takes ctx to the two-argument form ReadArray calls. The reader is
  // captured by value because the parameter is gone once this lambda returns; ctx outlives the
  // call and can be a reference.
  auto as = [&](auto reader) {
    return [&, reader](const Json& e, const std::string& name) { return reader(e, ctx, name); };
  };
  switch (f.kind) {
    case FieldKind::Bool: return ReadBool(v, ctx, field);
    case FieldKind::Int: return int_in(v, field);
    case FieldKind::Float: return float_in(v, field);
    case FieldKind::String: return ReadString(v, ctx, field);
    case FieldKind::Vec2: {
      const glm::vec2 out = ReadVec2(v, ctx, field);
      for (int i = 0; i < 2; ++i) InFieldRange(f, out[i], v, ctx, field);
      return out;
    }
    case FieldKind::Vec3: {
      const glm::vec3 out = ReadVec3(v, ctx, field);
      for (int i = 0; i < 3; ++i) InFieldRange(f, out[i], v, ctx, field);
      return out;
    }
    case FieldKind::Quat: return ReadQuat(v, ctx, field);
    case FieldKind::Color: return ReadColor(v, ctx, field);
    case FieldKind::Enum: return ReadEnum(f.enum_info, v, ctx, field);
    case FieldKind::AssetRef: return ReadAssetRef(f.target, v, ctx, field);
    case FieldKind::TemplateRef: return ReadTemplateRef(v, ctx, field);
    case FieldKind::ObjectRef: return ReadObjectPath(f.target, v, ctx, field);
    case FieldKind::IntArray: return ReadArray<int32_t>(v, ctx, field, "integers", int_in);
    case FieldKind::FloatArray: return ReadArray<float>(v, ctx, field, "numbers", float_in);
    case FieldKind::StringArray: return ReadArray<std::string>(v, ctx, field, "strings", as(ReadString));
    case FieldKind::Vec3Array: return ReadArray<glm::vec3>(v, ctx, field, "[x, y, z]", as(ReadVec3));
    case FieldKind::EnumArray:
      return ReadArray<int32_t>(v, ctx, field, "names", [&](const Json& e, const std::string& name) {
        return ReadEnum(f.enum_info, e, ctx, name);
      });
    case FieldKind::AssetRefArray:
      return ReadArray<const Asset*>(v, ctx, field, "asset names", [&](const Json& e, const std::string& name) {
        return ReadAssetRef(f.target, e, ctx, name);
      });
    case FieldKind::TemplateRefArray:
      return ReadArray<const Template*>(v, ctx, field, "template names", as(ReadTemplateRef));
    case FieldKind::ObjectRefArray:
      return ReadArray<ObjectPath>(v, ctx, field, "object paths", [&](const Json& e, const std::string& name) {
        return ReadObjectPath(f.target, e, ctx, name);
      });
    case FieldKind::Struct: return DecodeStruct(f.target, v, ctx, field);
    case FieldKind::StructArray:
      return ReadArray<std::shared_ptr<StructValue>>(
          v, ctx, field, "objects",
          [&](const Json& e, const std::string& name) { return DecodeStruct(f.target, e, ctx, name); });
  }
  // The cases all return, so this is reached for a kind without a case. Fail does not return,
  // which is why no value has to be made up here.
  Fail(ctx, field, "expected a value of a known kind");
}

// Applies every key of a JSON object as a field of `type` onto obj.
void ApplyStructObject(const TypeInfo& type, void* obj, const Json& v, const Ctx& ctx, const std::string& field) {
  // The whole object is decoded before the first field is applied, so a bad key inside it leaves
  // obj as it was.
  std::shared_ptr<StructValue> value = DecodeStruct(&type, v, ctx, field);
  for (const auto& [f, fv] : value->fields) f->apply(obj, fv, nullptr);
}

// ---------------------------------------------------------------- object trees

// Children and components of a node as built: an instance's come first.
void EffectiveChildren(const ObjectDesc& node, std::vector<const ObjectDesc*>& out) {
  // Recurses because a template's root may itself be an instance. If the template has children A
  // and B and the node adds C, the order is A, B, C. The pointers lead into the trees, so those
  // must not change while out is in use.
  if (node.instance_of) EffectiveChildren(node.instance_of->root, out);
  for (const ObjectDesc& c : node.children) out.push_back(&c);
}

bool HasComponent(const ObjectDesc& node, const TypeInfo& type) {
  // A component inherited from the template counts as the node's own, through as many levels of
  // instances as there are.
  if (node.instance_of && HasComponent(node.instance_of->root, type)) return true;
  for (const ComponentDesc& c : node.components)
    if (c.type && c.type->IsA(type)) return true;
  return false;
}

// Walks "A/B" below node as Transform::Find does: empty parts and "." stay put.
const ObjectDesc* FindBelow(const ObjectDesc* node, std::string_view path) {
  size_t start = 0;
  // The bound is inclusive because a path ending in a slash leaves start at path.size(): "Body/"
  // then yields one empty part and stays on Body. An empty path returns the node itself.
  while (node && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty() && part != ".") {
      std::vector<const ObjectDesc*> children;
      EffectiveChildren(*node, children);
      const ObjectDesc* next = nullptr;
      // The first child of that name is taken for good. If two children are called "Body" and just
      // the second has a "Hand", "Body/Hand" finds nothing. Template children come first in the
      // list, so they win over an added child with the same name.
      for (const ObjectDesc* c : children)
        if (c->name == part) {
          next = c;
          break;
        }
      node = next;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return node;
}

const ObjectDesc* FindInScene(const std::vector<ObjectDesc>& roots, std::string_view path) {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const ObjectDesc& r : roots) {
    if (r.name != first) continue;
    if (slash == std::string_view::npos) return &r;
    // Unlike FindBelow among children, a failed search here goes on to the next root with the same
    // first name.
    if (const ObjectDesc* found = FindBelow(&r, path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// scope.scene decides whether roots or root is used; callers pass null for the other. Must run
// after the whole tree is decoded, since paths may point forward. Failures surface in the order
// the paths were read, one per call.
void RunPathChecks(const PathScope& scope, const std::string& file, const ObjectDesc* root,
                   const std::vector<ObjectDesc>* roots) {
  const char* of_what = scope.scene ? "this scene" : "this template";
  for (const PathCheck& c : scope.checks) {
    const ObjectDesc* node = scope.scene ? FindInScene(*roots, c.path) : FindBelow(root, c.path);
    const std::string got = Got(Json(c.path));
    if (!node)
      throw ContentError(file, c.field,
                         std::string("expected a path to an object of ") + of_what + ", " + got + " names none",
                         c.where);
    if (c.target && !HasComponent(*node, *c.target))
      throw ContentError(file, c.field,
                         "expected an object with " + std::string(Article(c.target->name)) + " " + c.target->name +
                             ", " + got + " has none",
                         c.where);
  }
}

std::string NodeWhere(const std::string& path) { return "object \"" + path + "\""; }

void DecodeNode(ObjectDesc& out, const Json& j, Ctx& ctx, const std::string& parent_path, const std::string& label,
                const std::string& default_name);

void DecodeComponent(ComponentDesc& out, const Json& j, Ctx& ctx, const std::string& label) {
  if (!j.is_object()) Expected(ctx, label, "a component {\"type\": ..., fields...}", j);
  // With "$type" present, a plain "type" key is left for the component's own field of that name;
  // without it, "type" names the class.
  const std::string class_key = j.contains("$type") ? "$type" : "type";
  auto type_it = j.find(class_key);
  if (type_it == j.end()) Fail(ctx, label + ".type", "expected the component's type name");
  if (!type_it->is_string()) Expected(ctx, label + "." + class_key, "a component type name", *type_it);
  const TypeInfo* type = TypeRegistry::Find(type_it->get<std::string>());
  // A registered type is not enough: assets and plain records are refused by category, and a
  // component type without a create function can't be placed on an object.
  if (!type || type->category != TypeCategory::Component || !type->create)
    Expected(ctx, label + "." + class_key, "a component type name", *type_it);
  out.type = type;
  const std::string node_where = ctx.where;
  // Built from the saved node text and restored after the loop; otherwise the next component of
  // this node would carry this one's name in its messages.
  ctx.where = node_where + ", component " + type->name;
  for (const auto& [key, value] : j.items()) {
    if (key == class_key) continue;
    // Taken before the field lookup, because enabled belongs to the ComponentDesc and not to the
    // fields of the type.
    if (key == "enabled") {
      out.enabled = ReadBool(value, ctx, key);
      continue;
    }
    const FieldDef* f = type->FindField(key);
    if (!f) Fail(ctx, key, "expected a field of " + type->name + ", there is none of that name");
    out.fields.emplace_back(f, DecodeValue(*f, value, ctx, key));
  }
  ctx.where = node_where;
}

// Starts an instance node as a copy of the template root's own values.
void DecodeInstanceOf(ObjectDesc& out, const Json& name, Ctx& ctx, const std::string& label) {
  // The node has no name of its own yet: place the message by its position in the parent.
  const std::string field = label.empty() ? "template" : label + ".template";
  if (!name.is_string()) Expected(ctx, field, "a template name", name);
  std::string cycle;
  // Two failures come back as null: a filled cycle means the template would contain itself, and an
  // untouched one that no template has this name.
  const Template* t = ctx.names ? ctx.names->DecodedTemplate(name.get<std::string>(), cycle) : nullptr;
  if (!t && !cycle.empty())
    Fail(ctx, field, "expected a template that does not contain itself, " + Got(name) + " closes the cycle " + cycle);
  if (!t) Fail(ctx, field, "expected a template name, " + Got(name) + " names no template");
  out.instance_of = t;
  // Just the root's own values are copied, so that the node's keys can override them. Components
  // and children stay in the template and are reached through instance_of, as EffectiveChildren
  // and HasComponent do.
  out.name = t->root.name;
  out.active = t->root.active;
  out.layer = t->root.layer;
  out.position = t->root.position;
  out.rotation = t->root.rotation;
  out.scale = t->root.scale;
}

void DecodeNodeKey(ObjectDesc& out, const std::string& key, const Json& value, Ctx& ctx, const std::string& path) {
  if (key == "active") {
    out.active = ReadBool(value, ctx, key);
  } else if (key == "layer") {
    int32_t layer = ReadInt(value, ctx, key);
    if (layer < 0 || layer > 31) Expected(ctx, key, "a layer from 0 to 31", value);
    out.layer = layer;
  } else if (key == "position") {
    out.position = ReadVec3(value, ctx, key);
  } else if (key == "rotation") {
    out.rotation = ReadQuat(value, ctx, key);
  } else if (key == "scale") {
    // A single number scales all axes alike: 2 becomes (2, 2, 2).
    out.scale = value.is_number() ? glm::vec3(ReadFloat(value, ctx, key)) : ReadVec3(value, ctx, key);
  } else if (key == "components") {
    if (!value.is_array()) Expected(ctx, key, "an array of components", value);
    for (size_t i = 0; i < value.size(); ++i)
      DecodeComponent(out.components.emplace_back(), value[i], ctx, Indexed(key, i));
  } else if (key == "children") {
    if (!value.is_array()) Expected(ctx, key, "an array of object nodes", value);
    // DecodeNode works on a reference into this vector. It adds to that child's own lists, not to
    // this one, so the reference stays good until the child is finished.
    out.children.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i)
      DecodeNode(out.children.emplace_back(), value[i], ctx, path, Indexed(key, i), "GameObject");
  } else if (key != "name" && key != "template") {
    // name and template pass the test above without any action, as DecodeNode has already read
    // them.
    Fail(ctx, key, "expected one of name, active, layer, position, rotation, scale, template, components, children");
  }
}

void DecodeNode(ObjectDesc& out, const Json& j, Ctx& ctx, const std::string& parent_path, const std::string& label,
                const std::string& default_name) {
  if (!j.is_object()) Expected(ctx, label, "an object node {\"name\": ..., \"components\": [...]}", j);
  const std::string outer_where = ctx.where;
  out.name = default_name;
  // The template is looked up ahead of the other keys wherever it stands in the file, because it
  // overwrites name, layer, transform and active. A node that lists "position" before "template"
  // therefore still keeps its own position.
  if (auto t = j.find("template"); t != j.end()) DecodeInstanceOf(out, *t, ctx, label);
  if (auto n = j.find("name"); n != j.end()) {
    out.name = ReadString(*n, ctx, "name");
    // A slash separates the parts of an object path, so an object with one in its name could not
    // be reached by any path.
    if (out.name.find('/') != std::string::npos) Expected(ctx, "name", "a name without '/'", *n);
  }
  // Needs the final name, which is why name is read before the loop. A child "Hand" under "Body"
  // gets "Body/Hand", and its own children build on that.
  const std::string path = parent_path.empty() ? out.name : parent_path + "/" + out.name;
  ctx.where = NodeWhere(path);
  for (const auto& [key, value] : j.items()) DecodeNodeKey(out, key, value, ctx, path);
  ctx.where = outer_where;
}

const Json& Root(const JsonDocument& doc) { return doc.impl().root; }

}  // namespace

// ---------------------------------------------------------------- documents

JsonDocument JsonDocument::Parse(std::string_view text, const std::string& display) {
  auto impl = std::make_shared<Impl>();
  impl->display = display;
  // The keys of the objects being read, so a number out of range can be named.
  std::vector<std::string> keys;
  auto field = [&keys] {
    std::string out;
    for (const std::string& k : keys) {
      // An object whose first key has not been read yet holds an empty entry. Arrays add no entry,
      // so a bad number in {"a": [{"b": 1e400}]} is reported at "a.b", without the index.
      if (k.empty()) continue;
      out += (out.empty() ? "" : ".") + k;
    }
    return out;
  };
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    using E = Json::parse_event_t;
    if ((event == E::object_start || event == E::array_start) && depth >= kMaxJsonDepth)
      throw ContentError(display, field(),
                         "expected arrays and objects nested at most " + std::to_string(kMaxJsonDepth) + " deep");
    // Each open object owns one entry, which every new key in it overwrites. Popping at its end
    // brings back the key of the object around it.
    if (event == E::object_start) keys.emplace_back();
    else if (event == E::object_end && !keys.empty()) keys.pop_back();
    else if (event == E::key && !keys.empty()) keys.back() = parsed.get<std::string>();
    return true;
  };
  try {
    // The true keeps exceptions switched on; without it a syntax error would give a discarded
    // value and the handlers below would not run.
    impl->root = Json::parse(text.begin(), text.end(), watch, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag; keep line and column.
    if (size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    throw ContentError(display, "", "expected valid JSON: " + what);
  } catch (const Json::exception& e) {
    // A number no double can hold (1e400) fails while its field is being read.
    std::string what = e.what();
    if (size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    // The throw leaves keys as they were at the bad number, so field() still names it.
    throw ContentError(display, field(), "expected a number within range: " + what);
  }
  JsonDocument doc;
  doc.impl_ = std::move(impl);
  return doc;
}

JsonDocument JsonDocument::ReadFile(const std::filesystem::path& path, const std::string& display) {
  // Binary mode hands the bytes to the parser unchanged on platforms that would otherwise
  // translate line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(display, "", "expected a readable file");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), display);
}

const std::string& JsonDocument::display() const { return impl_->display; }

std::optional<std::string> JsonDocument::TypeName(const TypeInfo* default_type) const {
  const Json& root = impl_->root;
  if (!root.is_object()) return std::nullopt;
  const char* key = "$type";
  auto it = root.find(key);
  if (it == root.end()) {
    // If the default type has a field called "type", that key is data and can't name the asset's
    // class. The caller gets no name, and such a file has to use "$type" to choose another type.
    if (default_type && default_type->FindField("type")) return std::nullopt;
    key = "type";
    it = root.find(key);
  }
  if (it == root.end()) return std::nullopt;
  if (!it->is_string()) throw ContentError(impl_->display, key, "expected an asset type name, got " + Got(*it));
  return it->get<std::string>();
}

// ---------------------------------------------------------------- decoding

void DecodeAsset(Asset& asset, const JsonDocument& doc, ContentNames& names) {
  const TypeInfo& type = asset.Type();
  Ctx ctx{doc.display(), "", &names, nullptr, false};
  const Json& root = Root(doc);
  if (!root.is_object()) Expected(ctx, "", "an object with the fields of " + type.name, root);
  // Has to agree with TypeName: where that function reads "type" as the class name, the loop skips
  // it, and otherwise it is decoded as a field.
  const bool type_is_field = root.contains("$type") || type.FindField("type");
  for (const auto& [key, value] : root.items()) {
    if (key == "$type" || (key == "type" && !type_is_field)) continue;
    const FieldDef* f = type.FindField(key);
    if (!f) Fail(ctx, key, "expected a field of " + type.name + ", there is none of that name");
    // Fields take effect one by one in file order, so an error in a later key is thrown with the
    // earlier ones already set.
    f->apply(static_cast<void*>(&asset), DecodeValue(*f, value, ctx, key), nullptr);
  }
}

void DecodeTemplate(Template& tmpl, const JsonDocument& doc, ContentNames& names) {
  PathScope scope;
  Ctx ctx{doc.display(), "", &names, &scope, true};
  const Json& root = Root(doc);
  DecodeNode(tmpl.root, root, ctx, "", "", tmpl.name);
  // A template's root is called after its file unless it says otherwise, even when it instances another.
  if (!root.contains("name")) tmpl.root.name = tmpl.name;
  // Paths in a template start below its root: a child "Hand" of the root is written "Hand",
  // without the root's name in front.
  RunPathChecks(scope, doc.display(), &tmpl.root, nullptr);
}

void DecodeScene(SceneDesc& scene, const JsonDocument& doc, ContentNames& names) {
  PathScope scope;
  scope.scene = true;
  Ctx ctx{doc.display(), "", &names, &scope, true};
  const Json& root = Root(doc);
  if (!root.is_object())
    Expected(ctx, "", "a scene {\"objects\": [...], \"lighting\": {...}, \"settings\": {...}}", root);
  for (const auto& [key, value] : root.items()) {
    if (key == "objects") {
      if (!value.is_array()) Expected(ctx, key, "an array of object nodes", value);
      scene.objects.reserve(value.size());
      for (size_t i = 0; i < value.size(); ++i)
        DecodeNode(scene.objects.emplace_back(), value[i], ctx, "", Indexed(key, i), "GameObject");
    } else if (key == "lighting") {
      // Writes onto the lighting the scene already holds, so keys missing from the file keep their
      // present values; settings work the same way.
      ApplyStructObject(LightingDesc::StaticType(), &scene.lighting, value, ctx, key);
    } else if (key == "settings") {
      ApplyStructObject(SceneSettings::StaticType(), &scene.settings, value, ctx, key);
    } else {
      Fail(ctx, key, "expected one of objects, lighting, settings");
    }
  }
  // Waits for the loop over all keys to end, because scene paths may lead to any of the top-level
  // objects.
  RunPathChecks(scope, doc.display(), nullptr, &scene.objects);
}

FieldValue DecodeFieldValue(const FieldDef& field, std::string_view json_text, const std::string& display,
                            ContentNames* names) {
  JsonDocument doc = JsonDocument::Parse(json_text, display);
  // The null scope means object paths are not looked up, as there is no tree to search. ctx refers
  // to the display text inside doc, so doc has to stay alive until DecodeValue returns.
  Ctx ctx{doc.display(), "", names, nullptr, true};
  return DecodeValue(field, Root(doc), ctx, field.name);
}

}  // namespace hollowfen
