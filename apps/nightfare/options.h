#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nightfare {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool windowed = true;
  bool autoplay = false;
  bool bench = false;
  bool debugLines = false;  // draw the cars' routes and probes (development)
  int frames = -1;          // run for ever
  int width = 1280;
  int height = 720;
  std::uint64_t seed = 1;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::string> scene;             // start in this scene instead of the first one
  int days = -1;                                // stop after this many days (-1: no limit)
  std::optional<std::filesystem::path> record;  // write the input events here
  std::optional<std::filesystem::path> replay;  // play these input events back
  std::optional<std::filesystem::path> report;  // days.csv and days.png here
  std::optional<std::filesystem::path> shots;   // the bot's pictures of each step here
  std::string logLevel = "warning";             // checked by ParseOptions
};

// Parses the command line (without the program name); on an error returns nothing and sets
// `error` to a one-line reason.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

}  // namespace nightfare
