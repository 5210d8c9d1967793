/*
 * Serves string settings from one in-memory map backed by a JSON file in the data folder. Reads
 * and changes fetch the map through Loaded, which rereads the file when the cached folder differs
 * from the current one. Changes edit the map first, then Save writes all of it, not just the
 * changed key.
 */
#include "platform/settings.h"

#include <filesystem>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"

namespace hollowfen {

namespace {

namespace fs = std::filesystem;

struct Store {
  // Empty while nothing is cached, which is the state before first use and after Reload.
  std::optional<fs::path> folder;  // the data folder the values were read from
  std::map<std::string, std::string> values;
};

Store& TheStore() {
  static Store store;
  return store;
}

fs::path FileIn(const fs::path& folder) { return folder / "settings.json"; }

std::map<std::string, std::string> ReadFile(const fs::path& file) {
  if (!Files::Exists(file)) return {};
  const std::optional<std::string> text = Files::ReadText(file);
  if (!text) {
    Log::Warning("Settings file unreadable, using defaults: " + file.string());
    return {};
  }
  // With exceptions off, malformed text gives a discarded value, which is not an object, so the
  // check below catches both bad syntax and a wrong top-level type such as [1].
  const nlohmann::json root = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) {
    Log::Warning("Settings file corrupt, using defaults: " + file.string());
    return {};
  }
  std::map<std::string, std::string> values;
  bool skipped = false;
  for (const auto& [key, value] : root.items()) {
    if (value.is_string()) {
      // From {"a": "1", "b": 2} only a is kept; since Save writes just this map, the next change
      // drops b from the file.
      values[key] = value.get<std::string>();
    } else {
      skipped = true;
    }
  }
  if (skipped) Log::Warning("Settings file has non-string values, ignored: " + file.string());
  return values;
}

// The store for the current data folder, read on first use after a folder change.
Store& Loaded() {
  Store& store = TheStore();
  fs::path folder = Files::DataFolder();
  // An empty optional never equals a path, so an unset folder always leads to a read.
  if (store.folder == folder) return store;
  store.values = ReadFile(FileIn(folder));
  store.folder = std::move(folder);
  return store;
}

void Save(const Store& store) {
  nlohmann::json root = nlohmann::json::object();
  for (const auto& [key, value] : store.values) root[key] = value;
  // Dereferencing folder needs it set; callers ensure this by passing the store they got from
  // Loaded.
  const fs::path file = FileIn(*store.folder);
  std::string error;
  // Bytes that are not UTF-8 would make dump throw; a settings write must never crash.
  const std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!Files::WriteAtomic(file, text, &error)) {
    Log::Warning("Settings not saved: " + error);
  }
}

}  // namespace

fs::path Settings::File() { return FileIn(Files::DataFolder()); }

std::string Settings::GetString(const std::string& key, const std::string& def) {
  if (key.empty()) return def;
  const Store& store = Loaded();
  const auto found = store.values.find(key);
  return found == store.values.end() ? def : found->second;
}

void Settings::SetString(const std::string& key, const std::string& value) {
  if (key.empty()) return;
  Store& store = Loaded();
  store.values[key] = value;
  Save(store);
}

bool Settings::HasKey(const std::string& key) {
  if (key.empty()) return false;
  return Loaded().values.contains(key);
}

void Settings::DeleteKey(const std::string& key) {
  if (key.empty()) return;
  Store& store = Loaded();
  // Nothing erased means the key was absent, so the file is not rewritten.
  if (store.values.erase(key) == 0) return;
  Save(store);
}

void Settings::Reload() {
  Store& store = TheStore();
  // Clearing the folder is what forces the reread; clearing the values alone would leave an empty
  // store that still counts as loaded.
  store.folder.reset();
  store.values.clear();
}

}  // namespace hollowfen
