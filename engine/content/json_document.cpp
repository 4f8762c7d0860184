/*
 * Parses JSON text into a tree of nodes that remember their file and line, so that a wrong value
 * can be reported where it stands. Load reads a file and passes it to Parse, which feeds the
 * parser through an iterator that counts lines. The parser's events go to a builder that fills the
 * tree, and the typed accessors then check each value as it is read. Problems surface as
 * ContentError.
 */
#include "engine/content/json_document.h"

#include <iterator>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/files.h"

namespace engine::content {
namespace {

// Counts lines as the parser consumes characters. `tokenLine` is the line of the last
// character that is not white space, which is where the value just reported ends.
struct LineCounter {
  int line = 1;
  int tokenLine = 1;
};

// Copies share one counter, so lines are counted right only if each character is stepped over
// once. The forward category makes std::advance step with ++ and so pass every character.
class CountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator() = default;
  CountingIterator(const char* p, LineCounter* counter) : p_(p), counter_(counter) {}

  reference operator*() const { return *p_; }
  CountingIterator& operator++() {
    const char c = *p_;
    if (c == '\n') {
      ++counter_->line;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      counter_->tokenLine = counter_->line;
    }
    ++p_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const CountingIterator& a, const CountingIterator& b) {
    return a.p_ == b.p_;
  }

 private:
  const char* p_ = nullptr;
  LineCounter* counter_ = nullptr;
};

}  // namespace

// Builds JsonNode trees from the parser's events.
class JsonDocumentBuilder {
 public:
  using Json = nlohmann::json;

  JsonDocumentBuilder(JsonNode& root, const std::string* file, LineCounter& counter)
      : root_(root), file_(file), counter_(counter) {}

  bool null() {
    Scalar(JsonNode::Kind::Null);
    return true;
  }
  bool boolean(bool value) {
    Scalar(JsonNode::Kind::Bool).bool_ = value;
    return true;
  }
  bool number_integer(Json::number_integer_t value) {
    Scalar(JsonNode::Kind::Integer).integer_ = value;
    return true;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    JsonNode& node = Scalar(JsonNode::Kind::Integer);
    // The parser reports non-negative integers here and negative ones to number_integer.
    // 9223372036854775807 still fits, while 9223372036854775808 only sets the flag, which makes
    // AsInt32 and AsDouble refuse the node.
    if (value > static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
      node.unsignedTooLarge_ = true;
    } else {
      node.integer_ = static_cast<std::int64_t>(value);
    }
    return true;
  }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    Scalar(JsonNode::Kind::Float).float_ = value;
    return true;
  }
  bool string(Json::string_t& value) {
    Scalar(JsonNode::Kind::String).string_ = std::move(value);
    return true;
  }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) {
    Nest(JsonNode::Kind::Object);
    return true;
  }
  bool key(Json::string_t& value) {
    // Held until the member's value arrives, when Scalar moves it into the new member.
    key_ = std::move(value);
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Nest(JsonNode::Kind::Array);
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string message = ex.what();
    if (const auto column = message.find("column "); column != std::string::npos) {
      if (const auto colon = message.find(": ", column); colon != std::string::npos)
        message = message.substr(colon + 2);
    }
    throw ContentError(*file_, counter_.line, message);
  }

 private:
  void Nest(JsonNode::Kind kind) {
    // The check comes before the push, so exactly kMaxDepth containers may be open at once and the
    // next one fails.
    if (stack_.size() >= static_cast<std::size_t>(JsonNode::kMaxDepth)) {
      throw ContentError(*file_, counter_.tokenLine,
                         fmt::format("nested deeper than {} levels", JsonNode::kMaxDepth));
    }
    stack_.push_back(&Scalar(kind));
  }

  // Adds a node at the current place: the root, the next array item, or a member under the pending
  // key. The reference holds only until the same container grows, so callers fill the node at
  // once.
  JsonNode& Scalar(JsonNode::Kind kind) {
    JsonNode* node = nullptr;
    if (stack_.empty()) {
      node = &root_;
    } else if (JsonNode* parent = stack_.back(); parent->kind_ == JsonNode::Kind::Array) {
      node = &parent->items_.emplace_back();
    } else {
      node = &parent->members_.emplace_back(std::move(key_), JsonNode{}).second;
    }
    node->kind_ = kind;
    node->line_ = counter_.tokenLine;
    node->file_ = file_;
    return *node;
  }

  JsonNode& root_;
  const std::string* file_;
  LineCounter& counter_;
  // The open containers, outermost first. The pointers stay valid because only the innermost one
  // grows, and the siblings that its vector may move are already closed.
  std::vector<JsonNode*> stack_;
  std::string key_;
};

// A line of 0 or less means that no line applies: "a.json:3: text" becomes "a.json: text".
ContentError::ContentError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(line > 0 ? fmt::format("{}:{}: {}", file, line, message)
                                  : fmt::format("{}: {}", file, message)),
      file_(file),
      line_(line) {}

// Destroying nested vectors directly would recurse once per level. For [[1]], the root hands [1]
// to the pending list, and [1] hands over 1 before it dies. A node emptied this way takes the
// early return, which ends the recursion.
JsonNode::~JsonNode() {
  if (items_.empty() && members_.empty()) return;
  // Children are moved out level by level, so each node dies without nested values.
  std::vector<JsonNode> pending;
  auto takeChildren = [&pending](JsonNode& node) {
    for (JsonNode& item : node.items_) pending.push_back(std::move(item));
    for (auto& member : node.members_) pending.push_back(std::move(member.second));
    node.items_.clear();
    node.members_.clear();
  };
  takeChildren(*this);
  while (!pending.empty()) {
    JsonNode node = std::move(pending.back());
    pending.pop_back();
    takeChildren(node);
  }
}

std::string_view JsonNode::KindName() const {
  switch (kind_) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "true or false";
    case Kind::Integer:
      return "an integer";
    case Kind::Float:
      return "a number";
    case Kind::String:
      return "a text";
    case Kind::Array:
      return "an array";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

void JsonNode::Fail(const std::string& message) const {
  // A node that has no file is reported under a placeholder name.
  throw ContentError(file_ ? *file_ : std::string("<content>"), line_, message);
}

bool JsonNode::AsBool(std::string_view what) const {
  if (kind_ != Kind::Bool) Fail(fmt::format("{} must be true or false, not {}", what, KindName()));
  return bool_;
}

std::int32_t JsonNode::AsInt32(std::string_view what) const {
  // The flag is tested as well because integer_ does not hold the value of an oversized number.
  // 2147483648 is out of range, and 3.0 is refused because it was parsed as Float.
  if (kind_ != Kind::Integer || unsignedTooLarge_ ||
      integer_ < std::numeric_limits<std::int32_t>::min() ||
      integer_ > std::numeric_limits<std::int32_t>::max()) {
    Fail(fmt::format("{} must be a 32-bit integer", what));
  }
  return static_cast<std::int32_t>(integer_);
}

double JsonNode::AsDouble(std::string_view what) const {
  if (kind_ == Kind::Float) return float_;
  // Integers are accepted so that 2 and 2.0 both work where a number is wanted.
  if (kind_ == Kind::Integer && !unsignedTooLarge_) return static_cast<double>(integer_);
  Fail(fmt::format("{} must be a number, not {}", what, KindName()));
}

const std::string& JsonNode::AsString(std::string_view what) const {
  if (kind_ != Kind::String) Fail(fmt::format("{} must be a text, not {}", what, KindName()));
  return string_;
}

const std::vector<JsonNode>& JsonNode::AsArray(std::string_view what) const {
  if (kind_ != Kind::Array) Fail(fmt::format("{} must be an array, not {}", what, KindName()));
  return items_;
}

const std::vector<std::pair<std::string, JsonNode>>& JsonNode::AsObject(
    std::string_view what) const {
  if (kind_ != Kind::Object) Fail(fmt::format("{} must be an object, not {}", what, KindName()));
  return members_;
}

// Returns null for an absent name, and for a node that is not an object, since it has no members.
// The pointer refers into this node's own storage.
const JsonNode* JsonNode::Find(std::string_view name) const {
  // The last of repeated names counts, as in every JSON reader of the engine.
  for (auto it = members_.rbegin(); it != members_.rend(); ++it)
    if (it->first == name) return &it->second;
  return nullptr;
}

const JsonNode& JsonNode::Require(std::string_view name) const {
  if (const JsonNode* found = Find(name)) return *found;
  // An absent member has no line of its own, so the error points to the line where the object
  // opens.
  Fail(fmt::format("missing member \"{}\"", name));
}

// Stops at the first unknown member in document order. With "a" and "b" known, a member "c" gives:
// unknown member "c" (expected "a", "b").
void JsonNode::RejectUnknownMembers(std::initializer_list<std::string_view> known) const {
  for (const auto& [name, value] : members_) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || k == name;
    if (!ok) {
      std::string list;
      for (std::string_view k : known) list += fmt::format("{}\"{}\"", list.empty() ? "" : ", ", k);
      // Failing through the member's value reports that member's line instead of the object's.
      value.Fail(fmt::format("unknown member \"{}\" (expected {})", name, list));
    }
  }
}

JsonDocument JsonDocument::Parse(std::string_view text, std::string file) {
  JsonDocument doc;
  // Nodes keep a raw pointer to this name. On the heap it keeps its address when the document is
  // moved, but a node must not report errors after its document is gone.
  doc.file_ = std::make_unique<std::string>(std::move(file));
  // Skips a UTF-8 byte order mark. substr shortens its range to fit, so a text under three bytes
  // is no special case.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  LineCounter counter;
  JsonDocumentBuilder builder(doc.root_, doc.file_.get(), counter);
  const CountingIterator first(text.data(), &counter);
  const CountingIterator last(text.data() + text.size(), &counter);
  // The last two arguments make the parser refuse anything after the first value and skip
  // comments.
  nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true,
                            true);
  return doc;
}

JsonDocument JsonDocument::Load(const std::filesystem::path& path) {
  const files::ReadResult read = files::ReadFile(path, files::kContentLimit);
  if (read.status == files::ReadResult::Status::Missing) {
    throw ContentError(path.string(), 0, "no such content file");
  }
  if (!read.Ok()) throw ContentError(path.string(), 0, "cannot be read (" + read.error + ")");
  return Parse(read.bytes, path.string());
}

}  // namespace engine::content
