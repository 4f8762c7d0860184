/*
 * Tests the failures of JSON loading: text nested too deeply and files that cannot be read must
 * end in a ContentError that names the source and the cause. Small helpers turn the exception into
 * a string, so whole messages are compared, line number included.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/json_document.h"
#include "tests/engine/core/faulty_files.h"
#include "tests/engine/core/temp_folder.h"

namespace engine::content {
namespace {

std::string ErrorOf(std::string_view text) {
  try {
    JsonDocument::Parse(text, "cars.json");
  } catch (const ContentError& e) {
    return e.what();
  }
  return "no error";
}

TEST(JsonDocument, DeepNestingIsAnErrorAtItsLineAndTheLimitItselfParses) {
  // The brackets are never closed, so the depth error must come before the end of the input is
  // reached. The outer object already counts as one level.
  const std::string deep = "{\"a\":\n" + std::string(200000, '[');
  EXPECT_EQ(ErrorOf(deep), "cars.json:2: nested deeper than 256 levels");
  std::string objects = "\n\n";
  for (int i = 0; i < 200000; ++i) objects += "{\"a\": ";
  EXPECT_EQ(ErrorOf(objects), "cars.json:3: nested deeper than 256 levels");

  // The deepest allowed document parses and is freed (iteratively) without trouble.
  const int depth = JsonNode::kMaxDepth;
  const std::string limit = std::string(depth, '[') + std::string(depth, ']');
  const JsonDocument doc = JsonDocument::Parse(limit, "cars.json");
  const JsonNode* node = &doc.Root();
  // The root is level 1 and the innermost array is empty, so 256 nested pairs count as 256.
  int levels = 1;
  while (!node->AsArray("x").empty()) {
    node = &node->AsArray("x").front();
    ++levels;
  }
  EXPECT_EQ(levels, depth);
  EXPECT_EQ(ErrorOf("[" + limit + "]"), "cars.json:1: nested deeper than 256 levels");
}

TEST(JsonDocument, FilesThatCannotBeReadAreNamedWithTheirFault) {
  testing::TempFolder folder;
  const auto file = folder.Path() / "cars.json";
  std::ofstream(file) << "{\"taxi\": 1}";
  auto errorOf = [](const std::filesystem::path& path) -> std::string {
    try {
      JsonDocument::Load(path);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(errorOf(folder.Path() / "none.json"),
            (folder.Path() / "none.json").string() + ": no such content file");
#ifndef __EMSCRIPTEN__  // the web build's file system (node's, in the tests) has no FIFOs
  // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
  // opened it would hang here.
  const auto fifo = folder.Path() / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(errorOf(fifo), fifo.string() + ": cannot be read (not a regular file)");
#endif
  // The file holds valid JSON, so the message can only come from the failed read. The fault lasts
  // until this object goes out of scope.
  testing::FaultyFiles fault(testing::FaultyFiles::Call::Read, "cars.json");
  EXPECT_EQ(errorOf(file),
            file.string() + ": cannot be read (cannot read: " + testing::ErrorText() + ")")
      << "a read error is not a parse error";
}

}  // namespace
}  // namespace engine::content
