// The stack of active routines, shown by the cancel key and by Quit on the error screen.
//
// Threads: one stack for the process, without a lock. Only the thread that runs the
// stages marks routines; code that runs on other threads marks none.
#pragma once

#include <string>
#include <vector>

namespace hl {

struct ActiveRoutine {
  const char* name;
  int line;
};

/// Pushes a routine onto the trace for the lifetime of the scope.
class TraceScope {
 public:
  TraceScope(const char* name, int line);
  ~TraceScope();
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;
};

/// The active routines, innermost first.
std::vector<ActiveRoutine> active_routines();

}  // namespace hl

/// Marks the enclosing function as an active routine named `name`.
#define HL_ROUTINE(name) ::hl::TraceScope hl_routine_scope_(name, __LINE__)
