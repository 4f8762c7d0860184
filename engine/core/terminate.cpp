/*
 * Under Emscripten this installs a terminate handler that prints one line to stderr and then
 * traps; in other builds the install call has an empty body.
 */
#include "engine/core/terminate.h"

#ifdef __EMSCRIPTEN__
#include <cstdio>
#include <exception>
#include <typeinfo>

#include "engine/core/type_name.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

bool terminating = false;

[[noreturn]] void ReportAndTrap() {
  // The flag is set before any printing, so a terminate raised while reporting goes straight to
  // the trap.
  if (!terminating) {
    terminating = true;
    // A noexcept frame calls terminate without catching: its exception is not named here.
    const char* what = "an exception left a noexcept function, or the runtime aborted";
    if (const std::exception_ptr current = std::current_exception()) {
      what = "an exception of an unknown type";
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "terminate: %s: %s\n", TypeName(typeid(e)).c_str(), e.what());
        // Null marks the message as printed and skips the general line below.
        what = nullptr;
      } catch (...) {
      }
    }
    if (what != nullptr) std::fprintf(stderr, "terminate: %s\n", what);
    std::fflush(stderr);
  }
  __builtin_trap();
}

}  // namespace

void StopOnTerminate() {
  std::set_terminate(ReportAndTrap);
}
#else
void StopOnTerminate() {}
#endif

}  // namespace engine
