/*
 * Builds a fixed table of character looks on first use and hands out read-only access to it. Each
 * entry starts from the struct's default colours and proportions and overrides just what sets it
 * apart, so a change to those defaults shows up in several looks. The lookup by name walks the
 * same table, and the pointer it returns stays valid until the program's static objects are
 * destroyed.
 */
#include "game/scenes/people/person_look.h"

namespace game::scenes {

const std::vector<PersonLook>& PersonLooks() {
  // The lambda runs once, on the first call, which lets the vector be filled step by step and
  // still be const afterwards.
  static const std::vector<PersonLook> looks = [] {
    std::vector<PersonLook> out;
    PersonLook office;
    office.name = "office";
    office.top = {0.16f, 0.2f, 0.3f, 1};
    office.bottom = {0.12f, 0.13f, 0.16f, 1};
    out.push_back(office);

    PersonLook student;
    student.name = "student";
    student.skin = {0.55f, 0.38f, 0.26f, 1};
    student.hair = {0.05f, 0.04f, 0.04f, 1};
    student.top = {0.85f, 0.22f, 0.18f, 1};
    student.bottom = {0.2f, 0.3f, 0.55f, 1};
    student.shoes = {0.92f, 0.92f, 0.9f, 1};
    student.hairStyle = HairStyle::Cap;
    student.height = 0.97f;
    student.build = 0.92f;
    out.push_back(student);

    PersonLook grandmother;
    grandmother.name = "grandmother";
    grandmother.skin = {0.93f, 0.78f, 0.68f, 1};
    grandmother.hair = {0.85f, 0.85f, 0.88f, 1};
    grandmother.top = {0.55f, 0.2f, 0.45f, 1};
    grandmother.bottom = {0.35f, 0.3f, 0.32f, 1};
    grandmother.shoes = {0.3f, 0.18f, 0.1f, 1};
    grandmother.hairStyle = HairStyle::Long;
    grandmother.height = 0.9f;
    grandmother.build = 1.08f;
    out.push_back(grandmother);

    PersonLook builder;
    builder.name = "builder";
    builder.skin = {0.78f, 0.56f, 0.4f, 1};
    builder.top = {0.95f, 0.55f, 0.08f, 1};
    builder.bottom = {0.25f, 0.28f, 0.3f, 1};
    builder.shoes = {0.35f, 0.22f, 0.1f, 1};
    builder.hairStyle = HairStyle::Bald;
    // Scales the base height of 1.75 units: 1.05 gives about 1.84, while the grandmother's 0.9
    // gives about 1.58.
    builder.height = 1.05f;
    builder.build = 1.18f;
    out.push_back(builder);

    PersonLook nurse;
    nurse.name = "nurse";
    nurse.skin = {0.4f, 0.27f, 0.18f, 1};
    nurse.hair = {0.08f, 0.05f, 0.04f, 1};
    nurse.top = {0.35f, 0.75f, 0.72f, 1};
    nurse.bottom = {0.35f, 0.75f, 0.72f, 1};
    nurse.shoes = {0.9f, 0.9f, 0.92f, 1};
    nurse.hairStyle = HairStyle::Long;
    nurse.height = 0.96f;
    out.push_back(nurse);

    PersonLook tourist;
    tourist.name = "tourist";
    tourist.skin = {0.96f, 0.72f, 0.6f, 1};
    tourist.hair = {0.85f, 0.62f, 0.25f, 1};
    tourist.top = {0.3f, 0.7f, 0.3f, 1};
    tourist.bottom = {0.82f, 0.72f, 0.52f, 1};
    tourist.shoes = {0.4f, 0.25f, 0.15f, 1};
    tourist.height = 1.02f;
    tourist.build = 1.05f;
    out.push_back(tourist);
    return out;
  }();
  return looks;
}

const PersonLook* FindPersonLook(const std::string& name) {
  for (const PersonLook& look : PersonLooks()) {
    // The match is exact and case-sensitive. The loop variable must stay a reference, or this
    // would return the address of a temporary copy.
    if (look.name == name) return &look;
  }
  return nullptr;
}

}  // namespace game::scenes
