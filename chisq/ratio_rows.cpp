/*
 * Makes the ratio rows straight from the titles' word counts, in two passes over the same list.
 * The constructor runs the first pass for the column sums, the grand total and the number of rows.
 * next() runs the second through its own reader and needs those figures complete, since an
 * expected value draws on all three margins. Both passes skip titles whose margin is 0, so count()
 * matches the rows that next() yields.
 */
#include "chisq/ratio_rows.h"

#include <string>
#include <utility>

#include "chisq/contingency_rows.h"
#include "platform/base/run_error.h"
#include "platform/store/catalogue.h"
#include "values/field_parse.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr int kRatioWidth = catalogue::kRatioCell.width;
constexpr int kRatioDecimals = catalogue::kRatioCell.decimals;
constexpr int kExpectedWidth = catalogue::kContingencyCell.width;
constexpr int kExpectedDecimals = catalogue::kContingencyCell.decimals;

// Words numbered `words` or above are dropped, so a cell can index the columns and the fields
// without a further check.
void cells_of(const ListedTitle& title, size_t words, std::vector<NonzeroCell>& out) {
  out.clear();
  for (const Occurrence& o : title.words)
    if (o.word < words) out.push_back(NonzeroCell{o.word, Number::of_integer(o.count)});
}

}  // namespace

std::vector<FieldDef> RatioRows::ratio_fields(const std::vector<FieldDef>& fields) {
  std::vector<FieldDef> ratios = fields;
  for (FieldDef& f : ratios) {
    f.width = kRatioWidth;
    f.decimals = kRatioDecimals;
  }
  return ratios;
}

// The initialisers read counts_ and fields_ after the parameters were moved from, so both must
// stay declared before columns_ and reader_.
RatioRows::RatioRows(Store& store, std::shared_ptr<const OccurrenceList> counts, std::vector<FieldDef> fields)
    : store_(store), counts_(std::move(counts)), fields_(std::move(fields)),
      columns_(std::min(fields_.size(), static_cast<size_t>(counts_->words()))),
      reader_(counts_->read()) {
  // The figures of the chi-square tables' first pass: column sums and the grand total.
  OccurrenceList::Reader reader = counts_->read();
  for (ListedTitle t; reader.next(t);) {
    cells_of(t, columns_.size(), found_);
    for (const NonzeroCell& c : found_) columns_[size_t(c.cell)].column_sum += c.value.as_double();
    const double margin = ContingencyRows::margin_of(found_);
    grand_total_ += margin;
    if (margin != 0) ++rows_;
  }
}

bool RatioRows::next(std::vector<NonzeroCell>& cells) {
  cells.clear();
  for (ListedTitle t; reader_.next(t);) {
    cells_of(t, columns_.size(), found_);
    const double margin = ContingencyRows::margin_of(found_);
    if (margin == 0) continue;  // no row: the empty-row removal takes it
    // Counts only the rows that are kept, so a width error names the row's place in the ratio
    // table, not the title's place in the list.
    ++row_;
    for (const NonzeroCell& c : found_) {
      const size_t j = size_t(c.cell);
      char text[kExpectedWidth];
      double divisor = 0;  // expected.dbf's cell as it reads
      format_decimal_stored(expected_value(margin, columns_[j].column_sum, grand_total_),
                            kExpectedWidth, kExpectedDecimals, text, divisor);
      // An expected value too small for its decimals reads back as 0; the ratio is then 0, not
      // infinite.
      const double ratio = divisor == 0 ? 0 : c.value.as_double() / divisor;
      char ratio_text[kRatioWidth];
      if (!format_decimal(ratio, kRatioWidth, kRatioDecimals, ratio_text))
        store_.host().raise(data_width_error(fields_[j].name, std::string(catalogue::kRatios), row_));
      // The value is read back from its text to carry only the stored decimals: 2 / 1.5 gives
      // 1.333.
      cells.push_back(NonzeroCell{c.cell, parse_number(std::string_view(ratio_text, kRatioWidth),
                                                       kRatioWidth, kRatioDecimals)});
    }
    return true;
  }
  return false;
}

}  // namespace hl
