/*
 * Checks the image comparison and the enlarged difference picture on tiny uniform images, where a
 * few altered bytes make each expected number easy to work out by hand.
 */
#include "apps/nightfare-image-diff/image_diff.h"

#include <gtest/gtest.h>

namespace {

engine::render::Image Grey(int width, int height, std::uint8_t v) {
  engine::render::Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(static_cast<std::size_t>(width) * height * 4, v);
  return image;
}

TEST(ImageDiff, CountsDifferingPixelsAndTheirLargestAndMeanChannelDifference) {
  const auto a = Grey(4, 2, 100);
  auto b = a;
  // Alpha is not compared.
  b.rgba[3] = 0;
  auto same = nightfare::Compare(a, b);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->differing, 0);
  EXPECT_EQ(same->maxChannel, 0);
  EXPECT_EQ(same->meanChannel, 0.0);

  // A byte's index is four times the pixel number plus the channel.
  b.rgba[4 * 1 + 1] = 103;  // pixel 1, green +3
  b.rgba[4 * 7 + 0] = 99;   // the last pixel, red -1
  const auto d = nightfare::Compare(a, b);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pixels, 8);
  EXPECT_EQ(d->differing, 2);
  EXPECT_EQ(d->maxChannel, 3);
  // The differences add up to 3 + 1 = 4, spread over 8 pixels of 3 channels. The mean below
  // divides by the 2 differing pixels only, giving 4 / 6.
  EXPECT_DOUBLE_EQ(d->meanChannel, 4.0 / 24.0);
  EXPECT_DOUBLE_EQ(d->meanDiffering, 4.0 / 6.0);
  EXPECT_EQ(d->byOne, 1);
  EXPECT_EQ(d->upToFour, 1);
  EXPECT_EQ(d->overFour, 0);

  // Both images have 8 pixels, but a different shape is enough for no result.
  EXPECT_FALSE(nightfare::Compare(a, Grey(2, 4, 100)));
}

TEST(ImageDiff, DifferencePictureMagnifiesTheRegion) {
  const auto a = Grey(4, 2, 100);
  auto b = a;
  b.rgba[4 * 5 + 2] = 102;  // x 1, y 1 (second row), blue +2
  const auto picture = nightfare::DifferencePicture(a, b, 10, 3, 1, 1, 2, 1);
  ASSERT_EQ(picture.width, 6);
  ASSERT_EQ(picture.height, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      const auto at = (static_cast<std::size_t>(y) * 6 + x) * 4;
      // The region of 2 by 1 pixels is enlarged 3 times to 6 by 3. Its left pixel is the altered
      // one, and its difference of 2 times 10 gives 20.
      EXPECT_EQ(picture.rgba[at + 2], x < 3 ? 20 : 0) << x << "," << y;
      EXPECT_EQ(picture.rgba[at + 0], 0);
    }
  }
}

}  // namespace
