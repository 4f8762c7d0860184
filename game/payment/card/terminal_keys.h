#pragma once

#include <cstdint>

namespace game::payment::card {

// The keys of the terminal's keypad; a digit key's value is its digit.
enum class TerminalButtonValues : std::int32_t {
  Zero = 0,
  One = 1,
  Two = 2,
  Three = 3,
  Four = 4,
  Five = 5,
  Six = 6,
  Seven = 7,
  Eight = 8,
  Nine = 9,
  Discard = 10,    // clears the typed amount
  Backspace = 11,  // removes the last typed digit
  Confirm = 12,    // submits the typed amount
};

// The two zooms of the terminal camera.
enum class CameraFovAction : std::int32_t {
  MakeWide = 0,
  MakeNarrow = 1,
};

}  // namespace game::payment::card
