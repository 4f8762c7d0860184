/*
 * Takes screenshots by running a separate program under a virtual display, then looks for the
 * map's colours in one area of the picture. The driving shot must contain them and the ad shot
 * must not. Without xvfb-run the test is skipped.
 */
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "tests/support/window_run.h"

namespace {

namespace fs = std::filesystem;

// The dashboard's map at 720 x 1280: the lower right of the screen (y from the top).
constexpr int kMapLeft = 440, kMapRight = 685, kMapTop = 1112, kMapBottom = 1248;

struct MapPixels {
  int bright = 0;  // the route's cyan or the taxi arrow's yellow
  float brightest = 0.0f;
};

// Looks at every second pixel both ways, 123 columns by 68 rows, so the counts are of samples and
// not of pixels.
MapPixels CountMap(const engine::render::Image& image) {
  MapPixels counts;
  for (int y = kMapTop; y < kMapBottom; y += 2) {
    for (int x = kMapLeft; x < kMapRight; x += 2) {
      const glm::vec4 p = image.Pixel(x, y);
      // Cyan needs little red and yellow little blue, so white and grey match neither.
      const bool cyan = p.g > 0.6f && p.b > 0.7f && p.r < 0.5f;
      const bool yellow = p.r > 0.7f && p.g > 0.5f && p.b < 0.35f;
      counts.bright += cyan || yellow ? 1 : 0;
      counts.brightest = std::max({counts.brightest, p.r, p.g, p.b});
    }
  }
  return counts;
}

// The map shows the route while the player drives, and a full-screen ad covers it.
TEST(AdOverlayWindow, TheDashboardMapShowsWhileDrivingAndAnAdCoversIt) {
  if (!nf_test::OnPath("xvfb-run"))
    GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  nf_test::LeakCheckOff();
  const nf_test::WindowTestFolder folder("ad-window");
  const fs::path& dir = folder.Path();
  for (const char* moment : {"hud", "ad"}) {
    SCOPED_TRACE(moment);
    const fs::path shot = dir / (std::string(moment) + ".png"), log = dir / "shots.log";
    const int status =
        nf_test::RunProgram(nf_test::UnderVirtualDisplay(
                                {NF_UI_SHOTS, moment, shot.string(), "720x1280"}, "1280x1280x24"),
                            log, std::chrono::seconds(150));
    // A failure here ends the whole test, so the ad shot is not tried after a failed driving shot.
    ASSERT_EQ(status, 0) << nf_test::ReadText(log);
    const auto image = engine::render::ReadImage(shot);
    ASSERT_TRUE(image) << nf_test::ReadText(log);
    const MapPixels map = CountMap(*image);
    if (std::string(moment) == "hud") {
      // This also proves that the area and the colour limits fit the picture; without it, a count
      // of zero under the ad would mean little.
      EXPECT_GT(map.bright, 100) << "the route and the taxi on the map";
    } else {
      EXPECT_EQ(map.bright, 0) << "the map drew over the ad";
      EXPECT_LT(map.brightest, 0.2f) << "the ad's dark backdrop over the dashboard";
    }
  }
}

}  // namespace
