#pragma once
// A content folder named "content" in the test's own temporary folder, removed
// again with the object. Tests write the files they need into it.
#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_dir.h"

namespace hollowfen::testing_support {

class TempContent {
 public:
  explicit TempContent(const std::string& tag = "content") : dir_(tag) { std::filesystem::create_directories(root()); }

  std::filesystem::path root() const { return dir_ / "content"; }
  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path p = root() / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

 private:
  TestDir dir_;
};

}  // namespace hollowfen::testing_support
