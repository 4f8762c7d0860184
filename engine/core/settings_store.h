#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

// The engine's key-value settings store: integer, float and text values by key, kept in
// one JSON file. A missing file gives an empty store and a logged warning. A damaged entry
// (not JSON of its type, out of range for it) is dropped alone with a warning naming its key;
// a file with damaged entries or that is not JSON is copied to "<file>.damaged" (or
// ".damaged.2" ...; an earlier copy is never replaced) before a save can replace it. A file
// that is there but cannot be read, or whose copy cannot be kept, is never replaced in that
// run. Save replaces the file atomically; non-finite floats are not saved and invalid UTF-8
// in a text is written as U+FFFD. Reading a key as another type than it was stored gives the
// default.
class SettingsStore {
 public:
  // An empty path keeps the store in memory only.
  explicit SettingsStore(std::filesystem::path file = {});

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  // Writes the store to its file; false (and a logged error) when that fails.
  bool Save() const;
  const std::filesystem::path& File() const { return file_; }
  // Counts the changes of the values (a set to the value already held is none).
  std::uint64_t Revision() const { return revision_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  void Put(const std::string& key, Value value);
  void KeepDamagedCopy(const std::string& bytes, const std::string& reason, bool wholeFile);

  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool fileKept_ = false;  // the file could not be loaded and is not replaced in this run
  std::uint64_t revision_ = 0;
};

}  // namespace engine
