/*
 * Checks a content folder, prints one line for each problem and returns the exit code.
 * RunContentCheck first collects what AssetDatabase::Check reports, then CheckLoaded adds to the
 * same list the exits that lead to unknown scenes. That second pass needs the database loaded,
 * because the names are compared with the scenes in it.
 */
#include "app/content_check.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include "app/content_path.h"
#include "platform/asset_database.h"
#include "platform/content_error.h"
#include "platform/reflection.h"
#include "platform/scene_desc.h"
#include "platform/template.h"

namespace hollowfen {

namespace {

// Exits name their destination scene as text: a typo would only show when a
// player walks through, so the check looks for it.
void CheckExits(const std::string& file, const ObjectDesc& node, const std::string& path,
                std::vector<std::string>& problems) {
  // The path of names from the root, such as "Town/Gate", so the message points to one object in
  // the tree.
  const std::string here = path.empty() ? node.name : path + "/" + node.name;
  for (const ComponentDesc& c : node.components) {
    if (!c.type || c.type->name != "ExitZone") continue;
    std::string scene;
    for (const auto& [field, value] : c.fields)
      if (field && field->name == "scene" && std::holds_alternative<std::string>(value))
        scene = std::get<std::string>(value);
    if (AssetDatabase::HasScene(scene)) continue;
    const std::string line =
        ContentError::Format(file, "scene", "expected the name of a scene, \"" + scene + "\" names none",
                             "object \"" + here + "\", component ExitZone");
    // A template placed five times is walked five times and gives the same line each time; only
    // the first is kept.
    if (std::find(problems.begin(), problems.end(), line) == problems.end()) problems.push_back(line);
  }
  // Problems inside a template are reported against its own file, with the path starting again at
  // its root.
  if (node.instance_of) CheckExits(node.instance_of->source, node.instance_of->root, "", problems);
  for (const ObjectDesc& child : node.children) CheckExits(file, child, here, problems);
}

// Once every file loads, the references that only the game reads.
void CheckLoaded(const std::filesystem::path& dir, std::vector<std::string>& problems) {
  try {
    // Load throws on content that Check has already reported, so the exits are looked at only when
    // everything loads.
    AssetDatabase::Load(dir);
  } catch (const ContentError&) {
    return;  // already listed
  }
  for (const std::string& name : AssetDatabase::SceneNames()) {
    const SceneDesc* scene = AssetDatabase::FindScene(name);
    for (const ObjectDesc& object : scene->objects) CheckExits(scene->source, object, "", problems);
  }
  AssetDatabase::Clear();
}

}  // namespace

int RunContentCheck(const Options& o) {
  const std::filesystem::path dir = FindContent(o.content_dir);
  if (dir.empty()) {
    std::fprintf(stderr, "hollowfen: no content folder found; give one: --check-content DIR\n");
    return 1;
  }
  std::vector<std::string> problems = AssetDatabase::Check(dir);
  CheckLoaded(dir, problems);
  for (const std::string& line : problems) std::printf("%s\n", line.c_str());
  if (problems.empty()) {
    std::printf("hollowfen: content %s is clean\n", dir.generic_string().c_str());
    return 0;
  }
  std::printf("hollowfen: content %s has %zu problem%s\n", dir.generic_string().c_str(), problems.size(),
              problems.size() == 1 ? "" : "s");
  return 1;
}

std::string VersionText() { return std::string("hollowfen ") + HOLLOWFEN_VERSION; }

}  // namespace hollowfen
