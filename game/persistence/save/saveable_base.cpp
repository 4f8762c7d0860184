/*
 * Holds the fixed steps around a record's own member mapping: the tag is written before
 * WriteMembers runs, and ReadMembers is reached only with an object.
 */
#include "game/persistence/save/saveable_base.h"

namespace game::persistence {

std::string SaveableBase::SerializeData() const {
  return WriteSaveJson(ToJson());
}

Json SaveableBase::ToJson() const {
  Json object = TaggedObject(Tag());
  WriteMembers(object);
  return object;
}

void SaveableBase::FillFromJson(const Json& object) {
  if (!object.is_object()) {
    throw SaveFormatError(std::string("expected a JSON object, found ") + object.type_name());
  }
  ReadMembers(object);
}

}  // namespace game::persistence
