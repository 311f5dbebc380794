// A Host for tests: records every error and answers with scripted choices.
#pragma once

#include <deque>
#include <vector>

#include "platform/base/host.h"

namespace hl {

class TestHost : public Host {
 public:
  /// Answers given in order; when none are left, Default where allowed, else Quit.
  std::deque<ErrorChoice> answers;
  std::vector<RunError> errors;
  int polls = 0;

  ErrorChoice raise(const RunError& error) override {
    errors.push_back(error);
    if (!answers.empty()) {
      ErrorChoice c = answers.front();
      answers.pop_front();
      return c;
    }
    if (error.can_default) return ErrorChoice::kDefault;
    throw RunQuit{};
  }
  void poll_cancel() override { ++polls; }
};

}  // namespace hl
