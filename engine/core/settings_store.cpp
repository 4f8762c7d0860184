/*
 * Keeps typed settings in memory and stores them as a JSON object that maps each key to a type and
 * a value. The constructor loads the file, the getters and setters work on the map alone, and
 * nothing reaches the disk until Save is called. Loading tolerates damage: bad entries are dropped
 * and the original bytes are copied aside. If the file cannot be read or copied, fileKept_ is set
 * and Save refuses to overwrite it.
 */
#include "engine/core/settings_store.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

// An empty path makes a store that lives in memory only: nothing is loaded, and Save succeeds
// without writing.
SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  if (!file_.empty()) Load();
}

namespace {

// The parser's message without its "[json.exception....] " id.
std::string WithoutId(std::string_view what) {
  if (const auto cut = what.find("] "); cut != std::string_view::npos) what.remove_prefix(cut + 2);
  return std::string(what);
}

// The value of an entry of `type`, or why it cannot be one.
std::optional<std::string> ReadValue(const std::string& type, const nlohmann::json& value,
                                     std::variant<int, float, std::string>& out) {
  if (type == "int") {
    // Unsigned is tested first because is_number_integer is true for unsigned values too, and one
    // above the int64 range would not survive the signed read below.
    if (value.is_number_unsigned()) {
      const auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return value.dump() + " is out of range for an integer";
      out = static_cast<int>(u);
    } else if (value.is_number_integer()) {
      const auto i = value.get<std::int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return value.dump() + " is out of range for an integer";
      out = static_cast<int>(i);
    } else {
      return value.dump() + " is not an integer";
    }
  } else if (type == "float") {
    // Whole numbers are accepted as well, so a hand-written 1 loads as 1.0.
    if (!value.is_number()) return value.dump() + " is not a number";
    const double d = value.get<double>();
    // Checked before the cast, since converting a double beyond the float range is undefined.
    // 1e39, for example, is refused, the largest float being about 3.4e38.
    if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
      return value.dump() + " is out of range for a float";
    out = static_cast<float>(d);
  } else if (type == "string") {
    if (!value.is_string()) return value.dump() + " is not a text";
    out = value.get<std::string>();
  } else {
    return "unknown type \"" + type + "\"";
  }
  return std::nullopt;
}

}  // namespace

void SettingsStore::Load() {
  files::RemoveStaleTemporaries(file_);
  files::ReadResult read = files::ReadFile(file_, files::kRecordLimit);
  // A missing file leaves fileKept_ alone, so a later Save can create it.
  if (read.status == files::ReadResult::Status::Missing) {
    log::Warning("settings file {} not found; using defaults", file_.string());
    return;
  }
  if (read.status == files::ReadResult::Status::Unreadable) {
    // Makes Save refuse, so defaults never replace settings that may still be intact on disk.
    fileKept_ = true;
    log::Error("settings file {} cannot be read ({}); using defaults, the file is left as it is",
               file_.string(), read.error);
    return;
  }
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(read.bytes);
  } catch (const nlohmann::json::exception& e) {
    KeepDamagedCopy(read.bytes, WithoutId(e.what()), true);
    return;
  }
  if (!json.is_object()) {
    KeepDamagedCopy(read.bytes, "not a JSON object", true);
    return;
  }
  // A damaged entry costs that entry only.
  bool damaged = false;
  for (const auto& [key, entry] : json.items()) {
    std::optional<std::string> fault;
    const auto type = entry.is_object() ? entry.find("type") : entry.end();
    const auto value = entry.is_object() ? entry.find("value") : entry.end();
    Value parsed;
    // The order of these tests matters: `type` and `value` are dereferenced only once the earlier
    // branches have ruled out their end iterators.
    if (!entry.is_object()) {
      fault = "not an object of type and value";
    } else if (type == entry.end() || !type->is_string()) {
      fault = "no type";
    } else if (value == entry.end()) {
      fault = "no value";
    } else {
      fault = ReadValue(type->get<std::string>(), *value, parsed);
    }
    if (fault) {
      damaged = true;
      log::Warning("settings file {}: entry \"{}\" is damaged ({}); using its default",
                   file_.string(), key, *fault);
    } else {
      values_[key] = std::move(parsed);
    }
  }
  // Done once after the loop, so one copy of the whole file covers all its damaged entries.
  if (damaged) KeepDamagedCopy(read.bytes, "damaged entries", false);
}

// `wholeFile` only chooses the log message: true when nothing could be loaded, false when the
// sound entries were.
void SettingsStore::KeepDamagedCopy(const std::string& bytes, const std::string& reason,
                                    bool wholeFile) {
  // The next save replaces the file; keep what was there.
  const files::CopyResult kept = files::KeepCopy(file_, ".damaged", bytes, files::KeepMode::Copy);
  // Without a copy the file itself holds the only record of the old bytes, so saving is blocked.
  if (!kept.copy) fileKept_ = true;
  const std::string keeping =
      kept.copy ? ", a copy is kept as " + kept.copy->string()
                : "; no copy can be kept (" + kept.error + "), so the file is left as it is";
  if (wholeFile) {
    log::Warning("settings file {} is damaged ({}); using defaults{}", file_.string(), reason,
                 keeping);
  } else if (kept.copy) {
    // Each damaged entry has had its warning.
    log::Info("settings file {} has damaged entries{}", file_.string(), keeping);
  } else {
    log::Warning("settings file {} has damaged entries{}", file_.string(), keeping);
  }
}

bool SettingsStore::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}
void SettingsStore::DeleteKey(const std::string& key) {
  // revision_ moves only when the contents change, so deleting an absent key leaves it as it was.
  if (values_.erase(key) != 0) ++revision_;
}
void SettingsStore::DeleteAll() {
  // Tested before clear(), which would make the map empty in every case.
  if (!values_.empty()) ++revision_;
  values_.clear();
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // The stored type must match; there is no conversion. After SetFloat("x", 2.0f), GetInt("x", 7)
  // returns 7. The other getters follow the same rule.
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

void SettingsStore::Put(const std::string& key, Value value) {
  // `value` is passed as an lvalue and so copied on insertion, which leaves it intact for the move
  // below when the key already exists.
  auto [it, added] = values_.try_emplace(key, value);
  if (!added) {
    // Variants are equal only if type and value both match, so int 1 over float 1.0 counts as a
    // change. NaN never equals itself, so setting it again raises revision_ each time.
    if (it->second == value) return;
    it->second = std::move(value);
  }
  ++revision_;
}
void SettingsStore::SetInt(const std::string& key, int value) {
  Put(key, value);
}
void SettingsStore::SetFloat(const std::string& key, float value) {
  Put(key, value);
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
  Put(key, value);
}

bool SettingsStore::Save() const {
  if (file_.empty()) return true;
  if (fileKept_) {
    log::Error("settings are not saved: {} could not be loaded and is left as it is",
               file_.string());
    return false;
  }
  // Starting from an object makes an empty store write {} rather than null, which Load would
  // report as damaged.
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
  // The replace handler swaps invalid UTF-8 in a string for the replacement character; the default
  // handler would throw and abort the save.
  if (auto error = files::WriteAtomically(
          file_, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace))) {
    log::Error("cannot save settings: {}", *error);
    return false;
  }
  return true;
}

}  // namespace engine
