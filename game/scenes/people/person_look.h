#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace game::scenes {

enum class HairStyle { Short, Long, Bald, Cap };

// How a person looks: colours of skin, hair and clothes, and the body's proportions.
struct PersonLook {
  std::string name;
  glm::vec4 skin{0.86f, 0.67f, 0.52f, 1.0f};
  glm::vec4 hair{0.18f, 0.12f, 0.08f, 1.0f};
  glm::vec4 top{0.2f, 0.35f, 0.7f, 1.0f};      // shirt or jacket, sleeves included
  glm::vec4 bottom{0.15f, 0.15f, 0.2f, 1.0f};  // trousers or skirt
  glm::vec4 shoes{0.08f, 0.07f, 0.07f, 1.0f};
  HairStyle hairStyle = HairStyle::Short;
  float height = 1.0f;  // 1: 1.75 world units tall
  float build = 1.0f;   // width of torso and limbs, 1 normal
};

// The city's people: six distinct looks (office worker, student, grandmother, builder,
// night-shift nurse, tourist), each with its own name.
const std::vector<PersonLook>& PersonLooks();

// The look of that name, or nullptr.
const PersonLook* FindPersonLook(const std::string& name);

}  // namespace game::scenes
