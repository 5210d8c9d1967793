#pragma once
// A temporary folder that belongs to the running test and to nothing else.
//
//   TestDir dir;                 // <tmp>/hollowfen-<pid>/<Suite>.<Test>
//   TestDir saves{"saves"};      // <tmp>/hollowfen-<pid>/<Suite>.<Test>-saves
//   dir.path() / "player.data"
//
// The name holds the suite and the test (the '/' of parameterised names
// becomes '_', so the name is one folder, not a nest of them) and the process,
// so parallel runs of one program never share a folder. It is emptied when
// made, in case a crashed run left it behind, and removed with the object:
// hold it as a fixture member and it goes also when an assertion ends the test
// early. Two folders of one test with the same tag get "-2", "-3"... Outside
// a test (a static, a suite set-up) the name reads "NoTest".
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

namespace hollowfen::testing_support {

class TestDir {
 public:
  explicit TestDir(std::string_view tag = "") : path_(Root() / Unused(Leaf(tag))) {
    InUse().insert(path_.filename().string());
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
  }
  ~TestDir() {
    InUse().erase(path_.filename().string());
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::remove(Root(), ec);  // only once it is empty
  }
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

 private:
  static std::filesystem::path Root() {
    return std::filesystem::temp_directory_path() / ("hollowfen-" + std::to_string(::getpid()));
  }

  static std::string Leaf(std::string_view tag) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = info ? std::string(info->test_suite_name()) + "." + info->name() : "NoTest";
    if (!tag.empty()) leaf += "-" + std::string(tag);
    for (char& c : leaf)
      if (c == '/' || c == '\\') c = '_';
    return leaf;
  }

  // Two folders with one tag in one test get "-2", "-3"...: neither empties the other.
  static std::string Unused(const std::string& leaf) {
    std::string name = leaf;
    for (int n = 2; InUse().count(name); ++n) name = leaf + "-" + std::to_string(n);
    return name;
  }

  static std::set<std::string>& InUse() {
    static std::set<std::string> names;
    return names;
  }

  std::filesystem::path path_;
};

}  // namespace hollowfen::testing_support
