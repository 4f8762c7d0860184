/*
 * Saves input events to a line-based text file and plays them back at the same frames.
 * InputRecorder writes the header, then one "e" line per pushed event. ReadRecording parses and
 * checks that file into a Recording, which InputReplayer pushes back into the input just before
 * each frame. Writer and reader must agree on the field order, and on the numeric values of the
 * event types and keys.
 */
#include "apps/nightfare/input_record.h"

#include <charconv>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

namespace nightfare {
namespace {

constexpr const char* kMagic = "nightfare-input 1";
// The highest type accepted, whereas kKeyCount is one past the highest key. A type added after
// CancelAll would be refused by ReadRecording.
constexpr int kLastType = static_cast<int>(engine::input::InputEvent::Type::CancelAll);
constexpr int kKeyCount = static_cast<int>(engine::input::Key::Count);

// Hex keeps spaces and line breaks in the text from splitting the line: "a b" becomes 612062.
// Empty text becomes "-", so the last field is still there for the reader.
std::string Hex(const std::string& text) {
  std::string out;
  for (unsigned char c : text) out += fmt::format("{:02x}", c);
  return out.empty() ? "-" : out;
}

bool Unhex(const std::string& hex, std::string& out) {
  out.clear();
  if (hex == "-") return true;
  if (hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    auto [p, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    // Both digits must be consumed: "4g" parses as 4 but stops early, so it is refused.
    if (ec != std::errc() || p != hex.data() + i + 2) return false;
    out += static_cast<char>(value);
  }
  return true;
}

}  // namespace

InputRecorder::InputRecorder(engine::input::Input& input, const std::filesystem::path& file,
                             const RecordingHeader& header)
    : input_(&input), out_(file, std::ios::trunc) {
  if (!out_) throw std::runtime_error("cannot write the recording " + file.string());
  out_ << kMagic << '\n'
       << "seed " << header.seed << '\n'
       << "days " << header.days << '\n'
       << "frames " << header.frames << '\n'
       << "size " << header.width << ' ' << header.height << '\n'
       << "autoplay " << (header.autoplay ? 1 : 0) << '\n';
  token_ = input.onPush.Add([this](const engine::input::InputEvent& e, std::uint64_t frame) {
    // Floats with nine digits read back to the same value.
    out_ << fmt::format("e {} {} {:.9g} {:.9g} {} {} {} {}\n", frame, static_cast<int>(e.type),
                        e.position.x, e.position.y, e.down ? 1 : 0, static_cast<int>(e.key),
                        e.finger, Hex(e.text));
    ++events_;
  });
}

InputRecorder::~InputRecorder() {
  // The callback writes to out_, so it is removed before the members are destroyed.
  input_->onPush.Remove(token_);
  out_.flush();
}

std::optional<Recording> ReadRecording(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot read the recording";
    return std::nullopt;
  }
  Recording recording;
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = fmt::format("{}:{}: {}", file.string(), number, what);
    return std::nullopt;
  };
  // The comma counts the line before comparing it. An empty file never gets that far, hence the
  // reset to 1 for the message.
  if (!std::getline(in, line) || (++number, line != kMagic)) {
    number = 1;
    return fail("not a Night Fare input recording");
  }
  std::uint64_t lastFrame = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    RecordingHeader& h = recording.header;
    if (kind == "e") {
      Recording::Entry entry{};
      int type = 0, down = 0, key = 0;
      std::string text;
      fields >> entry.frame >> type >> entry.event.position.x >> entry.event.position.y >> down >>
          key >> entry.event.finger >> text;
      // The ranges are checked on plain ints, before the casts to the enums below.
      if (!fields || type < 0 || type > kLastType || key < 0 || key >= kKeyCount ||
          !Unhex(text, entry.event.text)) {
        return fail("bad event line");
      }
      // The replayer only moves forward, so an earlier frame after a later one would be pushed
      // late. Equal frames are fine.
      if (entry.frame < lastFrame) return fail("events out of frame order");
      lastFrame = entry.frame;
      entry.event.type = static_cast<engine::input::InputEvent::Type>(type);
      entry.event.down = down != 0;
      entry.event.key = static_cast<engine::input::Key>(key);
      recording.entries.push_back(std::move(entry));
      continue;
    }
    int autoplay = 0;
    if (kind == "seed") {
      fields >> h.seed;
    } else if (kind == "days") {
      fields >> h.days;
    } else if (kind == "frames") {
      fields >> h.frames;
    } else if (kind == "size") {
      fields >> h.width >> h.height;
      if (fields && (h.width <= 0 || h.height <= 0)) return fail("bad size");
    } else if (kind == "autoplay") {
      fields >> autoplay;
      h.autoplay = autoplay != 0;
    } else {
      return fail("unknown line '" + kind + "'");
    }
    // Catches a missing or non-numeric value in any of the header lines above.
    if (!fields) return fail("bad value for " + kind);
  }
  return recording;
}

InputReplayer::InputReplayer(engine::input::Input& input, Recording recording)
    : input_(&input), recording_(std::move(recording)) {
  token_ = input.onBeforeFrame.Add([this] { Due(); });
}

InputReplayer::~InputReplayer() {
  input_->onBeforeFrame.Remove(token_);
}

void InputReplayer::Due() {
  const std::uint64_t now = input_->FrameCount();
  // With events at frames 5, 5 and 9, frame 5 pushes two and leaves next_ at 2 until frame 9.
  // Using <= also delivers events whose frame has already passed.
  while (next_ < recording_.entries.size() && recording_.entries[next_].frame <= now) {
    input_->Push(recording_.entries[next_].event);
    ++next_;
  }
}

}  // namespace nightfare
