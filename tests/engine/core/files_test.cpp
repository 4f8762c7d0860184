/*
 * Checks whole-file reads, replacing writes, kept copies and the choice of the data folder against
 * a real file system. Each test works in a TempFolder of its own, so directory counts see just
 * what that test left there. FaultyFiles makes one chosen system call fail while the object is in
 * scope; reads made after its scope show the normal result again. WriteAtomically reports through
 * an optional error text, so a false result there means success.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/data_folder.h"
#include "engine/core/files.h"
#include "faulty_files.h"
#include "temp_folder.h"

namespace engine {
namespace {

TEST(Files, WriteAtomicallyReplacesTheFileAndLeavesNoTemporary) {
  testing::TempFolder folder;
  const auto file = folder.Path() / "LevelProgressData.sav";
  ASSERT_FALSE(files::WriteAtomically(file, "old"));
  ASSERT_FALSE(files::WriteAtomically(file, "new"));
  EXPECT_EQ(files::ReadAll(file), "new");
  // Counts the folder's entries by walking to the default end iterator; 1 means that just the
  // saved file is there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

  // The parent folder does not exist, so the write has nowhere to put its data, and the error has
  // to name the path.
  const auto error = files::WriteAtomically(folder.Path() / "missing" / "x.sav", "data");
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("missing"), std::string::npos) << *error;
  EXPECT_FALSE(files::ReadAll(folder.Path() / "nothing"));
}

TEST(Files, ReadFileTellsMissingFromUnreadableAndNamesTheFault) {
  testing::TempFolder folder;
  const auto file = folder.Path() / "UserData.sav";
  ASSERT_FALSE(files::WriteAtomically(file, "{\"Level\": 3}"));
  using Call = testing::FaultyFiles::Call;
  using Status = files::ReadResult::Status;
  struct Case {
    const char* what;
    Call call;
    std::string reason;
  };
  const std::string eio = testing::ErrorText();
  // Fails the read at its three steps in turn: opening, examining, reading. The expected text is
  // that step's own prefix plus the system's error text.
  for (const Case& c : {Case{"open", Call::Open, "cannot open: " + eio},
                        Case{"stat", Call::Fstat, "cannot examine: " + eio},
                        Case{"read in mid-file", Call::Read, "cannot read: " + eio}}) {
    // Lives for one pass of the loop, so the next case and the plain read after the loop run
    // without it.
    testing::FaultyFiles fault(c.call, "UserData.sav");
    const auto read = files::ReadFile(file, files::kRecordLimit);
    EXPECT_EQ(read.status, Status::Unreadable) << c.what;
    EXPECT_EQ(read.error, c.reason) << c.what;
    EXPECT_TRUE(read.bytes.empty()) << c.what;
    // Zero here would mean that the read never reached the failing call, and the case would prove
    // nothing.
    EXPECT_EQ(testing::FaultyFiles::Failures(), 1) << c.what;
  }
  EXPECT_EQ(files::ReadFile(file, files::kRecordLimit).bytes, "{\"Level\": 3}");
  EXPECT_EQ(files::ReadFile(folder.Path() / "none.sav", 10).status, Status::Missing);
  // Using a file as a folder gives a different system error from an absent name, yet both must
  // count as Missing.
  EXPECT_EQ(files::ReadFile(file / "below", 10).status, Status::Missing) << "under a file";
  // The file holds 12 bytes, so a limit of 4 refuses it as a whole instead of returning its first
  // 4 bytes.
  const auto large = files::ReadFile(file, 4);
  EXPECT_EQ(large.status, Status::Unreadable);
  EXPECT_EQ(large.error, "larger than 4 bytes");
}

TEST(Files, AFifoADeviceOrAFolderIsRefusedWithoutBlocking) {
  testing::TempFolder folder;
  std::vector<std::filesystem::path> paths{folder.Path()};
#ifndef __EMSCRIPTEN__  // the web build's file system (node's, in the tests) has no FIFOs
  const auto fifo = folder.Path() / "fifo.sav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // The name is a link to a device, so the check has to look at the link's target and not at the
  // name or the link itself.
  const auto zero = folder.Path() / "zero.sav";
  std::filesystem::create_symlink("/dev/zero", zero);
  paths.insert(paths.end(), {fifo, zero});
#endif
  // Blocking here would hang the test: no writer opens the FIFO, /dev/zero never ends.
  for (const auto& path : paths) {
    const auto read = files::ReadFile(path, files::kRecordLimit);
    EXPECT_EQ(read.status, files::ReadResult::Status::Unreadable) << path;
    EXPECT_EQ(read.error, "not a regular file") << path;
    EXPECT_FALSE(files::ReadAll(path)) << path;
  }
}

TEST(Files, FailingFlushesAreReported) {
  testing::TempFolder folder;
  const auto file = folder.Path() / "MoneyProgressData.sav";
  {
    // The folder is flushed after the new file has taken its place, so this fault gives an error
    // although "new" can already be read.
    testing::FaultyFiles fault(testing::FaultyFiles::Call::FolderFsync,
                               folder.Path().filename().string());
    const auto error = files::WriteAtomically(file, "new");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error,
              "cannot flush folder " + folder.Path().string() + ": " + testing::ErrorText());
    EXPECT_EQ(files::ReadAll(file), "new") << "the file itself was replaced";
    // The fault is still in scope, so a folder flush asked for directly reports it too.
    EXPECT_TRUE(files::FlushFolder(folder.Path()));
  }
  testing::FaultyFiles fault(testing::FaultyFiles::Call::Fsync, "");
  // Here the flush of the file's own data fails, which comes before the replacement: "new" stays,
  // and the temporary is removed again.
  const auto error = files::WriteAtomically(file, "newer");
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("cannot flush " + file.string()), std::string::npos) << *error;
  EXPECT_EQ(files::ReadAll(file), "new") << "the old file stays";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(Files, KeptCopiesAreNumberedReusedWhenEqualAndNeverReplaced) {
  testing::TempFolder folder;
  const auto file = folder.Path() / "UserInventory.sav";
  // Writes the source file afresh for each call, since an earlier Move may have taken it away. The
  // last argument allows at most 3 copies.
  auto keep = [&](const std::string& bytes, files::KeepMode mode) {
    std::ofstream(file, std::ios::binary) << bytes;
    return files::KeepCopy(file, ".bad", bytes, mode, 3);
  };
  // Turns a result into one text, the copy's name or "none: " and the error, so a single
  // comparison covers both outcomes.
  auto name = [](const files::CopyResult& r) {
    return r.copy ? r.copy->filename().string() : "none: " + r.error;
  };
  EXPECT_EQ(name(keep("first", files::KeepMode::Move)), "UserInventory.sav.bad");
  EXPECT_FALSE(std::filesystem::exists(file)) << "moved";
  EXPECT_EQ(name(keep("second", files::KeepMode::Copy)), "UserInventory.sav.bad.2");
  EXPECT_TRUE(std::filesystem::exists(file)) << "copied";
  // These bytes already lie in .bad, so that copy is reused and no number is spent; Move still
  // removes the source.
  EXPECT_EQ(name(keep("first", files::KeepMode::Move)), "UserInventory.sav.bad") << "same bytes";
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(name(keep("third", files::KeepMode::Move)), "UserInventory.sav.bad.3");
  // .bad, .bad.2 and .bad.3 now hold other bytes, so the limit of 3 is reached. Nothing is
  // overwritten, and even Move leaves the source.
  const auto full = keep("fourth", files::KeepMode::Move);
  EXPECT_EQ(name(full), "none: the 3 copies UserInventory.sav.bad... hold other files");
  EXPECT_EQ(files::ReadAll(file), "fourth") << "left where it was";
  EXPECT_EQ(files::ReadAll(folder.Path() / "UserInventory.sav.bad"), "first");
  EXPECT_EQ(files::ReadAll(folder.Path() / "UserInventory.sav.bad.2"), "second");
  EXPECT_EQ(files::ReadAll(folder.Path() / "UserInventory.sav.bad.3"), "third");
}

TEST(Files, StaleTemporariesOfOneFileAreRemoved) {
  testing::TempFolder folder;
  // Just the first two have the form of a temporary for settings.json: a dot, the name, a dot and
  // six characters. ".keep" has four, and ".other.json" belongs to another file.
  for (const char* name : {".settings.json.a1B2c3", ".settings.json.zzzzzz", ".settings.json.keep",
                           ".other.json.a1B2c3", "settings.json"}) {
    std::ofstream(folder.Path() / name) << "x";
  }
  files::RemoveStaleTemporaries(folder.Path() / "settings.json");
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    left.insert(entry.path().filename().string());
  EXPECT_EQ(left,
            (std::set<std::string>{".settings.json.keep", ".other.json.a1B2c3", "settings.json"}));
}

// Sets or unsets an environment variable for its own lifetime and then puts the earlier state
// back, so that later tests in the process do not see the change.
class ScopedEnv {
 public:
  // A null value unsets the variable. The old value is copied before the change, because setenv
  // may invalidate the pointer that getenv returned.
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
  // Kept as a pointer, so the name must outlive the object; the string literals used here do.
  const char* name_;
  // Empty when the variable was not set at all, in which case the destructor unsets it instead of
  // setting it to an empty text.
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
  // Constructing the DataFolder touches nothing on disk. The first Path() call makes the folder,
  // including its parent "deep".
  EXPECT_FALSE(std::filesystem::exists(chosen));
  EXPECT_EQ(data.Path(), chosen);
  EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

}  // namespace
}  // namespace engine
