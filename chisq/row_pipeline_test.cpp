#include "chisq/row_pipeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace hl {
namespace {

// Each slot carries its row number in and the row's text out; the writes must come in row
// order with the text of that very row, however the workers share the rows.
struct Recorder {
  explicit Recorder(int slots) : in(size_t(slots)), out(size_t(slots)) {}
  RowPipelineSteps steps(int64_t throw_at_write = 0) {
    RowPipelineSteps s;
    s.read = [this](int slot, int64_t row) { in[size_t(slot)] = row; };
    s.encode = [this](int slot) { out[size_t(slot)] = "row " + std::to_string(in[size_t(slot)] * 3); };
    s.write = [this, throw_at_write](int slot, int64_t row) {
      if (row == throw_at_write) throw std::runtime_error("write failed");
      written.push_back(out[size_t(slot)]);
    };
    return s;
  }
  std::vector<int64_t> in;
  std::vector<std::string> out;
  std::vector<std::string> written;
};

std::vector<std::string> expected_rows(int64_t rows) {
  std::vector<std::string> e;
  for (int64_t r = 1; r <= rows; ++r) e.push_back("row " + std::to_string(r * 3));
  return e;
}

TEST(RowPipeline, WritesEveryRowInOrderWhateverTheSlots) {
  struct Case {
    int64_t rows;
    int slots;
  } cases[] = {{0, 4}, {1, 4}, {3, 32}, {1000, 1}, {1000, 3}, {5000, 32}};
  for (const Case& c : cases) {
    Recorder r(c.slots);
    run_row_pipeline(c.rows, c.slots, r.steps());
    EXPECT_EQ(r.written, expected_rows(c.rows)) << c.rows << " rows, " << c.slots << " slots";
  }
}

TEST(RowPipeline, AFailedWriteStopsTheRowsAfterItAndReachesTheCaller) {
  Recorder r(8);
  EXPECT_THROW(run_row_pipeline(10000, 8, r.steps(700)), std::runtime_error);
  EXPECT_EQ(r.written, expected_rows(699));
}

TEST(RowPipeline, AFailedReadStopsThePipelineWithoutWritingTheRowsAfterIt) {
  Recorder r(8);
  RowPipelineSteps s = r.steps();
  s.read = [&r](int slot, int64_t row) {
    if (row == 50) throw std::runtime_error("read failed");
    r.in[size_t(slot)] = row;
  };
  EXPECT_THROW(run_row_pipeline(100, 8, s), std::runtime_error);
  // Row 50 is read once row 42 has left its slot.
  EXPECT_EQ(r.written, expected_rows(42));
}

}  // namespace
}  // namespace hl
