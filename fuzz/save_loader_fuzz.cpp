// Save files as every record loads them: parse, fill the record, write it, parse that again.
// Text that does not fit a record must be a SaveFormatError; any other exception, a crash, or
// a written file that does not read back to the same text is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/persistence/profile/user_data.h"
#include "game/persistence/profile/user_inventory.h"
#include "game/persistence/progress/level_progress_data.h"
#include "game/persistence/progress/money_progress_data.h"
#include "game/persistence/save/save_json.h"

namespace {

using namespace game::persistence;

[[noreturn]] void Fault(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s:\n%s\n", what, text.c_str());
  std::abort();
}

template <class Record>
void RoundTrip(const Json& json) {
  Record record;
  record.InitDefaultData();
  try {
    record.FillFromJson(json);
  } catch (const SaveFormatError&) {
    return;  // the container keeps such a file aside
  }
  const std::string written = record.SerializeData();
  Record again;
  again.InitDefaultData();
  try {
    again.FillFromJson(ParseSaveJson(written));
  } catch (const SaveFormatError& e) {
    Fault(e.what(), written);
  }
  if (again.SerializeData() != written) Fault("written save reads back differently", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json json;
  try {
    json = ParseSaveJson(text);
  } catch (const SaveFormatError&) {
    return 0;
  }
  RoundTrip<LevelProgressData>(json);
  RoundTrip<MoneyProgressData>(json);
  RoundTrip<UserInventory>(json);
  RoundTrip<UserData>(json);
  return 0;
}
