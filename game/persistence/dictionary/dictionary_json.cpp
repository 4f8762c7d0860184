/*
 * Formats a storable map's class tag, where `2 counts the type arguments and each gets its own
 * brackets.
 */
#include "game/persistence/dictionary/dictionary_json.h"

#include <fmt/format.h>

namespace game::persistence {

std::string DictionaryTypeTag(std::string_view keyType, std::string_view valueType) {
  return fmt::format("VastrelCommon.Collections.SerializableDictionary`2[[{}],[{}]], VastrelCommon",
                     keyType, valueType);
}

}  // namespace game::persistence
