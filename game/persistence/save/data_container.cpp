#include "game/persistence/save/data_container.h"

#include <cxxabi.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace game::persistence {
namespace fs = std::filesystem;

namespace {

// Temporary files of writes that were cut short (".<name>.XXXXXX") are removed.
void RemoveStaleTemporaries(const fs::path& path) {
  std::string prefix(1, '.');
  prefix += path.filename().string();
  prefix += '.';
  std::error_code ec;
  for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace

DataContainer::DataContainer(fs::path dataFolder)
    : saveLocation_(std::move(dataFolder) / "Saves") {}

std::string DataContainer::DemangledName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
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
  return saveLocation_ / (std::string(saveable.Tag().ClassName()) + FileExtension());
}

void DataContainer::Load(SaveableBase& saveable) {
  const fs::path path = FilePath(saveable);
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    fs::create_directories(saveLocation_);
    saveable.InitDefaultData();
    if (auto error = engine::files::WriteAtomically(path, saveable.SerializeData()))
      throw SaveError(*error);
    return;
  }
  RemoveStaleTemporaries(path);
  saveable.InitDefaultData();
  const auto text = engine::files::ReadAll(path);
  if (!text) {
    KeepAside(path, saveable, "it cannot be read");
    return;
  }
  try {
    saveable.FillFromJson(ParseSaveJson(*text));
  } catch (const SaveFormatError& e) {
    saveable.InitDefaultData();
    KeepAside(path, saveable, e.what());
  }
}

void DataContainer::KeepAside(const fs::path& path, SaveableBase& saveable,
                              const std::string& reason) {
  fs::path bad = path;
  bad += ".bad";
  std::error_code ec;
  fs::rename(path, bad, ec);
  if (ec) {
    engine::log::Error("save file {} cannot be loaded ({}); {} starts from first-run values",
                       path.string(), reason, saveable.Tag().ClassName());
    engine::log::Error("could not keep {} aside: {}", path.string(), ec.message());
    return;
  }
  engine::log::Error(
      "save file {} cannot be loaded ({}); {} starts from first-run values, the file is kept "
      "as {}",
      path.string(), reason, saveable.Tag().ClassName(), bad.string());
}

void DataContainer::Save() {
  std::error_code ec;
  fs::create_directories(saveLocation_, ec);
  // One folder flush after all files, also when a write fails: what was renamed stays.
  std::optional<std::string> error;
  for (const Entry& entry : registeredSaveable_) {
    error =
        engine::files::WriteAtomically(FilePath(*entry.saveable), entry.saveable->SerializeData(),
                                       engine::files::FolderFlush::Later);
    if (error) break;
  }
  engine::files::FlushFolder(saveLocation_);
  if (error) throw SaveError(*error);
}

void DataContainer::LoadAll() {
  const auto snapshot = registeredSaveable_;
  for (const Entry& entry : snapshot) Load(*entry.saveable);
}

}  // namespace game::persistence
