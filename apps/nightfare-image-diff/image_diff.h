#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/image.h"

namespace nightfare {

// How two pictures of the same size differ, channel by channel (red, green, blue; alpha is
// left out: screenshots are opaque).
struct ImageDifference {
  std::int64_t pixels = 0;     // pixels compared
  std::int64_t differing = 0;  // pixels where any channel differs
  int maxChannel = 0;          // largest difference of one channel, 0..255
  double meanChannel = 0.0;    // mean difference over all channels of all pixels
  double meanDiffering = 0.0;  // mean over the channels of the differing pixels only
  // Differing pixels by their largest channel difference: 1, 2 to 4, more than 4.
  std::int64_t byOne = 0, upToFour = 0, overFour = 0;

  std::string ToString() const;
};

// Nothing when the sizes differ.
std::optional<ImageDifference> Compare(const engine::render::Image& a,
                                       const engine::render::Image& b);

// A picture of the difference: each channel's difference times `gain` (clamped), each pixel
// drawn as a `zoom` x `zoom` block, over the region (x, y, width, height) of the pictures.
engine::render::Image DifferencePicture(const engine::render::Image& a,
                                        const engine::render::Image& b, int gain, int zoom, int x,
                                        int y, int width, int height);

}  // namespace nightfare
