/*
 * Loads each registered record from its own file and writes them all back on Save. Load starts
 * from first-run values and replaces them with the file's content when it can be read and parsed.
 * A file that can be neither loaded nor moved aside sets fileKept on its entry, and Save then
 * skips that record so the player's data is not overwritten. Failed writes surface as SaveError,
 * while bad files are only logged.
 */
#include "game/persistence/save/data_container.h"

#include <cxxabi.h>

#include <cstdlib>
#include <optional>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace game::persistence {
namespace fs = std::filesystem;

DataContainer::DataContainer(fs::path dataFolder)
    : saveLocation_(std::move(dataFolder) / "Saves") {}

std::string DataContainer::DemangledName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // The text is copied before the free below, as __cxa_demangle returns a malloc'd buffer. On
  // failure the raw type name is used, and freeing null does nothing.
  std::string name = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  return name;
}

const DataContainer::Entry* DataContainer::Find(std::type_index type) const {
  for (const Entry& e : registeredSaveable_)
    if (e.type == type) return &e;
  return nullptr;
}

fs::path DataContainer::FilePath(const SaveableBase& saveable) const {
  // The class name alone picks the file, so two records with the same class name would share one.
  return saveLocation_ / (std::string(saveable.Tag().ClassName()) + FileExtension());
}

void DataContainer::Load(Entry& entry) {
  SaveableBase& saveable = *entry.saveable;
  const fs::path path = FilePath(saveable);
  // Cleared on every load, so a record whose file loads this time is saved again.
  entry.fileKept = false;
  engine::files::RemoveStaleTemporaries(path);
  // Set before reading because the Missing case writes these values out and the Unreadable case
  // returns with them in place.
  saveable.InitDefaultData();
  engine::files::ReadResult read = engine::files::ReadFile(path, engine::files::kRecordLimit);
  switch (read.status) {
    case engine::files::ReadResult::Status::Missing: {
      std::error_code ec;
      fs::create_directories(saveLocation_, ec);
      if (ec) {
        throw SaveError("cannot create save folder " + saveLocation_.string() + ": " +
                        ec.message());
      }
      if (auto error = engine::files::WriteAtomically(path, saveable.SerializeData(),
                                                      engine::files::FolderFlush::Later)) {
        throw SaveError(*error);
      }
      // The file is written; a failing flush is reported, the game goes on.
      if (auto error = engine::files::FlushFolder(saveLocation_)) engine::log::Error("{}", *error);
      return;
    }
    case engine::files::ReadResult::Status::Unreadable:
      entry.fileKept = true;
      engine::log::Error(
          "save file {} cannot be read ({}); {} starts from first-run values and the file is "
          "left as it is, not written in this run",
          path.string(), read.error, saveable.Tag().ClassName());
      return;
    case engine::files::ReadResult::Status::Read:
      break;
  }
  try {
    saveable.FillFromJson(ParseSaveJson(read.bytes));
  } catch (const SaveFormatError& e) {
    // FillFromJson may have set some members before it threw; resetting avoids a mix of saved and
    // first-run values.
    saveable.InitDefaultData();
    KeepAside(entry, read.bytes, e.what());
  }
}

// After a successful move fileKept stays false, so the next Save writes a new file under the
// original name. Only when the move fails is the entry barred from saving.
void DataContainer::KeepAside(Entry& entry, const std::string& bytes, const std::string& reason) {
  const fs::path path = FilePath(*entry.saveable);
  const auto kept = engine::files::KeepCopy(path, ".bad", bytes, engine::files::KeepMode::Move);
  if (kept.copy) {
    engine::log::Error(
        "save file {} cannot be loaded ({}); {} starts from first-run values, the file is kept "
        "as {}",
        path.string(), reason, entry.saveable->Tag().ClassName(), kept.copy->string());
    return;
  }
  entry.fileKept = true;
  engine::log::Error(
      "save file {} cannot be loaded ({}); {} starts from first-run values; the file cannot be "
      "kept aside ({}), so it is left as it is and not written in this run",
      path.string(), reason, entry.saveable->Tag().ClassName(), kept.error);
}

void DataContainer::Save() {
  std::error_code ec;
  fs::create_directories(saveLocation_, ec);
  // One folder flush after all files, also when a write fails: what was renamed stays.
  std::optional<std::string> error;
  for (const Entry& entry : registeredSaveable_) {
    if (entry.fileKept) {
      engine::log::Warning("{} is not saved: its file {} could not be loaded and is kept",
                           entry.saveable->Tag().ClassName(), FilePath(*entry.saveable).string());
      continue;
    }
    error =
        engine::files::WriteAtomically(FilePath(*entry.saveable), entry.saveable->SerializeData(),
                                       engine::files::FolderFlush::Later);
    // The first failed write ends the loop: later records are not written, while earlier ones keep
    // their new files.
    if (error) break;
  }
  auto flushError = engine::files::FlushFolder(saveLocation_);
  // The write error goes first, so a flush error is thrown only when every attempted write
  // succeeded.
  if (error) throw SaveError(*error);
  if (flushError) throw SaveError(*flushError);
}

// Discards changes not yet saved, since Load resets each record before reading. A SaveError from
// one record leaves the later ones unloaded.
void DataContainer::LoadAll() {
  // The records registered when the call began, by index: the registry only grows.
  const std::size_t count = registeredSaveable_.size();
  for (std::size_t i = 0; i < count; ++i) Load(registeredSaveable_[i]);
}

}  // namespace game::persistence
