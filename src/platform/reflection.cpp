/*
 * Walks the base links of the field tables to test ancestry and gather fields, and keeps one
 * process-wide map from type name to table. Registrar objects fill the map during static
 * initialisation, and lookups by name read it afterwards. The map stores bare pointers, so a
 * registered TypeInfo has to outlive it; those here are function-local statics.
 */
#include "platform/reflection.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/component.h"
#include "platform/game_object.h"

namespace hollowfen {

const std::pair<std::string, int32_t>* EnumInfo::FindName(std::string_view n) const {
  for (const auto& v : values)
    if (v.first == n) return &v;
  return nullptr;
}

const std::pair<std::string, int32_t>* EnumInfo::FindValue(int32_t v) const {
  for (const auto& e : values)
    if (e.second == v) return &e;
  return nullptr;
}

std::string EnumInfo::NameList() const {
  std::string out;
  for (const auto& v : values) {
    if (!out.empty()) out += ", ";
    out += v.first;
  }
  return out;
}

// Compares addresses, not names, so a type needs exactly one TypeInfo object. A type counts as its
// own ancestor.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// The most derived table is searched first, so a field there hides one of the same name in a base.
const FieldDef* TypeInfo::FindField(std::string_view field_name) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldDef& f : t->fields)
      if (f.name == field_name) return &f;
  return nullptr;
}

// The chain is gathered from derived to base, then read backwards. The results point into the
// fields vectors, which must not change while they are in use.
std::vector<const FieldDef*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldDef*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldDef& f : (*it)->fields) out.push_back(&f);
  return out;
}

namespace {
// Built on first call, because registrars in other source files may run before this file's
// statics. std::less<> lets Find search by string_view without building a string.
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace

void TypeRegistry::Add(const TypeInfo* type) {
  auto [it, added] = Types().emplace(type->name, type);
  if (added || it->second == type) return;
  // Two types under one name would make content ambiguous: a build error in all but name.
  std::fprintf(stderr, "hollowfen: two types are registered as \"%s\"\n", type->name.c_str());
  std::abort();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, type] : Types()) out.push_back(type);
  return out;
}

// Plain components and the asset root: named, field-less, not creatable.
const TypeInfo& Component::StaticType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Component";
    t.category = TypeCategory::Component;
    return t;
  }();
  return info;
}

namespace reflect_detail {

const TypeInfo& AssetRootType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Asset";
    t.category = TypeCategory::Asset;
    return t;
  }();
  return info;
}

Component* FindComponentOfType(GameObject* go, const TypeInfo* type) {
  if (!go || !type) return nullptr;
  for (const auto& c : go->components())
    if (c->IsAlive() && c->Type().IsA(*type)) return c.get();
  return nullptr;
}

Component* FindComponentWhere(GameObject* go, bool (*match)(Component*)) {
  if (!go) return nullptr;
  for (const auto& c : go->components())
    if (c->IsAlive() && match(c.get())) return c.get();
  return nullptr;
}

namespace {
// The two roots are registered by hand and leave create null.
const Registrar component_root{Component::StaticType()};
const Registrar asset_root{AssetRootType()};
}  // namespace

}  // namespace reflect_detail

}  // namespace hollowfen
