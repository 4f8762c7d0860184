// A content file as the readers of the game take it (the document, a day, the city layout,
// the car models).
// Every failure must be an error whose message starts with the file name; a crash or another
// kind of error is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/json_document.h"
#include "game/city/city_layout.h"
#include "game/level/level_assets.h"
#include "game/scenes/cars/car_models.h"

namespace {

const std::string kFile = "fuzz.json";

void Check(std::string_view message) {
  if (message.rfind(kFile + ":", 0) != 0) {
    std::fprintf(stderr, "message without the file name: %.*s\n", static_cast<int>(message.size()),
                 message.data());
    std::abort();
  }
}

template <class Read>
void Expect(Read&& read) {
  try {
    read();
  } catch (const engine::content::ContentError& e) {
    Check(e.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Expect([&] { engine::content::JsonDocument::Parse(text, kFile); });
  Expect([&] { game::level::ParseLevelConfig(text, kFile); });
  Expect([&] { game::scenes::ParseCarModels(text, kFile); });
  Expect([&] {
    std::vector<game::city::ContentProblem> problems;
    game::city::ParseCityLayout(text, kFile, problems);
    for (const auto& problem : problems) Check(problem.ToString());
  });
  return 0;
}
