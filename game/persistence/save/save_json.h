#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::persistence {

using Json = nlohmann::ordered_json;

// A save file whose text does not fit its record (not JSON, a member of the wrong kind).
class SaveFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The class tag written as "$type": the full class name (namespace, a dot, class name;
// nested classes joined with '+'), a comma, a blank, and the code module of the class.
struct TypeTag {
  std::string_view fullName;
  std::string_view module;

  std::string Text() const;
  // The class name without namespace or enclosing classes; names the save file.
  std::string_view ClassName() const;
};

// Save-file text of `value`: each member on its own line, nested levels indented by two
// blanks, ": " between name and value, '\n' line breaks, no line break after the last brace.
// Texts escape quote, backslash, control characters and U+0085/U+2028/U+2029; invalid UTF-8
// becomes U+FFFD. Floating-point numbers are written in their shortest round-trip form with
// a decimal point ("10.0", "0.5", "1E+15"); NaN and infinities as the texts "NaN",
// "Infinity" and "-Infinity".
std::string WriteSaveJson(const Json& value);

// Parses save-file text; a leading UTF-8 byte-order mark is skipped. Throws SaveFormatError.
Json ParseSaveJson(std::string_view text);

// A JSON object with "$type" first.
Json TaggedObject(const TypeTag& tag);

// Reading members of a record in place: a member missing from `object` leaves `out` as it is;
// a member of the wrong kind throws SaveFormatError naming it.
void ReadMember(const Json& object, std::string_view name, std::int32_t& out);
void ReadMember(const Json& object, std::string_view name, bool& out);
void ReadMember(const Json& object, std::string_view name, double& out);
// A null text reads as the empty text.
void ReadMember(const Json& object, std::string_view name, std::string& out);

// Conversions of single values, as used by members and by dictionary entries.
std::int32_t ReadInt32(const Json& value, std::string_view what);
bool ReadBool(const Json& value, std::string_view what);
double ReadDouble(const Json& value, std::string_view what);
std::string ReadString(const Json& value, std::string_view what);

}  // namespace game::persistence
