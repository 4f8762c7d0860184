/*
 * Gives a test its own folder under the system's temporary path, with helpers that read and write
 * files in its Saves subfolder. The path is built from the process id and the running test's name,
 * so tests in parallel processes keep apart. The folder is emptied on construction and deleted on
 * destruction.
 */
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
    // Two of these alive in one test would share a path, and the second would wipe the first one's
    // files. Outside a running test info is null, hence the fixed name.
    root_ = std::filesystem::temp_directory_path() /
            ("nf_saves_" + std::to_string(::getpid()) + "_" +
             (info ? std::string(info->test_suite_name()) + "_" + info->name() : "x"));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~SaveFolder() {
    std::error_code ec;
    // With an error code this reports file system errors without throwing, which matters in a
    // destructor.
    std::filesystem::remove_all(root_, ec);
  }
  // A copy's destructor would delete the folder while the other object still uses it.
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Saves() const { return root_ / "Saves"; }
  std::filesystem::path File(const std::string& name) const { return Saves() / name; }

  std::string Read(const std::string& name) const { return ReadFile(File(name)); }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFile(File(name), bytes);
  }

  // A file that cannot be opened reads as empty; use Exists to tell the two apart.
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are handed to the
    // system before the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

 private:
  std::filesystem::path root_;
};

}  // namespace nf_test
