/*
 * Turns JSON values into save-file text and back. Writing is a recursive walk, Write, that appends
 * to a single string and passes texts to AppendQuoted and floating-point numbers to FormatDouble.
 * Parsing is left to nlohmann::json, with its exceptions turned into SaveFormatError. The Read
 * functions check the kind of a value before converting it, and the ReadMember overloads put a
 * lookup in front of them, so a missing member keeps the caller's value.
 */
#include "game/persistence/save/save_json.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

namespace game::persistence {
namespace {

void AppendIndent(std::string& out, int depth) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// Four hex digits are enough because AppendQuoted passes only code points up to U+2029; one above
// U+FFFF would need a surrogate pair.
void AppendEscapedCodePoint(std::string& out, char32_t cp) {
  out += fmt::format("\\u{:04x}", static_cast<unsigned>(cp));
}

// Length of the valid UTF-8 sequence at `s[i]` and its code point, or 0 when invalid.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  std::size_t len = 0;
  // Smallest code point that needs a sequence of this length. The bytes C0 AF decode to 0x2F,
  // below 0x80, so that overlong '/' is refused at the end.
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a text cut off inside a
  // sequence.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(s, i, cp);
    if (len == 0) {
      // Only one byte is skipped, so decoding resumes at the next one and valid text after the
      // damage survives. A cut-off E2 82 gives two replacement characters.
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (cp < 0x20 || cp == 0x85 || cp == 0x2028 || cp == 0x2029) {
          AppendEscapedCodePoint(out, cp);
        } else {
          out.append(s.substr(i, len));
        }
    }
    i += len;
  }
  out += '"';
}

// The shortest digits that read back to |v| (finite, not zero), without leading or trailing
// zeros, and the decimal exponent of the first digit. fmt's default form is that shortest text,
// fixed or with an exponent; both are read here.
void ShortestDigits(double v, std::string& digits, int& exponent) {
  const std::string text = fmt::format("{}", std::fabs(v));
  const std::size_t e = text.find('e');
  const std::string_view number = std::string_view(text).substr(0, e);
  const std::size_t point = number.find('.');
  const int whole = static_cast<int>(point == std::string_view::npos ? number.size() : point);
  digits.clear();
  for (char c : number)
    if (c != '.') digits += c;
  // The value is not zero, so a non-zero digit exists and `lead` is a real position.
  const std::size_t lead = digits.find_first_not_of('0');
  digits.erase(0, lead);
  digits.erase(digits.find_last_not_of('0') + 1);
  // For 0.00012 the digits are "000012", whole is 1 and lead is 4, giving 0 + 1 - 1 - 4 = -4. For
  // 1.5e+20 it is 20 + 1 - 1 - 0 = 20.
  exponent = (e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1)) + whole - 1 -
             static_cast<int>(lead);
}

// Shortest round-trip digits; scientific form when the decimal exponent is 15 or more or
// below -4, with at least two exponent digits; ".0" added to an integral value.
std::string FormatDouble(double v) {
  // JSON has no number for these, so the quotes are part of the result; ReadDouble accepts the
  // same three texts.
  if (std::isnan(v)) return "\"NaN\"";
  if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  // Zero has no significant digit for ShortestDigits to find. -0.0 compares equal to 0.0, so only
  // signbit can keep its sign.
  if (v == 0.0) return std::signbit(v) ? "-0.0" : "0.0";
  std::string out;
  if (std::signbit(v)) out += '-';
  std::string digits;
  int exponent = 0;
  ShortestDigits(v, digits, exponent);
  const int scale = exponent + 1;  // digits before the decimal point
  const int count = static_cast<int>(digits.size());
  // 1e15 has exponent 15 and scale 16, so it becomes "1E+15"; 0.0001 has scale -3 and stays in
  // fixed form.
  if (scale > 15 || scale < -3) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
  }
  // Three layouts: 0.00012 (scale -3) is "0." + "000" + "12"; 1200 (digits "12", scale 4) is "12"
  // + "00" + ".0"; 12.5 (digits "125", scale 2) is split after two digits.
  if (scale <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-scale), '0');
    out += digits;
  } else if (scale >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(scale - count), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<std::size_t>(scale));
    out += '.';
    out.append(digits, static_cast<std::size_t>(scale));
  }
  return out;
}

// `depth` is the level of the value itself: its items are indented one level deeper and its
// closing bracket returns to `depth`. Empty containers stay on one line.
void Write(const Json& v, int depth, std::string& out) {
  switch (v.type()) {
    case Json::value_t::object:
    case Json::value_t::array: {
      const bool object = v.is_object();
      if (v.empty()) {
        out += object ? "{}" : "[]";
        return;
      }
      out += object ? '{' : '[';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        // The comma goes before every item but the first, so none trails the last, which JSON
        // would not allow.
        if (!first) out += ',';
        first = false;
        out += '\n';
        AppendIndent(out, depth + 1);
        // Only object iterators have a key; asking an array iterator for one throws.
        if (object) {
          AppendQuoted(out, it.key());
          out += ": ";
        }
        Write(it.value(), depth + 1, out);
      }
      out += '\n';
      AppendIndent(out, depth);
      out += object ? '}' : ']';
      return;
    }
    case Json::value_t::string:
      AppendQuoted(out, v.get_ref<const std::string&>());
      return;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
      out += std::to_string(v.get<std::int64_t>());
      return;
    case Json::value_t::number_unsigned:
      out += std::to_string(v.get<std::uint64_t>());
      return;
    case Json::value_t::number_float:
      out += FormatDouble(v.get<double>());
      return;
    case Json::value_t::null:
      out += "null";
      return;
    default:
      throw SaveFormatError("a save record cannot hold binary data");
  }
}

// The pointer refers into `object` and is null only when the name is absent; a member holding a
// JSON null is still found.
const Json* Find(const Json& object, std::string_view name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// Being noreturn lets the value readers end in this call without returning a value.
[[noreturn]] void WrongKind(std::string_view what, std::string_view expected, const Json& value) {
  throw SaveFormatError(
      fmt::format("{}: expected {}, found {}", what, expected, value.type_name()));
}

}  // namespace

std::string TypeTag::Text() const {
  return fmt::format("{}, {}", fullName, module);
}

// "A.Outer+Inner" gives "Inner", and a name without a separator is returned whole. The view shares
// the storage of fullName.
std::string_view TypeTag::ClassName() const {
  const std::size_t cut = fullName.find_last_of(".+");
  return cut == std::string_view::npos ? fullName : fullName.substr(cut + 1);
}

std::string WriteSaveJson(const Json& value) {
  std::string out;
  Write(value, 0, out);
  return out;
}

Json ParseSaveJson(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // Syntax faults and number overflow ("1e400"), without the "[json.exception...] " id.
    std::string_view what = e.what();
    // Keeps what follows the first "] "; a message without that mark is passed on unchanged.
    if (const auto cut = what.find("] "); cut != std::string_view::npos)
      what.remove_prefix(cut + 2);
    throw SaveFormatError(std::string(what));
  }
}

// The ordered JSON type keeps insertion order, so members added later are written after "$type".
Json TaggedObject(const TypeTag& tag) {
  Json object = Json::object();
  object["$type"] = tag.Text();
  return object;
}

// The unsigned test comes first because is_number_integer is also true for unsigned values.
// Out-of-range numbers fall through to the error, as 2147483648 does, and so do floating-point
// ones such as 3.0.
std::int32_t ReadInt32(const Json& value, std::string_view what) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return static_cast<std::int32_t>(u);
  } else if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    if (i >= std::numeric_limits<std::int32_t>::min() &&
        i <= std::numeric_limits<std::int32_t>::max())
      return static_cast<std::int32_t>(i);
  }
  WrongKind(what, "a 32-bit integer", value);
}

bool ReadBool(const Json& value, std::string_view what) {
  if (!value.is_boolean()) WrongKind(what, "true or false", value);
  return value.get<bool>();
}

double ReadDouble(const Json& value, std::string_view what) {
  // Integers count as numbers here, so a hand-written 10 reads as 10.0.
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
  }
  WrongKind(what, "a number", value);
}

std::string ReadString(const Json& value, std::string_view what) {
  if (value.is_null()) return {};
  if (!value.is_string()) WrongKind(what, "a text", value);
  return value.get<std::string>();
}

// In all four overloads `out` is assigned only after the conversion succeeds, so a throw leaves it
// untouched.
void ReadMember(const Json& object, std::string_view name, std::int32_t& out) {
  if (const Json* v = Find(object, name)) out = ReadInt32(*v, name);
}
void ReadMember(const Json& object, std::string_view name, bool& out) {
  if (const Json* v = Find(object, name)) out = ReadBool(*v, name);
}
void ReadMember(const Json& object, std::string_view name, double& out) {
  if (const Json* v = Find(object, name)) out = ReadDouble(*v, name);
}
void ReadMember(const Json& object, std::string_view name, std::string& out) {
  if (const Json* v = Find(object, name)) out = ReadString(*v, name);
}

}  // namespace game::persistence
