#include "chisq/obsexp_table.h"

#include <array>
#include <string>
#include <vector>

#include "chisq/record_cells.h"
#include "chisq/row_batches.h"
#include "platform/base/run_error.h"
#include "platform/store/structure_rows.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr int kMatrixSlot = 1;
constexpr int kExpectedSlot = 2;
constexpr int kStructureSlot = 3;
constexpr int kObsexpSlot = 3;
constexpr int kRatioWidth = 11;
constexpr int kRatioDecimals = 3;
constexpr int kBatchRows = 32;

void write_structure_table(Store& store, const Table& matrix) {
  Table& temp = store.create_structure(kStructureSlot, "temp");
  for (int n = 1; n <= matrix.field_count(); ++n) {
    temp.append_blank();
    put_structure_row(temp, matrix.field_name(n), "N", kRatioWidth, kRatioDecimals);
  }
  store.close(kStructureSlot);
}

struct Batch {
  std::string matrix;
  std::string expected;
  std::string output;
  std::vector<std::vector<int>> wide;  // per row: the fields (0-based) too wide
};

class ObsexpWriter {
 public:
  ObsexpWriter(Store& store, Table& matrix, Table& expected, Table& obsexp)
      : store_(store), matrix_(matrix), expected_(expected), obsexp_(obsexp),
        counts_(matrix), expected_cells_(expected), out_(obsexp) {
    // Each field of obsexp.dbf divides the fields of that name.
    for (const FieldDef& f : out_.fields) {
      divisor_.push_back(expected.field_number(f.name) - 1);
      dividend_.push_back(matrix.field_number(f.name) - 1);
    }
    for (Batch& b : batches_) {
      b.matrix.resize(kBatchRows * counts_.length);
      b.expected.resize(kBatchRows * expected_cells_.length);
      b.output.resize(kBatchRows * out_.length);
      b.wide.resize(kBatchRows);
    }
  }

  void run() {
    RowBatchSteps steps;
    steps.read = [this](int b, int64_t first, int count) { read(batches_[size_t(b)], first, count); };
    steps.encode = [this](int b, int i) { encode(batches_[size_t(b)], size_t(i)); };
    steps.write = [this](int b, int64_t, int count) { write(batches_[size_t(b)], count); };
    run_row_batches(matrix_.row_count(), kBatchRows, steps);
  }

 private:
  void read(Batch& batch, int64_t first, int count) {
    store_.host().poll_cancel();
    for (int i = 0; i < count; ++i) {
      matrix_.go_to(first + i);
      expected_.go_to(first + i);  // past its last row it reads blank, so 0
      matrix_.record().copy(batch.matrix.data() + size_t(i) * counts_.length, counts_.length);
      expected_.record().copy(batch.expected.data() + size_t(i) * expected_cells_.length,
                              expected_cells_.length);
    }
  }

  void encode(Batch& batch, size_t i) const {
    const char* counts = batch.matrix.data() + i * counts_.length;
    const char* expected = batch.expected.data() + i * expected_cells_.length;
    char* out = batch.output.data() + i * out_.length;
    out[0] = ' ';
    std::vector<int>& wide = batch.wide[i];
    wide.clear();
    for (size_t j = 0; j < out_.fields.size(); ++j) {
      const double count = dividend_[j] < 0 ? 0 : counts_.value(counts, size_t(dividend_[j]));
      const double e = divisor_[j] < 0 ? 0 : expected_cells_.value(expected, size_t(divisor_[j]));
      const double ratio = e == 0 ? 0 : count / e;
      if (!format_decimal(ratio, kRatioWidth, kRatioDecimals, out + out_.offsets[j]))
        wide.push_back(int(j));
    }
  }

  void write(Batch& batch, int count) {
    obsexp_.append_records(std::string_view(batch.output.data(), size_t(count) * out_.length));
    for (int i = 0; i < count; ++i) {
      for (int field : batch.wide[size_t(i)])
        store_.host().raise(data_width_error(out_.fields[size_t(field)].name));
    }
  }

  Store& store_;
  Table& matrix_;
  Table& expected_;
  Table& obsexp_;
  RecordCells counts_;
  RecordCells expected_cells_;
  RecordCells out_;
  std::vector<int> divisor_;
  std::vector<int> dividend_;
  std::array<Batch, 2> batches_;
};

}  // namespace

void build_obsexp_table(Store& store) {
  Table* matrix = store.open(kMatrixSlot, "matrix");
  if (matrix == nullptr) return;
  write_structure_table(store, *matrix);
  Table& obsexp = store.create_from(kObsexpSlot, "obsexp", "temp");
  Table* expected = store.open(kExpectedSlot, "expected");
  if (expected != nullptr) ObsexpWriter(store, *matrix, *expected, obsexp).run();
  store.close_all();
}

}  // namespace hl
