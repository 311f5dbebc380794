// The similarity pass in its steps: result tables, copy with the norm row, column sums
// and ratios, bounds, co-occurrences, cosines, means. The data table is read once: each
// row goes to the copy as it is and gives its sums (PairSums) in the same walk, so the
// co-occurrences cost the pairs of words within each title instead of k(k-1) walks over
// the table. The copy's rows are the data table's bytes, so its sums are those of the copy.
#include "similarity/similarity_pass.h"

#include <cstdint>
#include <vector>

#include "platform/base/trace.h"
#include "platform/store/catalogue.h"
#include "platform/base/run_error.h"
#include "platform/store/field_io.h"
#include "similarity/cell_row.h"
#include "similarity/pair_sums.h"
#include "similarity/ratio_tracking.h"
#include "similarity/result_tables.h"
#include "similarity/row_cells.h"
#include "similarity/stop_screen.h"
#include "values/field_parse.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr int kDecimalsOfThePass = 6;

constexpr std::string_view kRowWalkStage = "Summing word pairs in titles";
constexpr std::string_view kCooccStage = "Writing co-occurrences";
constexpr std::string_view kCosineStage = "Writing cosines";

const Number kZero = Number::of_integer(0);
const Number kOne = Number::of_integer(1);

bool is_zero(const Number& n) { return compare(n, kZero) == 0; }

template <typename Value>
class Pass {
 public:
  Pass(Store& store, Console& console, const SimilarityTables& tables, TableHandle data,
       TableHandle copy, const RowCells& cells, DataRowWatcher* watcher)
      : store_(store), console_(console), tables_(tables), data_(std::move(data)),
        copy_(std::move(copy)),
        cells_(&cells), watcher_(watcher), k_(cells.field_count()), sums_(k_) {}
  /// The pass over rows made on the fly, without a data table or its copy: `fields` are
  /// the data table's fields as they would be. `factor_sums`, when given, gets each
  /// field's sum over the rows as the Pajek writer sums a factor table.
  Pass(Store& store, Console& console, const SimilarityTables& tables, DataRows& rows,
       std::vector<FieldDef> fields, std::vector<Number>* factor_sums)
      : store_(store), console_(console), tables_(tables), rows_(&rows),
        fields_(std::move(fields)), factor_sums_(factor_sums), k_(static_cast<int>(fields_.size())),
        sums_(k_) {}

  PassResult run() {
    if (rows_ != nullptr) {
      sum_made_rows();
    } else {
      copy_and_sum_rows();
    }
    if (!column_ratios()) return stop();
    PassResult result;
    const Number n = Number::of_integer(n_);
    result.upper_bound = divide(multiply(track_.high1, track_.high2), n);
    result.lower_bound = divide(multiply(track_.low1, track_.low2), n);
    read_norm_values();
    store_cooccurrences();
    cosines(result);
    for (int j = 0; j < k_; ++j) result.column_sums.push_back(sums_.sum(j));
    copy_.close();
    return result;
  }

 private:
  // Every row of the data table, in record order with its deletion mark, to the copy and
  // into the sums; then the norm row, blank, after them.
  void copy_and_sum_rows() {
    Host& host = store_.host();
    const int64_t rows = data_->row_count();
    std::vector<NonzeroCell> found;
    for (data_->go_to(1); !data_->eof(); data_->skip()) {
      host.progress(kRowWalkStage, data_->recno() - 1, rows);
      copy_->append_records(data_->record());
      const std::string_view cells = cells_->cells(*data_);
      cells_->find_other_than_zero_text(cells, found);
      sums_.add_row(found);
      if (watcher_ != nullptr) watcher_->row(*cells_, cells, found);
    }
    data_.close();
    n_ = copy_->row_count();
    copy_->append_blank();
  }

  // The rows made on the fly, in order, into the sums, as the data table's rows would give
  // them.
  void sum_made_rows() {
    Host& host = store_.host();
    const int64_t rows = rows_->count();
    std::vector<NonzeroCell> found;
    if (factor_sums_ != nullptr) factor_sums_->assign(static_cast<size_t>(k_), kZero);
    for (int64_t row = 0; rows_->next(found); ++row) {
      if (row % 4096 == 0) host.progress(kRowWalkStage, row, rows);
      sums_.add_row(found);
      if (factor_sums_ == nullptr) continue;
      for (const NonzeroCell& c : found) {
        if (c.cell >= k_ || compare(c.value, kZero) == 0) continue;
        Number& sum = (*factor_sums_)[static_cast<size_t>(c.cell)];
        sum = add(sum, c.value);
      }
    }
    n_ = rows;
    norms_.assign(static_cast<size_t>(k_), kZero);
  }

  // The norm row's cell of `field` holding `q`, and what it reads as; the data width error
  // when it does not fit, as storing it into the copy gives.
  void put_norm(int field, const Number& q) {
    if (rows_ == nullptr) {
      copy_->go_to(n_ + 1);
      store_number(*copy_, field, q);
      return;
    }
    const FieldDef& def = fields_[static_cast<size_t>(field - 1)];
    std::string text(static_cast<size_t>(def.width), ' ');
    if (!format_number(q, def.width, def.decimals, text.data()))
      store_.host().raise(data_width_error(def.name, std::string(tables_.copy), n_ + 1));
    norms_[static_cast<size_t>(field - 1)] = parse_number(text, def.width, def.decimals);
  }

  std::string field_name(int field) const {
    if (rows_ != nullptr) return fields_[static_cast<size_t>(field - 1)].name;
    return copy_->field_name(field);
  }

  // Column ratios in field order, the tracking of the largest and smallest, and the norm
  // row. False at the first column whose sum of squares is 0.
  bool column_ratios() {
    for (int cell = 0; cell < k_; ++cell) {
      const int field = field_of_cell(cell);
      const Number s = sums_.sum(cell);  // the norm row's cell is still blank: 0
      const Number q = sums_.sum_of_squares(cell);
      if (is_zero(q)) {
        stopped_at_ = field;
        return false;
      }
      track_.add(field, divide(s, square_root(q)));
      put_norm(field, q);
    }
    return true;
  }

  PassResult stop() {
    const std::string field = field_name(stopped_at_);
    copy_.close();
    show_zero_column_stop(console_, field, tables_.clear_after_stop);
    PassResult result;
    result.stopped = true;
    return result;
  }

  // The norm row as stored, in the copy's format (asterisks read 0).
  void read_norm_values() {
    if (rows_ != nullptr) return;  // put_norm read them
    copy_->go_to(n_ + 1);
    norms_.clear();
    for (int cell = 0; cell < k_; ++cell) norms_.push_back(read_number(*copy_, field_of_cell(cell)));
  }

  int result_columns(const Table& table) const {
    return table.field_count() < k_ ? table.field_count() : k_;
  }

  // Row c1 holds the co-occurrence with every other word; the diagonal stays blank. Most
  // pairs never meet: a row starts as the text of 0 throughout and only the others are
  // formatted.
  void store_cooccurrences() {
    TableHandle table = store_.open(tables_.coocc);
    if (!table) return;  // given up on the error screen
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
    table.close();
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
    TableHandle coocc = store_.open(tables_.coocc);
    TableHandle table = store_.open(tables_.cosine);
    if (!coocc || !table) return;  // given up on the error screen
    CellRow coocc_cells(*coocc);
    const int coocc_k = result_columns(*coocc);
    coocc.close();
    Table& cosine = *table;
    CellRow row(cosine);
    const int k = result_columns(cosine);
    std::vector<char> fits;
    // The sums of the mean cosines (VMEAN, VMEAN2 and VMEANCOUNT of old).
    Number cosine_sum = kZero, positive_cosine_sum = kZero, positive_cosines = kZero;
    for (int c1 = 0; c1 < k; ++c1) {
      console_.poll_cancel();
      store_.host().progress(kCosineStage, c1, k);
      cosine.go_to(c1 + 1);
      row.set_zero(k, fits);
      const Number& norm1 = norms_[static_cast<size_t>(c1)];  // VM1
      const bool row_counts = c1 < coocc_k && compare(norm1, kZero) > 0;
      for (int c2 = 0; row_counts && c2 < coocc_k && c2 < k; ++c2) {
        if (c2 == c1) continue;
        const Value v = sums_.product(c1, c2);
        if (v == 0) continue;
        const Number& norm2 = norms_[static_cast<size_t>(c2)];                  // VM2
        const Number cooccurrence = stored_cooccurrence(coocc_cells, c1, c2, v);  // H2A
        if (is_zero(cooccurrence) || compare(norm2, kZero) <= 0) continue;
        // H3
        const Number cosine_value = divide(cooccurrence, square_root(multiply(norm1, norm2)));
        cosine_sum = add(cosine_sum, cosine_value);
        if (compare(cosine_value, kZero) > 0) {
          positive_cosine_sum = add(positive_cosine_sum, cosine_value);
          positive_cosines = add(positive_cosines, kOne);
        }
        fits[static_cast<size_t>(c2)] = row.set(c2, cosine_value);
      }
      put_cells(cosine, row, fits);
    }
    table.close();
    const Number pairs = multiply(Number::of_integer(k_), Number::of_integer(k_ - 1));
    result.mean_cosine = divide(cosine_sum, pairs);
    result.mean_positive_cosine = divide(positive_cosine_sum, positive_cosines);
  }

  Store& store_;
  Console& console_;
  const SimilarityTables& tables_;
  TableHandle data_;  ///< closed once its rows are copied
  TableHandle copy_;
  const RowCells* cells_ = nullptr;
  DataRowWatcher* watcher_ = nullptr;
  DataRows* rows_ = nullptr;       ///< the rows, when there is no data table
  std::vector<FieldDef> fields_;   ///< the data table's fields, with rows_
  std::vector<Number>* factor_sums_ = nullptr;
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
  TableHandle data = store.open(tables.data_table);
  if (!data) return given_up;
  // Without word variables the pass still writes its copy (the rows and the norm row, no
  // field), which the observed/expected routine takes its fields from.
  std::vector<FieldDef> fields;
  for (int f = 1; f <= data->field_count(); ++f) fields.push_back(data->field(f));
  TableHandle copy = store.create(tables.copy, fields);
  const RowCells cells(*data);
  if (cells.all_integer()) {
    return Pass<int64_t>(store, console, tables, std::move(data), std::move(copy), cells, rows)
        .run();
  }
  return Pass<double>(store, console, tables, std::move(data), std::move(copy), cells, rows).run();
}

PassResult run_similarity_pass(Store& store, Console& console, const SimilarityTables& tables,
                               DataRows& rows, const std::vector<FieldDef>& fields,
                               std::vector<Number>* factor_sums) {
  HL_ROUTINE("SIMILAR");
  create_result_tables(store, tables, &fields);
  set_decimals_setting(kDecimalsOfThePass);
  bool whole = true;
  for (const FieldDef& f : fields) whole &= f.decimals == 0;
  if (whole) return Pass<int64_t>(store, console, tables, rows, fields, factor_sums).run();
  return Pass<double>(store, console, tables, rows, fields, factor_sums).run();
}

CountRows::CountRows(const OccurrenceList& counts)
    : counts_(counts), reader_(counts.read()), words_(counts.words()) {}

int64_t CountRows::count() const { return counts_.titles(); }

bool CountRows::next(std::vector<NonzeroCell>& cells) {
  cells.clear();
  ListedTitle title;
  if (!reader_.next(title)) return false;
  for (const Occurrence& o : title.words)
    if (o.word < words_) cells.push_back(NonzeroCell{o.word, Number::of_integer(o.count)});
  return true;
}

SimilarityTables pass_tables(const catalogue::PassRun& run) {
  SimilarityTables t;
  t.data_table = run.data_table;
  t.structure_source = run.structure_source;
  t.copy = run.copy;
  t.coocc = run.cooccurrences;
  t.coocc_width = run.cooccurrence_cell.width;
  t.coocc_decimals = run.cooccurrence_cell.decimals;
  t.cosine = run.cosines;
  t.clear_after_stop = run.clear_after_stop;
  return t;
}

}  // namespace hl
