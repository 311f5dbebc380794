// The similarity pass in its steps: result tables, copy with the norm row, column sums
// and ratios, bounds, co-occurrences, cosines, means. The data table is read once: each
// row goes to the copy as it is and gives its sums (PairSums) in the same walk, so the
// co-occurrences cost the pairs of words within each title instead of k(k-1) walks over
// the table. The copy's rows are the data table's bytes, so its sums are those of the copy.
#include "similarity/similarity_pass.h"

#include <cstdint>
#include <vector>

#include "platform/base/trace.h"
#include "platform/store/field_io.h"
#include "similarity/cell_row.h"
#include "similarity/pair_sums.h"
#include "similarity/ratio_tracking.h"
#include "similarity/result_tables.h"
#include "similarity/row_cells.h"
#include "similarity/stop_screen.h"
#include "values/field_parse.h"

namespace hl {

namespace {

constexpr int kDecimalsOfThePass = 6;
constexpr int kDataSlot = 1;
constexpr int kCopySlot = 2;
constexpr int kCooccSlot = 3;
constexpr int kCosineSlot = 4;

constexpr std::string_view kRowWalkStage = "Summing word pairs in titles";
constexpr std::string_view kCooccStage = "Writing co-occurrences";
constexpr std::string_view kCosineStage = "Writing cosines";

const Number kZero = Number::of_integer(0);
const Number kOne = Number::of_integer(1);

bool is_zero(const Number& n) { return compare(n, kZero) == 0; }

template <typename Value>
class Pass {
 public:
  Pass(Store& store, Console& console, const SimilarityTables& tables, Table& data,
       Table& copy, const RowCells& cells, DataRowWatcher* watcher)
      : store_(store), console_(console), tables_(tables), data_(data), copy_(copy),
        cells_(cells), watcher_(watcher), k_(cells.field_count()), sums_(k_) {}

  PassResult run() {
    copy_and_sum_rows();
    if (!column_ratios()) return stop();
    PassResult result;
    const Number n = Number::of_integer(n_);
    result.upper_bound = divide(multiply(track_.H1, track_.H2), n);
    result.lower_bound = divide(multiply(track_.H4, track_.H5), n);
    read_norm_values();
    store_cooccurrences();
    cosines(result);
    for (int j = 0; j < k_; ++j) result.column_sums.push_back(sums_.sum(j));
    store_.close_all();
    return result;
  }

 private:
  // Every row of the data table, in record order with its deletion mark, to the copy and
  // into the sums; then the norm row, blank, after them.
  void copy_and_sum_rows() {
    Host& host = store_.host();
    const int64_t rows = data_.row_count();
    std::vector<NonzeroCell> found;
    for (data_.go_to(1); !data_.eof(); data_.skip()) {
      host.progress(kRowWalkStage, data_.recno() - 1, rows);
      copy_.append_records(data_.record());
      const std::string_view cells = cells_.cells(data_);
      cells_.find_other_than_zero_text(cells, found);
      sums_.add_row(found);
      if (watcher_ != nullptr) watcher_->row(cells_, cells, found);
    }
    store_.close(kDataSlot);
    n_ = copy_.row_count();
    copy_.append_blank();
  }

  // Column ratios in field order, the tracking of the largest and smallest, and the norm
  // row. False at the first column whose sum of squares is 0.
  bool column_ratios() {
    for (int j = 1; j <= k_; ++j) {
      const Number s = sums_.sum(j - 1);  // the norm row's cell is still blank: 0
      const Number q = sums_.sum_of_squares(j - 1);
      if (is_zero(q)) {
        stopped_at_ = j;
        return false;
      }
      track_.add(j, divide(s, square_root(q)));
      copy_.go_to(n_ + 1);
      store_number(copy_, j, q);
    }
    return true;
  }

  PassResult stop() {
    const std::string field = copy_.field_name(stopped_at_);
    store_.close_all();
    show_zero_column_stop(console_, field, tables_.clear_after_stop);
    store_.close_all();
    PassResult result;
    result.stopped = true;
    return result;
  }

  // The norm row as stored, in the copy's format (asterisks read 0).
  void read_norm_values() {
    copy_.go_to(n_ + 1);
    norms_.clear();
    for (int j = 1; j <= k_; ++j) norms_.push_back(read_number(copy_, j));
  }

  int result_columns(const Table& table) const {
    return table.field_count() < k_ ? table.field_count() : k_;
  }

  // Row c1 holds the co-occurrence with every other word; the diagonal stays blank. Most
  // pairs never meet: a row starts as the text of 0 throughout and only the others are
  // formatted.
  void store_cooccurrences() {
    Table* table = store_.open(kCooccSlot, tables_.coocc);
    if (table == nullptr) return;  // given up on the error screen
    Table& coocc = *table;
    CellRow row(coocc);
    const int k = result_columns(coocc);
    std::vector<char> fits;
    for (int c1 = 0; c1 < k; ++c1) {
      console_.poll_cancel();
      store_.host().progress(kCooccStage, c1, k);
      coocc.go_to(c1 + 1);
      row.set_zero(k, fits);
      for (int c2 = 0; c2 < k; ++c2) {
        const Value v = c2 == c1 ? 0 : sums_.product(c1, c2);
        if (v == 0) continue;
        const bool fit = row.set(c2, PairSums<Value>::number_of(v));
        fits[static_cast<size_t>(c2)] = fit;
        if (!fit) {
          too_wide_.resize(static_cast<size_t>(k_) * static_cast<size_t>(k_));
          too_wide_[pair_index(c1, c2)] = true;
        }
      }
      row.blank(c1);
      fits[static_cast<size_t>(c1)] = 1;
      put_cells(coocc, row, fits);
    }
    store_.close(kCooccSlot);
  }

  size_t pair_index(int c1, int c2) const {
    return static_cast<size_t>(c1) * static_cast<size_t>(k_) + static_cast<size_t>(c2);
  }

  // The co-occurrence of (c1, c2), c1 != c2, as its cell stores it: asterisks read 0.
  Number stored_cooccurrence(CellRow& scratch, int c1, int c2, Value v) const {
    if (!too_wide_.empty() && too_wide_[pair_index(c1, c2)]) return kZero;
    if constexpr (std::is_same_v<Value, int64_t>) {
      if (scratch.decimals(c2) == 0) return Number::of_integer(v);
    }
    scratch.set(c2, PairSums<Value>::number_of(v));
    return parse_number(scratch.cell(c2), scratch.width(c2), scratch.decimals(c2));
  }

  // A pair without a co-occurrence (and the diagonal, whose blank cell reads 0) has the
  // cosine 0, which adds nothing to the sums: its cell keeps the row's text of 0.
  void cosines(PassResult& result) {
    Table* coocc = store_.open(kCooccSlot, tables_.coocc);
    Table* table = store_.open(kCosineSlot, tables_.cosine);
    if (coocc == nullptr || table == nullptr) return;  // given up on the error screen
    CellRow coocc_cells(*coocc);
    const int coocc_k = result_columns(*coocc);
    store_.close(kCooccSlot);
    Table& cosine = *table;
    CellRow row(cosine);
    const int k = result_columns(cosine);
    std::vector<char> fits;
    Number VMEAN = kZero, VMEAN2 = kZero, VMEANCOUNT = kZero;
    for (int c1 = 0; c1 < k; ++c1) {
      console_.poll_cancel();
      store_.host().progress(kCosineStage, c1, k);
      cosine.go_to(c1 + 1);
      row.set_zero(k, fits);
      const Number& VM1 = norms_[static_cast<size_t>(c1)];
      const bool row_counts = c1 < coocc_k && compare(VM1, kZero) > 0;
      for (int c2 = 0; row_counts && c2 < coocc_k && c2 < k; ++c2) {
        if (c2 == c1) continue;
        const Value v = sums_.product(c1, c2);
        if (v == 0) continue;
        const Number& VM2 = norms_[static_cast<size_t>(c2)];
        const Number H2A = stored_cooccurrence(coocc_cells, c1, c2, v);
        if (is_zero(H2A) || compare(VM2, kZero) <= 0) continue;
        const Number H3 = divide(H2A, square_root(multiply(VM1, VM2)));
        VMEAN = add(VMEAN, H3);
        if (compare(H3, kZero) > 0) {
          VMEAN2 = add(VMEAN2, H3);
          VMEANCOUNT = add(VMEANCOUNT, kOne);
        }
        fits[static_cast<size_t>(c2)] = row.set(c2, H3);
      }
      put_cells(cosine, row, fits);
    }
    store_.close(kCosineSlot);
    const Number pairs = multiply(Number::of_integer(k_), Number::of_integer(k_ - 1));
    result.mean_cosine = divide(VMEAN, pairs);
    result.mean_positive_cosine = divide(VMEAN2, VMEANCOUNT);
  }

  Store& store_;
  Console& console_;
  const SimilarityTables& tables_;
  Table& data_;
  Table& copy_;
  const RowCells& cells_;
  DataRowWatcher* watcher_;
  int64_t n_ = 0;
  const int k_;
  PairSums<Value> sums_;
  RatioTracking track_;
  std::vector<Number> norms_;
  std::vector<bool> too_wide_;  ///< per pair: its co-occurrence cell holds asterisks (none: empty)
  int stopped_at_ = 0;
};

}  // namespace

PassResult run_similarity_pass(Store& store, Console& console, const SimilarityTables& tables,
                               DataRowWatcher* rows) {
  HL_ROUTINE("SIMILAR");
  create_result_tables(store, tables);
  set_decimals_setting(kDecimalsOfThePass);

  // A data table given up on the error screen ends the pass as a stop.
  PassResult given_up;
  given_up.stopped = true;
  Table* data = store.open(kDataSlot, tables.data_table);
  if (data == nullptr) return given_up;
  // Without word variables the pass still writes its copy (the rows and the norm row, no
  // field), which the observed/expected routine takes its fields from.
  std::vector<FieldDef> fields;
  for (int f = 1; f <= data->field_count(); ++f) fields.push_back(data->field(f));
  Table& copy = store.create(kCopySlot, tables.copy, fields);
  const RowCells cells(*data);
  if (cells.all_integer()) {
    return Pass<int64_t>(store, console, tables, *data, copy, cells, rows).run();
  }
  return Pass<double>(store, console, tables, *data, copy, cells, rows).run();
}

SimilarityTables similarity_stage_tables() {
  SimilarityTables t;
  t.data_table = "matrix.dbf";
  t.structure_source = "matrix.dbf";
  t.copy = "matrix2.dbf";
  t.coocc = "coocc.dbf";
  t.coocc_width = 6;
  t.coocc_decimals = 0;
  t.cosine = "cosine.dbf";
  t.clear_after_stop = true;
  return t;
}

SimilarityTables observed_expected_tables() {
  SimilarityTables t;
  t.data_table = "obsexp.dbf";
  t.structure_source = "matrix2.dbf";
  t.copy = "obsexp2.dbf";
  t.coocc = "coocc2.dbf";
  t.coocc_width = 13;
  t.coocc_decimals = 3;
  t.cosine = "cosine2.dbf";
  t.clear_after_stop = false;
  return t;
}

}  // namespace hl
