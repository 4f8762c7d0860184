#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace nf_test {

// A fresh data folder per test, removed afterwards.
class SaveFolder {
 public:
  SaveFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            ("nf_saves_" + std::to_string(::getpid()) + "_" +
             (info ? std::string(info->test_suite_name()) + "_" + info->name() : "x"));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~SaveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Saves() const { return root_ / "Saves"; }
  std::filesystem::path File(const std::string& name) const { return Saves() / name; }

  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(Saves());
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

 private:
  std::filesystem::path root_;
};

}  // namespace nf_test
