#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

// The engine's key-value settings store: integer, float and text values by key, kept in
// one JSON file. A missing or unreadable file gives an empty store and a logged warning; a
// damaged entry is dropped alone, and a damaged file is copied to "<file>.damaged" before a
// save can replace it. Save replaces the file atomically. Non-finite floats are not saved.
// Reading a key as another type than it was stored gives the default.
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

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  void KeepDamagedCopy(const std::string& reason, bool wholeFile = true);

  std::filesystem::path file_;
  std::map<std::string, Value> values_;
};

}  // namespace engine
