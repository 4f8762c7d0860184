// Checks every content file the game reads: the car models, the city layout and the days
// played in it.
//   nightfare-content-check [content-folder]
// Exit 0 when the content passes, 1 with one line per problem, 2 on a usage error.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "apps/nightfare-content-check/content_check.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: nightfare-content-check [content-folder]\n";
  if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path folder = argc == 2 ? std::filesystem::path(argv[1]) : NF_CONTENT_DIR;
  engine::log::SetLevel(engine::log::Level::Warning);
  try {
    const auto problems = nightfare::CheckContent(folder);
    for (const auto& problem : problems) std::printf("%s\n", problem.ToString().c_str());
    if (!problems.empty()) return 1;
    std::printf("content in %s passes\n", folder.string().c_str());
    return 0;
  } catch (const std::exception& e) {
    std::printf("%s: %s\n", folder.string().c_str(), e.what());
    return 1;
  }
}
