#pragma once
// A content folder named "content" in a fresh temporary directory, removed
// again with the object. Tests write the files they need into it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace hollowfen::testing_support {

class TempContent {
 public:
  explicit TempContent(const std::string& tag = "content") {
    static int counter = 0;
    base_ = std::filesystem::temp_directory_path() /
            ("hf_" + tag + "_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(root());
  }
  ~TempContent() { std::filesystem::remove_all(base_); }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  std::filesystem::path root() const { return base_ / "content"; }
  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path p = root() / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

 private:
  std::filesystem::path base_;
};

}  // namespace hollowfen::testing_support
