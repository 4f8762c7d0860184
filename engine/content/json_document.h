#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::content {

// A content file that cannot be used; the message starts with "<file>:<line>: " (or "<file>: "
// for a fault of the whole file, line 0).
class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, int line, const std::string& message);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

// A JSON value of a content file that remembers the line it starts on, so that loaders can
// report "file:line: what is wrong". Comments (// and /* */) are allowed.
class JsonNode {
 public:
  enum class Kind { Null, Bool, Integer, Float, String, Array, Object };

  // Arrays and objects nest at most this deep; deeper text is a ContentError.
  static constexpr int kMaxDepth = 256;

  JsonNode() = default;
  JsonNode(const JsonNode&) = default;
  JsonNode(JsonNode&&) noexcept = default;
  JsonNode& operator=(const JsonNode&) = default;
  JsonNode& operator=(JsonNode&&) noexcept = default;
  // Frees nested values without recursion.
  ~JsonNode();

  Kind GetKind() const { return kind_; }
  int Line() const { return line_; }
  const std::string& File() const { return *file_; }

  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsObject() const { return kind_ == Kind::Object; }
  bool IsArray() const { return kind_ == Kind::Array; }
  // "an object", "a text", ... for messages.
  std::string_view KindName() const;

  // Typed reads; each throws ContentError naming this value's line when the kind differs.
  bool AsBool(std::string_view what) const;
  std::int32_t AsInt32(std::string_view what) const;
  double AsDouble(std::string_view what) const;
  const std::string& AsString(std::string_view what) const;
  const std::vector<JsonNode>& AsArray(std::string_view what) const;
  const std::vector<std::pair<std::string, JsonNode>>& AsObject(std::string_view what) const;

  // A member of an object, or null when absent.
  const JsonNode* Find(std::string_view name) const;
  // A member that must be there.
  const JsonNode& Require(std::string_view name) const;
  // Throws for a member whose name is not in `known` (catches misspelt names).
  void RejectUnknownMembers(std::initializer_list<std::string_view> known) const;

  // An error at this value's line.
  [[noreturn]] void Fail(const std::string& message) const;

 private:
  friend class JsonDocumentBuilder;
  Kind kind_ = Kind::Null;
  int line_ = 1;
  const std::string* file_ = nullptr;
  bool bool_ = false;
  std::int64_t integer_ = 0;
  bool unsignedTooLarge_ = false;
  double float_ = 0.0;
  std::string string_;
  std::vector<JsonNode> items_;
  std::vector<std::pair<std::string, JsonNode>> members_;
};

// A parsed content file. `file` names it in messages.
class JsonDocument {
 public:
  // Throws ContentError for text that is not JSON (with the line of the fault).
  static JsonDocument Parse(std::string_view text, std::string file);
  // Reads and parses a file; a missing or unreadable file (not a regular file, larger than
  // files::kContentLimit, an I/O fault) is a ContentError too, naming the fault.
  static JsonDocument Load(const std::filesystem::path& path);

  const JsonNode& Root() const { return root_; }
  const std::string& File() const { return *file_; }

 private:
  std::unique_ptr<std::string> file_;
  JsonNode root_;
};

}  // namespace engine::content
