#include "engine/core/settings_store.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  if (!file_.empty()) Load();
}

void SettingsStore::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) {
    log::Warning("settings file {} not found; using defaults", file_.string());
    return;
  }
  const auto text = files::ReadAll(file_);
  if (!text) {
    log::Warning("settings file {} cannot be read; using defaults", file_.string());
    return;
  }
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(*text);
  } catch (const std::exception& e) {
    KeepDamagedCopy(e.what());
    return;
  }
  if (!json.is_object()) {
    KeepDamagedCopy("not a JSON object");
    return;
  }
  // A damaged entry costs that entry only.
  bool damaged = false;
  for (const auto& [key, entry] : json.items()) {
    try {
      const std::string type = entry.at("type").get<std::string>();
      const auto& value = entry.at("value");
      if (type == "int") {
        values_[key] = value.get<int>();
      } else if (type == "float") {
        values_[key] = value.get<float>();
      } else if (type == "string") {
        values_[key] = value.get<std::string>();
      } else {
        throw std::runtime_error("unknown type " + type);
      }
    } catch (const std::exception& e) {
      damaged = true;
      log::Warning("settings file {}: entry \"{}\" is damaged ({}); using its default",
                   file_.string(), key, e.what());
    }
  }
  if (damaged) KeepDamagedCopy("damaged entries", false);
}

void SettingsStore::KeepDamagedCopy(const std::string& reason, bool wholeFile) {
  // The next save replaces the file; keep what was there.
  std::filesystem::path copy = file_;
  copy += ".damaged";
  std::error_code ec;
  std::filesystem::copy_file(file_, copy, std::filesystem::copy_options::overwrite_existing, ec);
  log::Warning("settings file {} is damaged ({}); {}{}", file_.string(), reason,
               wholeFile ? "using defaults" : "keeping its sound entries",
               ec ? std::string() : ", a copy is kept as " + copy.string());
}

bool SettingsStore::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}
void SettingsStore::DeleteKey(const std::string& key) {
  values_.erase(key);
}
void SettingsStore::DeleteAll() {
  values_.clear();
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string SettingsStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
}
void SettingsStore::SetFloat(const std::string& key, float value) {
  values_[key] = value;
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
}

bool SettingsStore::Save() const {
  if (file_.empty()) return true;
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value)) {
      json[key] = {{"type", "int"}, {"value", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON has no infinities or NaN; such a value is not kept.
      if (!std::isfinite(*f)) continue;
      json[key] = {{"type", "float"}, {"value", *f}};
    } else {
      json[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
  }
  if (auto error = files::WriteAtomically(file_, json.dump(2))) {
    log::Error("cannot save settings: {}", *error);
    return false;
  }
  return true;
}

}  // namespace engine
