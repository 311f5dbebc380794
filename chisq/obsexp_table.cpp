#include "chisq/obsexp_table.h"

#include <array>
#include <string>
#include <vector>

#include "chisq/row_pipeline.h"
#include "platform/base/run_error.h"
#include "platform/store/catalogue.h"
#include "platform/store/field_io.h"
#include "platform/store/structure_rows.h"
#include "similarity/row_cells.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr int kRatioWidth = catalogue::kRatioCell.width;
constexpr int kRatioDecimals = catalogue::kRatioCell.decimals;
constexpr int kPipelineSlots = 32;
constexpr std::string_view kStage = "Writing obsexp.dbf";

void write_structure_table(Store& store, const Table& matrix) {
  TableHandle temp = store.create_structure(catalogue::kStructure);
  for (int n = 1; n <= matrix.field_count(); ++n) {
    temp->append_blank();
    put_structure_row(*temp, matrix.field_name(n), "N", kRatioWidth, kRatioDecimals);
  }
  temp.close();
}

// One row on its way: the counts of matrix.dbf that read other than 0 and their divisors
// in, the record of obsexp.dbf out. A count of 0 gives 0 whatever it is divided by.
struct PipelineRow {
  std::vector<NonzeroCell> counts;
  std::vector<double> divisors;
  std::string output;
  std::vector<int> wide;  // the cells too wide
};

class ObsexpWriter {
 public:
  ObsexpWriter(Store& store, Table& matrix, Table& expected, Table& obsexp)
      : store_(store), matrix_(matrix), expected_(expected), obsexp_(obsexp), cells_(matrix) {
    // obsexp.dbf has the fields of matrix.dbf; each divides the field of that name of
    // expected.dbf (none: the divisor reads 0).
    std::string zero_record = " ";
    char zero[kRatioWidth];
    format_decimal(0, kRatioWidth, kRatioDecimals, zero);
    for (int n = 1; n <= obsexp.field_count(); ++n) {
      divisor_.push_back(expected.field_number(obsexp.field_name(n)));
      offsets_.push_back(zero_record.size());
      zero_record.append(zero, kRatioWidth);
    }
    for (PipelineRow& slot : slots_) slot.output = zero_record;
    zero_record_ = std::move(zero_record);
  }

  void run() {
    RowPipelineSteps steps;
    steps.read = [this](int slot, int64_t row) { read(slots_[size_t(slot)], row); };
    steps.encode = [this](int slot) { encode(slots_[size_t(slot)]); };
    steps.write = [this](int slot, int64_t) { write(slots_[size_t(slot)]); };
    run_row_pipeline(matrix_.row_count(), kPipelineSlots, steps);
  }

 private:
  void read(PipelineRow& slot, int64_t row) {
    store_.host().progress(kStage, row - 1, matrix_.row_count());
    matrix_.go_to(row);
    expected_.go_to(row);  // past its last row it reads blank, so 0
    cells_.find_nonzero(cells_.cells(matrix_), slot.counts);
    slot.divisors.clear();
    for (const NonzeroCell& c : slot.counts) {
      const size_t j = size_t(c.cell);
      const int field = j < divisor_.size() ? divisor_[j] : 0;
      slot.divisors.push_back(field > 0 ? read_number(expected_, field).as_double() : 0);
    }
  }

  void encode(PipelineRow& slot) const {
    slot.output = zero_record_;
    slot.wide.clear();
    for (size_t i = 0; i < slot.counts.size(); ++i) {
      const size_t j = size_t(slot.counts[i].cell);
      if (j >= offsets_.size()) break;
      const double e = slot.divisors[i];
      const double ratio = e == 0 ? 0 : slot.counts[i].value.as_double() / e;
      if (!format_decimal(ratio, kRatioWidth, kRatioDecimals, slot.output.data() + offsets_[j]))
        slot.wide.push_back(int(j));
    }
  }

  void write(const PipelineRow& slot) {
    obsexp_.append_records(slot.output);
    for (int cell : slot.wide)
      store_.host().raise(
          data_width_error(obsexp_.field_name(field_of_cell(cell)), obsexp_.name(), obsexp_.row_count()));
  }

  Store& store_;
  Table& matrix_;
  Table& expected_;
  Table& obsexp_;
  RowCells cells_;
  std::vector<int> divisor_;    // per field of obsexp.dbf: that of expected.dbf, or 0
  std::vector<size_t> offsets_;  // per field of obsexp.dbf: where it lies in the record
  std::string zero_record_;
  std::array<PipelineRow, kPipelineSlots> slots_;
};

}  // namespace

void build_obsexp_table(Store& store) {
  TableHandle matrix = store.open(catalogue::kMatrix);
  if (!matrix) return;
  write_structure_table(store, *matrix);
  TableHandle obsexp = store.create_from(catalogue::kRatios, catalogue::kStructure);
  TableHandle expected = store.open(catalogue::kExpected);
  if (expected) ObsexpWriter(store, *matrix, *expected, *obsexp).run();
  matrix.close();
  expected.close();
  obsexp.close();
}

}  // namespace hl
