/*
 * Checks that debug lines expire by their duration as frames run, and that drawing starts disabled
 * on a headless engine, which is why the first test turns the headless option off.
 */
#include <gtest/gtest.h>

#include "engine/debug_draw/debug_draw.h"
#include "engine/scene/engine.h"

namespace {

TEST(DebugDraw, LinesLastTheirDurationAndHeadlessRunsKeepNone) {
  engine::EngineOptions options;
  options.headless = false;
  engine::Engine engine(options);
  auto& draw = engine::debug::DebugDraw::Of(engine);
  ASSERT_TRUE(draw.Enabled());
  draw.Line({0, 0, 0}, {1, 0, 0}, engine::debug::kCyan, 0.5f);
  draw.Line({0, 0, 0}, {0, 1, 0});  // one frame
  const glm::vec3 path[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
  engine::debug::DrawPath(path, engine::debug::kRed, 10.0f);
  // Two single lines plus a three-point path, which adds one line per segment: 1 + 1 + 2 = 4.
  EXPECT_EQ(draw.Lines().size(), 4u);
  engine.RunFrame(0.1f);
  EXPECT_EQ(draw.Lines().size(), 3u);
  engine.RunFor(0.5f, 0.1f);
  EXPECT_EQ(draw.Lines().size(), 2u);
  draw.SetEnabled(false);
  draw.Line({0, 0, 0}, {1, 0, 0}, engine::debug::kWhite, 1.0f);
  EXPECT_TRUE(draw.Lines().empty());
}

TEST(DebugDraw, HeadlessEngineStartsDisabled) {
  engine::Engine engine;  // headless by default
  EXPECT_FALSE(engine::debug::DebugDraw::Of(engine).Enabled());
}

}  // namespace
