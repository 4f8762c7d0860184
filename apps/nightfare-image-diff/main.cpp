// Compares two pictures of the same size (screenshots of two builds).
//   nightfare-image-diff A.png B.png [--out DIFF.png [--gain G] [--zoom Z] [--region X,Y,W,H]]
// Prints how many pixels differ and by how much; exit 0 when identical, 1 when they differ,
// 2 on a usage error or an unreadable picture.
#include <cstdio>
#include <string>

#include "apps/nightfare-image-diff/image_diff.h"

namespace {

constexpr const char* kUsage =
    "usage: nightfare-image-diff A.png B.png [--out DIFF.png [--gain G] [--zoom Z] "
    "[--region X,Y,W,H]]\n";

bool ReadInt(const std::string& text, int& out) {
  try {
    std::size_t used = 0;
    out = std::stoi(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string out;
  int gain = 32, zoom = 1, x = 0, y = 0, width = -1, height = -1;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    bool ok = hasValue;
    if (arg == "--out" && hasValue) {
      out = argv[++i];
    } else if (arg == "--gain" && hasValue) {
      ok = ReadInt(argv[++i], gain) && gain > 0;
    } else if (arg == "--zoom" && hasValue) {
      ok = ReadInt(argv[++i], zoom) && zoom > 0;
    } else if (arg == "--region" && hasValue) {
      ok = std::sscanf(argv[++i], "%d,%d,%d,%d", &x, &y, &width, &height) == 4;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  const auto a = engine::render::ReadImage(argv[1]);
  const auto b = engine::render::ReadImage(argv[2]);
  if (!a || !b) {
    std::fprintf(stderr, "nightfare-image-diff: cannot read %s\n", !a ? argv[1] : argv[2]);
    return 2;
  }
  const auto d = nightfare::Compare(*a, *b);
  if (!d) {
    std::fprintf(stderr, "nightfare-image-diff: sizes differ: %dx%d and %dx%d\n", a->width,
                 a->height, b->width, b->height);
    return 2;
  }
  std::printf("%s\n", d->ToString().c_str());
  if (!out.empty()) {
    if (width < 0) width = a->width;
    if (height < 0) height = a->height;
    const auto picture = nightfare::DifferencePicture(*a, *b, gain, zoom, x, y, width, height);
    if (const auto error = engine::render::WritePng(picture, out)) {
      std::fprintf(stderr, "nightfare-image-diff: %s\n", error->c_str());
      return 2;
    }
  }
  return d->differing == 0 ? 0 : 1;
}
