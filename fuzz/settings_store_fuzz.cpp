// A settings file as the store loads it: load, save, load and save again. The store must
// never throw or crash, its warnings speak its own words, the first save must succeed, and
// the second save must write the same bytes as the first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    // A memory file system where there is one: every run writes and renames files.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string tmpl = base / "nf-fuzz-settings-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) Fault("cannot make a folder", tmpl);
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return std::filesystem::path(tmpl);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::log::SetLevel(engine::log::Level::Off);
  // Flushing to disk is what makes a run slow, and is not what is fuzzed here.
  static const engine::files::ScopedSystemCalls noFlush([] {
    engine::files::SystemCalls calls = engine::files::RealSystemCalls();
    calls.fsync = [](int) { return 0; };
    return calls;
  }());
  const auto file = Folder() / "settings.json";
  for (const auto& entry : std::filesystem::directory_iterator(Folder()))
    std::filesystem::remove(entry.path());
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::log::Capture capture;
  {
    engine::SettingsStore first(file);
    if (!first.Save()) Fault("first save failed", "");
  }
  const auto once = engine::files::ReadAll(file);
  {
    engine::SettingsStore second(file);
    if (!second.Save()) Fault("second save failed", "");
  }
  const auto twice = engine::files::ReadAll(file);
  if (!once || once != twice) Fault("saved settings read back differently", once.value_or(""));
  // The parser's ids ("[json.exception.type_error.302]") never reach a message, unless the
  // input itself holds such text (as a key, say).
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool inputNamesIds = input.find("exception") != std::string_view::npos;
  for (const auto& entry : capture.Entries()) {
    if (!inputNamesIds && entry.message.find("json.exception") != std::string::npos) {
      Fault("a message names the parser's error id", entry.message);
    }
  }
  return 0;
}
