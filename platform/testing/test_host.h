// A Host for tests: records every error and progress report and answers errors with
// scripted choices.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/host.h"

namespace hl {

class TestHost : public Host {
 public:
  /// Answers given in order; when none are left, Default where allowed, else Quit.
  std::deque<ErrorChoice> answers;
  std::vector<RunError> errors;
  int polls = 0;
  struct ProgressReport {
    std::string stage;
    int64_t done, total;
  };
  std::vector<ProgressReport> progress_reports;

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
  void progress(std::string_view stage, int64_t done, int64_t total) override {
    progress_reports.push_back({std::string(stage), done, total});
  }

  /// What is wrong with the reports of `stage`, or "" when there are some and all carry
  /// `total`, with `done` starting at 0, rising and staying below `total`.
  std::string progress_fault(std::string_view stage, int64_t total) const {
    int64_t last = -1;
    for (const ProgressReport& r : progress_reports) {
      if (r.stage != stage) continue;
      if (r.total != total) return "total " + std::to_string(r.total);
      if (last < 0 ? r.done != 0 : r.done <= last) return "done " + std::to_string(r.done);
      if (r.done >= r.total) return "done " + std::to_string(r.done) + " at the total";
      last = r.done;
    }
    return last < 0 ? "no report of " + std::string(stage) : "";
  }
};

}  // namespace hl
