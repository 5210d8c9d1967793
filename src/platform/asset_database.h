#pragma once
// Every content file of the run, loaded once at start (AssetDatabase::Load) and
// read-only afterwards. Layout of the content folder:
//   game.json              the global tuning: a GameData asset named "game"
//   <Folder>/*.json        definition assets, one a file, named by file stem;
//                          the folder gives the type (Items: ItemData,
//                          Constructions: ConstructionData, Plants: PlantData,
//                          Characters: CharacterData, Groups: GroupData,
//                          Attributes: AttributeData, Bonuses: BonusEffectData);
//                          a "type" key overrides it and is required elsewhere
//                          (Actions/, Biomes/, ...); "$type" where the type
//                          has a field called "type" (items: "$type" names the
//                          asset type, "type" is the ItemType)
//   Templates/*.json       object trees, named by file stem
//   Scenes/*.json          scenes, named by file stem
//   Sounds/*.wav, *.ogg    audio clips, named by file stem
// Loading has two phases: every asset, template and scene is created first,
// then fields are decoded and references resolved, so a file may refer to any
// other file whatever their order. OnLoaded runs on each asset last. A missing
// folder is simply empty; any error stops the load with one ContentError.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hollowfen {

class Asset;
class Template;
struct SceneDesc;
struct TypeInfo;

class AssetDatabase {
 public:
  AssetDatabase();
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  // Loads `content_root` and makes it the run's database. Throws ContentError;
  // the database loaded before stays in place then.
  static AssetDatabase& Load(const std::filesystem::path& content_root);
  // Loads `content_root` on the side, trying every file, and lists each
  // problem as one line naming the file and the field; empty when clean. The
  // run's database is left as it was.
  static std::vector<std::string> Check(const std::filesystem::path& content_root);
  // The loaded database (an empty one before any Load).
  static AssetDatabase& Get();
  // Drops everything (tests). Definitions held elsewhere dangle afterwards.
  static void Clear();

  static const std::filesystem::path& Root();

  // The asset called `name` that is a T; null if there is none.
  template <typename T> static T* Find(std::string_view name) {
    return dynamic_cast<T*>(FindAsset(name, &T::StaticType()));
  }
  // The first asset called `name` whose type is (or derives from) `type`; any type when null.
  static Asset* FindAsset(std::string_view name, const TypeInfo* type = nullptr);
  // The assets of one folder ("Items"), in file-name order; empty for an unknown folder.
  static const std::vector<Asset*>& FolderAssets(std::string_view folder);
  // Every asset, folder by folder in load order.
  static std::vector<Asset*> AllAssets();

  static const Template* FindTemplate(std::string_view name);
  static std::vector<std::string> TemplateNames();

  static const SceneDesc* FindScene(std::string_view name);
  static std::vector<std::string> SceneNames();  // sorted
  static bool HasScene(std::string_view name);

  // The default asset type of a definition folder ("Items" gives "ItemData"); "" when it has none.
  static std::string_view FolderType(std::string_view folder);

  // What a whole-content check sees once every file of a load is decoded.
  struct ContentView {
    std::vector<const Asset*> assets;
    std::vector<const Template*> templates;
    std::vector<const SceneDesc*> scenes;
  };
  // A rule across files (a group some object must have, say): throws
  // ContentError naming the file and the field, which stops the load.
  using ContentCheck = void (*)(const ContentView& content);
  // Registered from static initialisers; run in registration order at the end of every load.
  static void AddContentCheck(ContentCheck check);

 private:
  struct Data;
  class Loader;
  std::unique_ptr<Data> data_;
};

}  // namespace hollowfen
