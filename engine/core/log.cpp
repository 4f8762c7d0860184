/*
 * Passes each message to three kinds of receiver: live captures, a console logger on stderr and,
 * once opened, a rotating log file. Write does the routing, comparing the message's level with one
 * threshold for the console and another for the file, while captures get everything. All of this
 * lives in one shared state object behind a mutex. A Capture enters itself in that state when
 * constructed and leaves it when destroyed.
 */
#include "engine/core/log.h"

#include <algorithm>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine::log {
namespace {

// The mutex guards every other field. The loggers let everything through at trace level, because
// Write does the filtering.
struct LogState {
  std::mutex mutex;
  std::vector<Capture*> captures;
  Level level = Level::Warning;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  Level fileLevel = Level::Info;

  LogState() {
    console = spdlog::stderr_color_mt("nightfare");
    console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    console->set_level(spdlog::level::trace);
  }
};

// Built on first use, so logging also works from static initialisers in other translation units.
LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warning:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
    case Level::Off:
      return spdlog::level::off;
  }
  return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view message) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  for (Capture* capture : state.captures) capture->Record(level, message);
  // Off is the highest enumerator and would pass both comparisons below, so it stops here, after
  // the captures have seen it.
  if (level == Level::Off) return;
  if (level >= state.level) state.console->log(ToSpd(level), message);
  if (state.file && level >= state.fileLevel) state.file->log(ToSpd(level), message);
}

bool OpenFile(const std::filesystem::path& path, Level level, std::size_t maxBytes,
              std::size_t keep, std::string& error) {
  // The logger is built before the lock is taken, and a failure returns early, leaving an already
  // open file logger in use.
  std::shared_ptr<spdlog::logger> file;
  try {
    auto sink =
        std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), maxBytes, keep, true);
    file = std::make_shared<spdlog::logger>("nightfare-file", std::move(sink));
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    file->set_level(spdlog::level::trace);
    // Info and above reach the file at once; debug lines may wait in the buffer until a later
    // flush.
    file->flush_on(spdlog::level::info);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.file = std::move(file);
  state.fileLevel = level;
  return true;
}

void CloseFile() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file) state.file->flush();
  state.file.reset();
}

void SetLevel(Level level) {
  std::lock_guard lock(State().mutex);
  State().level = level;
}

Level GetLevel() {
  std::lock_guard lock(State().mutex);
  return State().level;
}

// Matching is exact and case-sensitive, and `out` keeps its value when nothing matches.
bool ParseLevel(std::string_view text, Level& out) {
  static constexpr std::pair<std::string_view, Level> kNames[] = {
      {"debug", Level::Debug},  {"info", Level::Info},   {"warning", Level::Warning},
      {"warn", Level::Warning}, {"error", Level::Error}, {"off", Level::Off}};
  for (const auto& [name, level] : kNames) {
    if (name == text) {
      out = level;
      return true;
    }
  }
  return false;
}

Capture::Capture() {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
}

// Taking the log's mutex waits for a Write in progress, so no Record call can reach this object
// afterwards.
Capture::~Capture() {
  std::lock_guard lock(State().mutex);
  auto& list = State().captures;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Capture::Record(Level level, std::string_view message) {
  std::lock_guard lock(mutex_);
  entries_.push_back({level, std::string(message)});
}

std::vector<Entry> Capture::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

bool Capture::Contains(std::string_view text) const {
  // Takes no lock here: Count locks mutex_, which is not recursive.
  return Count(text) > 0;
}

bool Capture::Contains(Level level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.level == level && e.message.find(text) != std::string::npos;
  });
}

// Counts entries, not occurrences: a message holding `text` twice adds one.
std::size_t Capture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [&](const Entry& e) { return e.message.find(text) != std::string::npos; }));
}

void Capture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace engine::log
