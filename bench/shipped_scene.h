#pragma once
// A shipped map started headless as the game starts it, from a fresh data
// folder, and played for some frames so that start-up work is behind it.
#include <filesystem>
#include <string>

#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/scene_manager.h"

namespace hollowfen::bench {

// Returns the data folder, for the caller to remove once done.
inline std::filesystem::path StartShippedScene(const std::string& scene, const std::string& tag, int frames) {
  const auto data = std::filesystem::temp_directory_path() / ("hf_bench_" + tag + "_" + scene);
  std::filesystem::remove_all(data);
  Files::SetDataFolder(data);
  Log::SetQuiet(true);
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  Input::SetScreenSize(1280, 720);
  SceneManager::Load(scene);
  for (int i = 0; i < frames; ++i) {
    Input::BeginFrame();
    SceneManager::Frame(1.0f / 60.0f);
  }
  return data;
}

}  // namespace hollowfen::bench
