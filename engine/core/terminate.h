#pragma once

namespace engine {

// Makes std::terminate end the program once, with one line on stderr naming the exception.
// In the browser the runtime's abort is a script exception, and the terminate handler of
// every noexcept frame on the stack catches it and calls terminate again: a single escaped
// exception turned into thousands of aborts and a stack overflow. The handler installed here
// reports and then traps, which no handler can catch. On the desktop it does nothing: the
// standard handler already reports and aborts (and a crash report or core dump follows).
// Idempotent; call it early (the engine does on construction).
void StopOnTerminate();

}  // namespace engine
