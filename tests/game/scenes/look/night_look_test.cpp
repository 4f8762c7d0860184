/*
 * Reads the shipped night look, then writes a copy with a negative fog length to the temporary
 * folder and expects an error that names that file and the member.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/json_document.h"
#include "game/scenes/look/night_look.h"

namespace game::scenes {
namespace {

TEST(NightLook, ShippedLookReadsAndABadValueNamesFileAndLine) {
  const NightLook look =
      ReadNightLook(std::filesystem::path(NF_CONTENT_DIR) / "look/night_look.json");
  EXPECT_GT(look.fogLength, 0.0f);
  EXPECT_GT(look.fogStart, 0.0f);

  const auto bad = std::filesystem::temp_directory_path() / "nightfare_bad_night_look.json";
  std::ifstream in(std::filesystem::path(NF_CONTENT_DIR) / "look/night_look.json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const auto at = text.find("\"fogLength\": 215.0");
  ASSERT_NE(at, std::string::npos);
  // 18 is the length of the text searched for: 11 for the quoted name, 2 for the colon and space,
  // 5 for the number.
  text.replace(at, 18, "\"fogLength\": -1");
  // The unnamed stream closes at the end of this statement, so the text is written out before it
  // is read back.
  std::ofstream(bad) << text;
  try {
    ReadNightLook(bad);
    FAIL() << "a negative fog length was accepted";
  } catch (const engine::content::ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("nightfare_bad_night_look.json:"), std::string::npos) << what;
    EXPECT_NE(what.find("fogLength"), std::string::npos) << what;
  }
  std::filesystem::remove(bad);
}

}  // namespace
}  // namespace game::scenes
