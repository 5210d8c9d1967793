#pragma once
// Content files (JSON) decoded through the field tables: definition assets,
// object trees of templates, scenes, and single values. The JSON library stays
// inside json_fields.cpp; callers hold parsed files as JsonDocument.
//
// The class of a node is named by "type" ({"type": "MeshRenderer", ...}); a
// component or definition whose own fields include one called "type" names its
// class with "$type" instead ({"$type": "ItemSlot", "type": "Equipment"}).
//
// Values by field kind:
//   Bool true/false; Int an integer; Float a number; String a string;
//   Vec2 [x, y]; Vec3 [x, y, z]; Quat [x, y, z] Euler degrees or [x, y, z, w];
//   Color [r, g, b], [r, g, b, a], "#rrggbb" or "#rrggbbaa"; Enum a value name;
//   AssetRef an asset name of the field's type, TemplateRef a template name,
//   ObjectRef a path inside the same template or scene (null for none);
//   arrays a JSON array of those; Struct an object of the record's fields.
// Every problem is a ContentError naming the file, the field and what was expected.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflection.h"

namespace hollowfen {

class Asset;
class Template;
struct SceneDesc;

// The names content uses for other content, answered by the loader.
class ContentNames {
 public:
  virtual ~ContentNames() = default;
  // Every asset called `name` (assets of different types may share a name).
  virtual std::vector<const Asset*> FindAssets(std::string_view name) const = 0;
  virtual const Template* FindTemplate(std::string_view name) const = 0;
  // The template `name` with its tree decoded, for a node that instances it.
  // Null when no template has that name, or when decoding it would need a
  // template that is being decoded: then `cycle` reads "a -> b -> a".
  virtual const Template* DecodedTemplate(std::string_view name, std::string& cycle) = 0;
};

// Deeper nesting is refused as a content error: no content needs a fifth of
// it, and the readers that walk a document must not run out of stack.
inline constexpr int kMaxJsonDepth = 64;

// One parsed content file.
class JsonDocument {
 public:
  // `display` names the file in messages ("content/Items/wood.json").
  // Throws ContentError when the file cannot be read or is not valid JSON.
  static JsonDocument ReadFile(const std::filesystem::path& path, const std::string& display);
  static JsonDocument Parse(std::string_view text, const std::string& display);

  const std::string& display() const;
  // The asset type a definition file names: "$type" when it has one, else
  // "type" unless `default_type` (the folder's) has a field of that name; none
  // when it names no type. A ContentError when the name is not a string.
  std::optional<std::string> TypeName(const TypeInfo* default_type) const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  std::shared_ptr<const Impl> impl_;
};

// Sets every field a definition file names on `asset`. "$type" is never a
// field; "type" is not one either when it named the type, that is when the file
// has no "$type" and the asset's type has no field "type". Unknown fields are errors.
void DecodeAsset(Asset& asset, const JsonDocument& doc, ContentNames& names);

// Decodes a template file (one object node) into tmpl.root. A node that names
// "template" instances it: its name, active flag, layer, position, rotation and
// scale start as that template root's and the node's own keys override them;
// its components and children come after the template's. Object paths are
// checked against the tree, template instances included.
void DecodeTemplate(Template& tmpl, const JsonDocument& doc, ContentNames& names);

// {"objects": [nodes], "lighting": {...}, "settings": {...}}. Object paths in a
// scene begin with the name of one of its top-level objects.
void DecodeScene(SceneDesc& scene, const JsonDocument& doc, ContentNames& names);

// One value for `field` from JSON text; object paths are taken as written.
FieldValue DecodeFieldValue(const FieldDef& field, std::string_view json_text, const std::string& display,
                            ContentNames* names = nullptr);

}  // namespace hollowfen
