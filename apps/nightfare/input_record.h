#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/input.h"

namespace nightfare {

// What a recording holds besides its events: the run's seed, the options that shape it,
// and the screen size.
struct RecordingHeader {
  std::uint64_t seed = 1;
  int days = -1;
  int frames = -1;
  int width = 1280;
  int height = 720;
  bool autoplay = false;
};

// Writes every input event with the frame that applies it, as it is pushed.
class InputRecorder {
 public:
  // Throws std::runtime_error when the file cannot be written.
  InputRecorder(engine::input::Input& input, const std::filesystem::path& file,
                const RecordingHeader& header);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  std::int64_t Events() const { return events_; }

 private:
  engine::input::Input* input_;
  std::ofstream out_;
  engine::EventToken token_;
  std::int64_t events_ = 0;
};

struct Recording {
  RecordingHeader header;
  struct Entry {
    std::uint64_t frame;
    engine::input::InputEvent event;
  };
  std::vector<Entry> entries;
};

// Reads a recording; on a fault returns nothing and sets `error` to "file:line: what".
std::optional<Recording> ReadRecording(const std::filesystem::path& file, std::string& error);

// Pushes a recording's events into the input at their frames, before that frame's events
// are applied: the same path the bot and the window take.
class InputReplayer {
 public:
  InputReplayer(engine::input::Input& input, Recording recording);
  ~InputReplayer();
  InputReplayer(const InputReplayer&) = delete;
  InputReplayer& operator=(const InputReplayer&) = delete;
  bool Done() const { return next_ >= recording_.entries.size(); }

 private:
  void Due();
  engine::input::Input* input_;
  Recording recording_;
  std::size_t next_ = 0;
  engine::EventToken token_;
};

}  // namespace nightfare
