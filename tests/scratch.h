// A fresh folder per test, removed afterwards; paths as the library takes them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace tx58::testing_support {

class ScratchDir {
 public:
  explicit ScratchDir(const std::u16string& leaf = u"") {
    std::random_device rd;
    const auto name = "tx58-test-" + std::to_string(rd()) + std::to_string(rd());
    root_ = std::filesystem::temp_directory_path() / name;
    dir_ = root_;
    if (!leaf.empty()) dir_ /= std::filesystem::path(leaf);
    std::filesystem::create_directories(dir_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  // Full path of a file in the folder, as UTF-16.
  std::u16string file(const std::u16string& name) const { return (dir_ / name).u16string(); }
  // Names of everything in the folder, sorted.
  std::vector<std::u16string> entries() const {
    std::vector<std::u16string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      out.push_back(e.path().filename().u16string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path dir_;
};

}  // namespace tx58::testing_support
