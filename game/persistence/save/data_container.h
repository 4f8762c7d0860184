#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "game/persistence/save/saveable_base.h"

namespace game::persistence {

// Misuse of the registry: a type registered twice, or asked for without being registered.
class DataContainerError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A record that could not be written (folder not writable, disk full). The text is the file
// system's; the previous file is left intact.
class SaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The registry of saveable records by type, one file per record in SaveLocation(). Records
// are loaded (or created with their first-run values) when registered and written back by
// Save(), in registration order. Every write goes through a temporary file renamed over the
// old one, so a crash or a kill never leaves a truncated save.
//
// A save file that cannot be parsed leaves the record at its first-run values: the file is
// moved aside as "<name>.sav.bad" (or ".bad.2" ... ".bad.5"; an earlier copy is never
// replaced), the error is logged, and the next Save() writes a fresh file. A file that is
// there but cannot be read (an I/O or permission fault, not a regular file, too large), or
// that cannot be moved aside, is left as it is: the record runs on first-run values in memory
// and its file is not written in that run, so that the next start can read it.
class DataContainer {
 public:
  // Records are kept in `dataFolder`/Saves.
  explicit DataContainer(std::filesystem::path dataFolder);
  DataContainer(const DataContainer&) = delete;
  DataContainer& operator=(const DataContainer&) = delete;

  // Registers `saveable` under T (the type named at the call), then loads it; returns the
  // container for chaining. Throws DataContainerError "{T} already exist in container." when
  // T is registered already (nothing changes then), SaveError or std::filesystem errors when
  // a first-run file cannot be written.
  template <class T>
  DataContainer& RegisterSaveable(std::shared_ptr<T> saveable);

  // The object registered under T. Throws DataContainerError "not found {T} in container".
  template <class T>
  T& GetData() const;
  template <class T>
  bool IsRegistered() const {
    return Find(typeid(T)) != nullptr;
  }

  // Writes every record, in registration order (except those whose file is kept, above).
  // The first failure throws SaveError and ends the save: later records are not written in
  // that call. A failing flush of the folder afterwards throws SaveError too.
  void Save();
  // Loads every record again from its file, in registration order.
  void LoadAll();

  std::string SaveLocation() const { return saveLocation_.string(); }
  std::string FileExtension() const { return ".sav"; }
  std::filesystem::path FilePath(const SaveableBase& saveable) const;

  // Full name of a record type, as the messages name it.
  template <class T>
  static std::string FullName();

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<SaveableBase> saveable;
    bool fileKept = false;  // its file could not be loaded and is not written in this run
  };

  const Entry* Find(std::type_index type) const;
  void Load(Entry& entry);
  void KeepAside(Entry& entry, const std::string& bytes, const std::string& reason);
  static std::string DemangledName(const std::type_info& type);

  std::filesystem::path saveLocation_;
  std::vector<Entry> registeredSaveable_;
};

template <class T>
std::string DataContainer::FullName() {
  if constexpr (requires { T::kTag; }) {
    return std::string(T::kTag.fullName);
  } else {
    return DemangledName(typeid(T));
  }
}

template <class T>
DataContainer& DataContainer::RegisterSaveable(std::shared_ptr<T> saveable) {
  static_assert(std::is_base_of_v<SaveableBase, T>, "only saveable records can be registered");
  if (Find(typeid(T))) throw DataContainerError(FullName<T>() + " already exist in container.");
  if (!saveable) throw DataContainerError("cannot register an empty " + FullName<T>());
  registeredSaveable_.push_back(Entry{typeid(T), saveable});
  Load(registeredSaveable_.back());
  return *this;
}

template <class T>
T& DataContainer::GetData() const {
  const Entry* entry = Find(typeid(T));
  if (!entry) throw DataContainerError("not found " + FullName<T>() + " in container");
  return static_cast<T&>(*entry->saveable);
}

}  // namespace game::persistence
