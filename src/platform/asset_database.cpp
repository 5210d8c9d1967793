/*
 * Reads a content folder into one Data and answers lookups by name, folder and type from it. A
 * Loader does the work in a fixed order: stubs for the files, then asset fields, templates,
 * scenes, OnLoaded, and last the registered content checks. Load runs it on a new database and
 * swaps that in once it has succeeded, while Check runs it on a throwaway one and collects the
 * errors. The static lookups go through Get, so they see the current database and not one still
 * being loaded.
 */
#include "platform/asset_database.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/asset.h"
#include "platform/audio/audio_clip.h"
#include "platform/content_error.h"
#include "platform/json_fields.h"
#include "platform/reflection.h"
#include "platform/scene_desc.h"
#include "platform/template.h"

namespace hollowfen {

namespace fs = std::filesystem;

namespace {

// Read through FolderType. A folder missing from this table has no default type, so each of its
// files must name its own.
constexpr std::pair<std::string_view, std::string_view> kFolderTypes[] = {
    {"Items", "ItemData"},          {"Constructions", "ConstructionData"},
    {"Plants", "PlantData"},        {"Characters", "CharacterData"},
    {"Groups", "GroupData"},        {"Attributes", "AttributeData"},
    {"Bonuses", "BonusEffectData"},
};

// These three folders are compared by exact, case-sensitive name in CreateStubs; every other
// visible subfolder is taken to hold definitions.
constexpr std::string_view kTemplates = "Templates";
constexpr std::string_view kScenes = "Scenes";
constexpr std::string_view kSounds = "Sounds";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Regular, visible files of a folder with one of the extensions, by file name.
std::vector<fs::path> FilesOf(const fs::path& dir, std::initializer_list<std::string_view> extensions) {
  std::vector<fs::path> out;
  std::error_code ec;
  // The error_code overload makes a missing folder an empty result instead of an exception.
  if (!fs::is_directory(dir, ec)) return out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.' || !e.is_regular_file()) continue;
    // Lowered before comparing, so "Fire.OGG" matches ".ogg"; the extensions passed in must
    // therefore be lower case with their dot.
    const std::string ext = Lower(e.path().extension().string());
    if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) out.push_back(e.path());
  }
  // Directory iteration has no defined order. Sorting fixes the load order, which decides what
  // FindAsset returns when names collide and which error stops a load first.
  std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  return out;
}

// Names of the visible direct subfolders, sorted for the same reason as the files; nothing deeper
// is visited.
std::vector<std::string> SubfoldersOf(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!name.empty() && name[0] != '.' && e.is_directory()) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A function-local static is built on first use, so static initialisers in other source files can
// register checks whatever order they run in.
std::vector<AssetDatabase::ContentCheck>& ContentChecks() {
  static std::vector<AssetDatabase::ContentCheck> checks;
  return checks;
}

ContentError TooDeep(const std::string& file, int depth) {
  return ContentError(file, "children",
                      "expected an object tree at most " + std::to_string(kMaxObjectDepth) +
                          " levels deep with the templates it instances, this one has " + std::to_string(depth));
}

// Owner of the run's database. It is null until the first Load, Get or Clear, so readers go
// through Get, which fills it.
std::unique_ptr<AssetDatabase>& Current() {
  static std::unique_ptr<AssetDatabase> db;
  return db;
}

}  // namespace

// `assets` owns; by_name and by_folder hold plain pointers into it, in load order. One name may
// belong to several assets, hence the vectors, whereas template and scene names are unique.
// std::less<> lets the maps be searched by string_view without building a string.
struct AssetDatabase::Data {
  fs::path root;
  std::vector<std::unique_ptr<Asset>> assets;  // load order
  std::map<std::string, std::vector<Asset*>, std::less<>> by_name;
  std::map<std::string, std::vector<Asset*>, std::less<>> by_folder;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
  std::map<std::string, std::unique_ptr<SceneDesc>, std::less<>> scenes;
};

// Fills one Data from a content folder: stubs first, then fields.
class AssetDatabase::Loader : public ContentNames {
 public:
  // With `problems`, every file is tried and each error is listed there
  // instead of stopping the load at the first one.
  Loader(Data& data, const fs::path& root, std::vector<std::string>* problems = nullptr)
      : d_(data), root_(root), problems_(problems) {
    // A root written "content/" has an empty filename after normalizing, so its parent path
    // "content" is used. Messages then read "content/Items/x.json" with or without the trailing
    // slash.
    fs::path shown = root.lexically_normal();
    if (shown.filename().empty()) shown = shown.parent_path();
    base_ = shown.filename().generic_string();
  }

  void Run() {
    d_.root = root_;
    std::error_code ec;
    // A root that does not exist leaves the Data empty and skips the content checks too; one that
    // exists but is no folder is an error.
    if (!fs::exists(root_, ec)) return;
    if (!fs::is_directory(root_, ec)) throw ContentError(base_, "", "expected a content folder");
    CreateStubs();
    for (auto& [asset, doc] : asset_docs_) Guard([&] { DecodeAsset(*asset, doc, *this); });
    for (auto& [name, doc] : template_docs_) {
      Guard([&] {
        std::string cycle;
        DecodedTemplate(name, cycle);
      });
      // A decode that throws leaves its chain of templates on the stack. Without this, the next
      // template under Check could be mistaken for part of a cycle.
      decoding_.clear();
    }
    for (auto& [scene, doc] : scene_docs_) {
      Guard([&] {
        DecodeScene(*scene, doc, *this);
        for (const ObjectDesc& object : scene->objects)
          if (ObjectDepth(object) > kMaxObjectDepth) throw TooDeep(scene->source, ObjectDepth(object));
      });
    }
    // Runs after all decoding, so OnLoaded may rely on the fields of other assets. The new
    // database is not yet current here: AssetDatabase::Get still gives the previous one.
    for (const auto& asset : d_.assets) Guard([&] { asset->OnLoaded(); });
    RunContentChecks();
  }

  // Hands every check the same view of the whole content. Under Check this runs even after earlier
  // errors, so a check can meet objects whose fields were only partly decoded.
  void RunContentChecks() {
    ContentView view;
    for (const auto& asset : d_.assets) view.assets.push_back(asset.get());
    for (const auto& [name, t] : d_.templates) view.templates.push_back(t.get());
    for (const auto& [name, scene] : d_.scenes) view.scenes.push_back(scene.get());
    for (ContentCheck check : ContentChecks()) Guard([&] { check(view); });
  }

  std::vector<const Asset*> FindAssets(std::string_view name) const override {
    auto it = d_.by_name.find(name);
    if (it == d_.by_name.end()) return {};
    return {it->second.begin(), it->second.end()};
  }

  // May return a stub whose fields are not decoded yet; DecodedTemplate is the one to use when the
  // contents matter.
  const Template* FindTemplate(std::string_view name) const override {
    auto it = d_.templates.find(name);
    return it == d_.templates.end() ? nullptr : it->second.get();
  }

  // Decodes a template on demand, so that one instancing another gets it complete whatever the
  // file order. Returns null with `cycle` untouched for an unknown name, and null with `cycle`
  // filled when the template is already being decoded. For A instancing B instancing A, the stack
  // is A, B and the text becomes "A -> B -> A".
  const Template* DecodedTemplate(std::string_view name, std::string& cycle) override {
    auto it = d_.templates.find(name);
    if (it == d_.templates.end()) return nullptr;
    Template* t = it->second.get();
    if (done_.count(t)) return t;
    if (auto open = std::find(decoding_.begin(), decoding_.end(), t); open != decoding_.end()) {
      for (auto i = open; i != decoding_.end(); ++i) cycle += (*i)->name + " -> ";
      cycle += t->name;
      return nullptr;
    }
    // Each instance adds a level, so a longer chain is too deep anyway; it is
    // refused before it can run the loader out of stack.
    if (decoding_.size() >= static_cast<size_t>(kMaxObjectDepth))
      throw ContentError(decoding_.back()->source, "template",
                         "expected templates nested at most " + std::to_string(kMaxObjectDepth) + " deep, \"" +
                             t->name + "\" goes deeper");
    decoding_.push_back(t);
    // The document is there whenever the template is, since AddTemplates adds both or neither.
    // This call can re-enter DecodedTemplate, which is why `t` is pushed before it and popped
    // after.
    DecodeTemplate(*t, template_docs_.at(t->name), *this);
    decoding_.pop_back();
    t->depth = ObjectDepth(t->root);
    // Instantiate builds the root one level down.
    if (t->depth + 1 > kMaxObjectDepth) throw TooDeep(t->source, t->depth + 1);
    // Marked only after the depth test, so a template that failed is tried again when something
    // else asks for it; Guard drops the repeated message.
    done_.insert(t);
    return t;
  }

 private:
  std::string Display(std::string_view folder, const fs::path& file) const {
    std::string out = base_;
    if (!folder.empty()) out += "/" + std::string(folder);
    return out + "/" + file.filename().generic_string();
  }

  // Without a problem list the step runs bare and its exception ends the load. With one, a
  // ContentError is noted once and the caller goes on; other exception types still pass through.
  template <typename F> void Guard(F&& step) {
    if (!problems_) return step();
    try {
      step();
    } catch (const ContentError& e) {
      const std::string line = e.what();
      if (std::find(problems_->begin(), problems_->end(), line) == problems_->end()) problems_->push_back(line);
    }
  }

  // Creates objects by name only, keeping their parsed documents for the second phase. game.json
  // comes first, with an empty folder name, then the subfolders in sorted order.
  void CreateStubs() {
    if (fs::path game = root_ / "game.json"; fs::is_regular_file(game))
      Guard([&] { AddDefinition("", game, "GameData", "game"); });
    for (const std::string& folder : SubfoldersOf(root_)) {
      if (folder == kTemplates) AddTemplates(root_ / folder);
      else if (folder == kScenes) AddScenes(root_ / folder);
      else if (folder == kSounds) AddSounds(root_ / folder);
      else
        for (const fs::path& file : FilesOf(root_ / folder, {".json"}))
          Guard([&] { AddDefinition(folder, file, FolderType(folder), file.stem().string()); });
    }
  }

  void AddDefinition(const std::string& folder, const fs::path& file, std::string_view default_type,
                     const std::string& name) {
    const std::string shown = Display(folder, file);
    JsonDocument doc = JsonDocument::ReadFile(file, shown);
    // The type named in the file wins over the folder's default.
    std::optional<std::string> type_name = doc.TypeName(TypeRegistry::Find(default_type));
    if (!type_name && default_type.empty())
      throw ContentError(shown, "type", "expected the asset's type name: files in " + folder + "/ need a \"type\"");
    const std::string wanted = type_name ? *type_name : std::string(default_type);
    const TypeInfo* type = TypeRegistry::Find(wanted);
    if (!type || type->category != TypeCategory::Asset || !type->create)
      throw ContentError(shown, "type", "expected an asset type name, got \"" + wanted + "\"");
    // The category test above is what makes this cast valid: only types registered as assets get
    // here.
    std::unique_ptr<Asset> asset(static_cast<Asset*>(type->create()));
    asset->asset_name = name;
    asset->folder = folder;
    asset->source = shown;
    // The raw pointer is taken before Register moves the ownership away. It stays good because the
    // asset itself sits on the heap and does not move when the vectors grow.
    asset_docs_.emplace_back(asset.get(), std::move(doc));
    Register(std::move(asset));
  }

  void AddSounds(const fs::path& dir) {
    // "door.ogg" and "door.wav" both become an asset called "door"; the .ogg sorts first, so a
    // lookup by that name finds it.
    for (const fs::path& file : FilesOf(dir, {".wav", ".ogg"})) Guard([&] { AddSound(file); });
  }

  void AddSound(const fs::path& file) {
    const std::string shown = Display(kSounds, file);
    std::unique_ptr<AudioClip> clip;
    try {
      clip = AudioClip::FromFile(file);
    } catch (const ContentError& e) {
      // Rethrown so that the message shows the path from the content folder, as for other files,
      // while field, expectation and position are kept.
      throw ContentError(shown, e.field, e.expected, e.where);
    }
    clip->asset_name = file.stem().string();
    clip->folder = std::string(kSounds);
    clip->source = shown;
    Register(std::move(clip));
  }

  void AddTemplates(const fs::path& dir) {
    for (const fs::path& file : FilesOf(dir, {".json"})) {
      auto t = std::make_unique<Template>();
      t->name = file.stem().string();
      t->source = Display(kTemplates, file);
      Guard([&] {
        template_docs_.emplace(t->name, JsonDocument::ReadFile(file, t->source));
        // Reached only if the file was read and parsed, so a broken file leaves no stub and
        // references to it find no template.
        d_.templates.emplace(t->name, std::move(t));
      });
    }
  }

  void AddScenes(const fs::path& dir) {
    for (const fs::path& file : FilesOf(dir, {".json"})) {
      auto s = std::make_unique<SceneDesc>();
      s->name = file.stem().string();
      s->source = Display(kScenes, file);
      Guard([&] {
        scene_docs_.emplace_back(s.get(), JsonDocument::ReadFile(file, s->source));
        d_.scenes.emplace(s->name, std::move(s));
      });
    }
  }

  // The indexes are filled first, since `asset` is null once it has been moved into the owning
  // vector.
  void Register(std::unique_ptr<Asset> asset) {
    d_.by_name[asset->asset_name].push_back(asset.get());
    d_.by_folder[asset->folder].push_back(asset.get());
    d_.assets.push_back(std::move(asset));
  }

  Data& d_;
  fs::path root_;
  // Null means stop at the first error.
  std::vector<std::string>* problems_;
  std::string base_;
  std::vector<std::pair<Asset*, JsonDocument>> asset_docs_;
  std::map<std::string, JsonDocument, std::less<>> template_docs_;
  std::vector<std::pair<SceneDesc*, JsonDocument>> scene_docs_;
  // Templates being decoded right now, outermost first; serves both the cycle test and the nesting
  // limit.
  std::vector<Template*> decoding_;
  std::set<const Template*> done_;
};

AssetDatabase::AssetDatabase() : data_(std::make_unique<Data>()) {}
AssetDatabase::~AssetDatabase() = default;

// A throw from Run leaves Current untouched. On success the old database is destroyed by the
// assignment, so pointers obtained from it dangle.
AssetDatabase& AssetDatabase::Load(const fs::path& content_root) {
  auto db = std::make_unique<AssetDatabase>();
  Loader(*db->data_, content_root).Run();
  Current() = std::move(db);
  return *Current();
}

std::vector<std::string> AssetDatabase::Check(const fs::path& content_root) {
  std::vector<std::string> problems;
  AssetDatabase db;
  std::error_code ec;
  // Tested here because Run accepts a missing root as empty content, which would be reported as no
  // problems.
  if (!fs::is_directory(content_root, ec)) {
    problems.push_back(content_root.generic_string() + ": expected a content folder");
    return problems;
  }
  Loader(*db.data_, content_root, &problems).Run();
  return problems;
}

AssetDatabase& AssetDatabase::Get() {
  if (!Current()) Current() = std::make_unique<AssetDatabase>();
  return *Current();
}

void AssetDatabase::Clear() { Current() = std::make_unique<AssetDatabase>(); }

const fs::path& AssetDatabase::Root() { return Get().data_->root; }

// Where names collide, the earliest loaded match wins: with "oak" in both Items and Plants, a null
// type gives the one from Items, and PlantData gives the other, provided each has its folder's
// default type.
Asset* AssetDatabase::FindAsset(std::string_view name, const TypeInfo* type) {
  const Data& d = *Get().data_;
  auto it = d.by_name.find(name);
  if (it == d.by_name.end()) return nullptr;
  for (Asset* a : it->second)
    if (!type || a->Type().IsA(*type)) return a;
  return nullptr;
}

// Returns a reference, so the empty answer has to be a static that outlives the call.
const std::vector<Asset*>& AssetDatabase::FolderAssets(std::string_view folder) {
  static const std::vector<Asset*> none;
  const Data& d = *Get().data_;
  auto it = d.by_folder.find(folder);
  return it == d.by_folder.end() ? none : it->second;
}

std::vector<Asset*> AssetDatabase::AllAssets() {
  std::vector<Asset*> out;
  for (const auto& a : Get().data_->assets) out.push_back(a.get());
  return out;
}

const Template* AssetDatabase::FindTemplate(std::string_view name) {
  const Data& d = *Get().data_;
  auto it = d.templates.find(name);
  return it == d.templates.end() ? nullptr : it->second.get();
}

// Sorted, as the map iterates in key order.
std::vector<std::string> AssetDatabase::TemplateNames() {
  std::vector<std::string> out;
  for (const auto& [name, t] : Get().data_->templates) out.push_back(name);
  return out;
}

const SceneDesc* AssetDatabase::FindScene(std::string_view name) {
  const Data& d = *Get().data_;
  auto it = d.scenes.find(name);
  return it == d.scenes.end() ? nullptr : it->second.get();
}

std::vector<std::string> AssetDatabase::SceneNames() {
  std::vector<std::string> out;
  for (const auto& [name, s] : Get().data_->scenes) out.push_back(name);
  return out;
}

bool AssetDatabase::HasScene(std::string_view name) { return FindScene(name) != nullptr; }

// An empty result tells AddDefinition that the file must carry a type of its own.
std::string_view AssetDatabase::FolderType(std::string_view folder) {
  for (const auto& [f, type] : kFolderTypes)
    if (f == folder) return type;
  return {};
}

// Null is ignored. A check added after a load takes effect from the next one.
void AssetDatabase::AddContentCheck(ContentCheck check) {
  if (check) ContentChecks().push_back(check);
}

}  // namespace hollowfen
