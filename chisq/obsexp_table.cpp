#include "chisq/obsexp_table.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "chisq/record_cells.h"
#include "chisq/row_pipeline.h"
#include "platform/base/run_error.h"
#include "platform/store/structure_rows.h"
#include "similarity/row_cells.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr int kMatrixSlot = 1;
constexpr int kExpectedSlot = 2;
constexpr int kStructureSlot = 3;
constexpr int kObsexpSlot = 3;
constexpr int kRatioWidth = 11;
constexpr int kRatioDecimals = 3;
constexpr int kSlots = 32;
constexpr std::string_view kStage = "Writing obsexp.dbf";

void write_structure_table(Store& store, const Table& matrix) {
  Table& temp = store.create_structure(kStructureSlot, "temp");
  for (int n = 1; n <= matrix.field_count(); ++n) {
    temp.append_blank();
    put_structure_row(temp, matrix.field_name(n), "N", kRatioWidth, kRatioDecimals);
  }
  store.close(kStructureSlot);
}

// One row on its way: the records of both tables in, the row of obsexp.dbf out.
struct Slot {
  std::string matrix;
  std::string expected;
  std::string output;
  std::vector<int> wide;  // the fields (0-based) too wide
};

class ObsexpWriter {
 public:
  ObsexpWriter(Store& store, Table& matrix, Table& expected, Table& obsexp)
      : store_(store), matrix_(matrix), expected_(expected), obsexp_(obsexp),
        counts_(matrix), expected_cells_(expected), out_(obsexp) {
    // obsexp.dbf has the fields of matrix.dbf; each divides the field of that name of
    // expected.dbf (none: the divisor reads 0).
    for (const FieldDef& f : out_.fields) divisor_.push_back(expected.field_number(f.name) - 1);
    format_decimal(0, kRatioWidth, kRatioDecimals, zero_text_);
    for (Slot& slot : slots_) {
      slot.matrix.resize(counts_.length);
      slot.expected.resize(expected_cells_.length);
      slot.output.resize(out_.length);
    }
  }

  void run() {
    RowPipelineSteps steps;
    steps.read = [this](int slot, int64_t row) { read(slots_[size_t(slot)], row); };
    steps.encode = [this](int slot) { encode(slots_[size_t(slot)]); };
    steps.write = [this](int slot, int64_t) { write(slots_[size_t(slot)]); };
    run_row_pipeline(matrix_.row_count(), kSlots, steps);
  }

 private:
  void read(Slot& slot, int64_t row) {
    store_.host().progress(kStage, row - 1, matrix_.row_count());
    matrix_.go_to(row);
    expected_.go_to(row);  // past its last row it reads blank, so 0
    matrix_.record().copy(slot.matrix.data(), counts_.length);
    expected_.record().copy(slot.expected.data(), expected_cells_.length);
  }

  // A count of 0 gives 0 whatever it is divided by, so only the counts that read other
  // than 0 are divided.
  void encode(Slot& slot) const {
    char* out = slot.output.data();
    out[0] = ' ';
    slot.wide.clear();
    for (size_t j = 0; j < out_.fields.size(); ++j)
      std::memcpy(out + out_.offsets[j], zero_text_, kRatioWidth);
    thread_local std::vector<NonzeroCell> counts;
    cells_.find_nonzero(std::string_view(slot.matrix.data() + 1, counts_.length - 1), counts);
    for (const NonzeroCell& c : counts) {
      const size_t j = size_t(c.field);
      if (j >= out_.fields.size()) break;
      const double e = divisor_[j] < 0 ? 0 : expected_cells_.value(slot.expected.data(), size_t(divisor_[j]));
      const double ratio = e == 0 ? 0 : c.value.as_double() / e;
      if (!format_decimal(ratio, kRatioWidth, kRatioDecimals, out + out_.offsets[j]))
        slot.wide.push_back(int(j));
    }
  }

  void write(Slot& slot) {
    obsexp_.append_records(slot.output);
    for (int field : slot.wide) store_.host().raise(data_width_error(out_.fields[size_t(field)].name));
  }

  Store& store_;
  Table& matrix_;
  Table& expected_;
  Table& obsexp_;
  RecordCells counts_;
  RecordCells expected_cells_;
  RecordCells out_;
  RowCells cells_{matrix_};
  std::vector<int> divisor_;
  char zero_text_[kRatioWidth];
  std::array<Slot, kSlots> slots_;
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
