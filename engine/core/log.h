#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error, Off };

// The engine log is process-wide, like the engine it stands for. Thread-safe.
void Write(Level level, std::string_view message);
void SetLevel(Level level);
Level GetLevel();
// Also writes every message at `level` and up to `path` (whatever the console level). The file
// is started afresh on each call: the previous one becomes `<stem>.1<ext>`, and so on up to
// `keep` earlier files; a file that grows past `maxBytes` rotates the same way. False (and
// `error` set) when the file cannot be opened.
bool OpenFile(const std::filesystem::path& path, Level level, std::size_t maxBytes,
              std::size_t keep, std::string& error);
// Stops writing to the file (at shutdown).
void CloseFile();

// Parses "debug", "info", "warning", "error", "off"; false on anything else.
bool ParseLevel(std::string_view text, Level& out);

inline void Debug(std::string_view message) {
  Write(Level::Debug, message);
}
inline void Info(std::string_view message) {
  Write(Level::Info, message);
}
inline void Warning(std::string_view message) {
  Write(Level::Warning, message);
}
inline void Error(std::string_view message) {
  Write(Level::Error, message);
}

template <class... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

struct Entry {
  Level level;
  std::string message;
};

// Records every message written while it lives, whatever the console level; for tests.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Entry> Entries() const;
  // True when some entry of `level` contains `text`.
  bool Contains(std::string_view text) const;
  bool Contains(Level level, std::string_view text) const;
  std::size_t Count(std::string_view text) const;
  void Clear();

  // Called by the log.
  void Record(Level level, std::string_view message);

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace engine::log
