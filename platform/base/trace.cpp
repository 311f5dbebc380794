/*
 * Keeps the process-wide stack of active routines, which TraceScope pushes to and pops from and
 * active_routines() copies in reverse order.
 */
#include "platform/base/trace.h"

namespace hl {

namespace {
std::vector<ActiveRoutine>& stack() {
  static std::vector<ActiveRoutine> routines;
  return routines;
}
}  // namespace

// Stores the pointer, not the text, so `name` must outlive the scope.
TraceScope::TraceScope(const char* name, int line) { stack().push_back({name, line}); }
TraceScope::~TraceScope() { stack().pop_back(); }

std::vector<ActiveRoutine> active_routines() {
  return {stack().rbegin(), stack().rend()};
}

}  // namespace hl
