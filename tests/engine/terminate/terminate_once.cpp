// Run under node by the web build. A fault must end the program once: the runtime's abort is a
// script exception, and every noexcept frame on the stack used to catch it and terminate
// again (thousands of aborts, then a stack overflow).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "engine/scene/engine.h"

namespace {

[[gnu::noinline]] void Throw() {
  throw std::runtime_error("escaped a noexcept frame");
}
[[gnu::noinline]] void Inner() noexcept {
  Throw();
}
[[gnu::noinline]] void Outer() noexcept {
  Inner();
}

}  // namespace

// escape: an exception leaves two noexcept frames while an engine exists.
// hook-abort: a frame hook aborts (the engine's hook guard must let the abort through).
// "--default" after either keeps the standard terminate handler, to see what is prevented.
int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const bool standard = argc > 2 && std::string_view(argv[2]) == "--default";
  std::terminate_handler previous = std::get_terminate();
  engine::EngineOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / "nf-terminate-once";
  engine::Engine engine(options);
  if (standard) std::set_terminate(previous);
  if (mode == "escape") {
    Outer();
  } else if (mode == "hook-abort") {
    engine.AddHook(engine::FrameStage::Tick, [] { std::abort(); });
    engine.RunFrame();
  } else {
    std::fprintf(stderr, "usage: engine_terminate_once escape|hook-abort [--default]\n");
    return 2;
  }
  std::puts("not reached");
  return 0;
}
