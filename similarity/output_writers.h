// The files for other analysis programs: a DL network (Ucinet), a Pajek network, SPSS
// variable labels and a comma-delimited export. Every line of the DL, Pajek and label files
// is CR LF followed by the line's text; numbers are written as their trimmed number text.
#pragma once

#include <string_view>
#include <vector>

#include "platform/store/table.h"
#include "platform/stage/print_output.h"
#include "values/number.h"

namespace hl {

/// The co-occurrence table as a DL full matrix with the words' display labels.
void write_dl(Store& store, PrintOutput& print, std::string_view coocc_table,
              std::string_view file);
/// The cosine table as a Pajek network; each vertex factor is ln of the word's sum over the
/// factor rows of `factor_table` (all rows, or all but the last when `skip_last_row`).
void write_pajek(Store& store, PrintOutput& print, std::string_view cosine_table,
                 std::string_view factor_table, bool skip_last_row, std::string_view file);
/// The same with the sums over the factor rows already known: `field_sums` holds the sum
/// of every field of `factor_table`, in field order (as a similarity pass over that table
/// returns them), and the table is opened only for its field names, or not at all when
/// `factor_fields` gives them.
void write_pajek(Store& store, PrintOutput& print, std::string_view cosine_table,
                 std::string_view factor_table, const std::vector<Number>& field_sums,
                 std::string_view file, const std::vector<FieldDef>* factor_fields = nullptr);
/// labels.sps: the variable labels v1, v2, ... with their words; ends with byte 26.
void write_spss_labels(Store& store, std::string_view file);
class DelimitedDraft;

/// Sets every cell of `data_table` below `floor` to 0 (in the table itself), then writes
/// its rows comma-separated to `file`; ends with byte 26. A `draft` made from the same
/// table, unchanged since, gives the lines when it is ready for them.
void export_delimited(Store& store, std::string_view data_table, double floor,
                      std::string_view file, DelimitedDraft* draft = nullptr);

}  // namespace hl
