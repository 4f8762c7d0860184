#pragma once

#include <string>

#include "game/persistence/save/save_json.h"

namespace game::persistence {

// Base of every saveable record. A record declares its class tag and how its members map to
// JSON; the save container turns that into one file named after the record's class.
//
// A derived record provides:
//   static constexpr TypeTag kTag{"Namespace.ClassName", "Module"};
//   TypeTag Tag() const override { return kTag; }
//   void WriteMembers(Json& object) const override;  // members in file order
//   void ReadMembers(const Json& object) override;   // fills in place, missing ones kept
class SaveableBase {
 public:
  virtual ~SaveableBase() = default;

  // Sets the members to their first-run values. The base does nothing.
  virtual void InitDefaultData() {}

  // The record as save-file text.
  std::string SerializeData() const;

  // The record as a JSON object, "$type" first.
  Json ToJson() const;
  // Fills the record from a JSON object; members absent from it keep their values, members
  // the record does not have are skipped, the "$type" is not compared. Throws
  // SaveFormatError when `object` is not an object or a member is of the wrong kind.
  void FillFromJson(const Json& object);

  // The tag of the object's own class.
  virtual TypeTag Tag() const = 0;

 protected:
  SaveableBase() = default;
  SaveableBase(const SaveableBase&) = default;
  SaveableBase& operator=(const SaveableBase&) = default;

  virtual void WriteMembers(Json& object) const = 0;
  virtual void ReadMembers(const Json& object) = 0;
};

}  // namespace game::persistence
