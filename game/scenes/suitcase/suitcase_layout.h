#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace game::scenes {

// One stack of the suitcase: the notes' face value, how many, and their colour.
struct NoteStackLayout {
  std::int32_t rating = 1;
  int count = 1;
  glm::vec4 color{1.0f};
};

// What the suitcase holds: content/payment/suitcase.json (format in docs/content.md).
struct SuitcaseLayout {
  static constexpr const char* FILE_NAME = "payment/suitcase.json";
  static constexpr int kMaxStacks = 6;
  static constexpr int kMaxNotesPerStack = 8;

  std::vector<NoteStackLayout> stacks;
  float handDuration = 1.0f;
  float handInterval = 0.5f;
  int handFromStack = 0;  // the hand starts over this stack and moves to the tray
};

// Faults throw engine::content::ContentError naming the file and line; stacks that cannot pay
// every change a game can ask for (1 to 149) exactly are a fault too.
SuitcaseLayout ParseSuitcaseLayout(std::string_view text, const std::string& file);
SuitcaseLayout LoadSuitcaseLayout(const std::filesystem::path& path);

// Whether `amount` can be paid exactly from the stacks (each note used at most once).
bool CanPayExactly(const SuitcaseLayout& layout, int amount);

}  // namespace game::scenes
