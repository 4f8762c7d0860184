/*
 * Measures how far two equally sized pictures differ and draws that difference. Compare makes one
 * pass over the RGBA bytes and gathers the counts and sums that ToString prints. DifferencePicture
 * works separately on the same two images, scaling the differences up so that small ones can be
 * seen.
 */
#include "apps/nightfare-image-diff/image_diff.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

namespace nightfare {

std::string ImageDifference::ToString() const {
  const double share = pixels > 0 ? 100.0 * static_cast<double>(differing) / pixels : 0.0;
  return fmt::format(
      "{} of {} pixels differ ({:.4f} %), max channel difference {}, mean {:.5f} (over the "
      "differing pixels {:.3f}); by 1: {}, by 2-4: {}, by more: {}",
      differing, pixels, share, maxChannel, meanChannel, meanDiffering, byOne, upToFour, overFour);
}

std::optional<ImageDifference> Compare(const engine::render::Image& a,
                                       const engine::render::Image& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size())
    return std::nullopt;
  ImageDifference d;
  d.pixels = static_cast<std::int64_t>(a.width) * a.height;
  std::int64_t total = 0;
  // The bound stops before an incomplete group of four bytes.
  for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    int sum = 0, largest = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      const int diff = std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]});
      sum += diff;
      largest = std::max(largest, diff);
    }
    d.maxChannel = std::max(d.maxChannel, largest);
    if (largest > 0) ++d.differing;
    // Each differing pixel lands in exactly one bucket by its largest channel, so the three add up
    // to `differing`.
    if (largest == 1) ++d.byOne;
    if (largest >= 2 && largest <= 4) ++d.upToFour;
    if (largest > 4) ++d.overFour;
    total += sum;
  }
  // One pixel of 4 differing by (3, 0, 6) gives total 9: mean 9 / 12 = 0.75, and 9 / 3 = 3 over
  // the differing pixel.
  if (d.pixels > 0) d.meanChannel = static_cast<double>(total) / (3.0 * d.pixels);
  if (d.differing > 0) d.meanDiffering = static_cast<double>(total) / (3.0 * d.differing);
  return d;
}

engine::render::Image DifferencePicture(const engine::render::Image& a,
                                        const engine::render::Image& b, int gain, int zoom, int x,
                                        int y, int width, int height) {
  // The corner is clamped before the size, which depends on it: x 90 and width 50 in a 100 wide
  // picture leave 10. Offsets come from a's width and index both pictures, so b must match a in
  // size.
  x = std::clamp(x, 0, a.width);
  y = std::clamp(y, 0, a.height);
  width = std::clamp(width, 0, a.width - x);
  height = std::clamp(height, 0, a.height - y);
  zoom = std::max(zoom, 1);
  engine::render::Image out;
  out.width = width * zoom;
  out.height = height * zoom;
  // Filling with 255 makes the result opaque, as the loop writes only red, green and blue.
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
  for (int oy = 0; oy < out.height; ++oy) {
    for (int ox = 0; ox < out.width; ++ox) {
      const auto src = (static_cast<std::size_t>(y + oy / zoom) * a.width + x + ox / zoom) * 4;
      const auto dst = (static_cast<std::size_t>(oy) * out.width + ox) * 4;
      for (std::size_t c = 0; c < 3; ++c) {
        const int diff = std::abs(int{a.rgba[src + c]} - int{b.rgba[src + c]});
        out.rgba[dst + c] = static_cast<std::uint8_t>(std::min(diff * gain, 255));
      }
    }
  }
  return out;
}

}  // namespace nightfare
