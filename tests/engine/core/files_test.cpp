#include <gtest/gtest.h>

#include "engine/core/data_folder.h"
#include "engine/core/files.h"
#include "temp_folder.h"

namespace engine {
namespace {

TEST(Files, WriteAtomicallyReplacesTheFileAndLeavesNoTemporary) {
  testing::TempFolder folder;
  const auto file = folder.Path() / "LevelProgressData.sav";
  ASSERT_FALSE(files::WriteAtomically(file, "old"));
  ASSERT_FALSE(files::WriteAtomically(file, "new"));
  EXPECT_EQ(files::ReadAll(file), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

  const auto error = files::WriteAtomically(folder.Path() / "missing" / "x.sav", "data");
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("missing"), std::string::npos) << *error;
  EXPECT_FALSE(files::ReadAll(folder.Path() / "nothing"));
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, OverrideThenXdgThenHomeAndMadeOnFirstUse) {
  testing::TempFolder folder;
  {
    ScopedEnv xdg("XDG_DATA_HOME", folder.Path().c_str());
    EXPECT_EQ(DataFolder::DefaultPath(), folder.Path() / "nightfare");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/path");  // invalid: ignored
    ScopedEnv home("HOME", "/home/driver");
    EXPECT_EQ(DataFolder::DefaultPath(), "/home/driver/.local/share/nightfare");
  }
  const auto chosen = folder.Path() / "deep" / "saves";
  DataFolder data(chosen);
  EXPECT_FALSE(std::filesystem::exists(chosen));
  EXPECT_EQ(data.Path(), chosen);
  EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

}  // namespace
}  // namespace engine
