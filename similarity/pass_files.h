// The steps after a similarity pass, the same for both runs: the scratch structure tables
// removed, the network, label and delimited files written, then the summary screen.
#pragma once

#include "platform/console/console.h"
#include "platform/store/catalogue.h"
#include "platform/store/table.h"
#include "similarity/delimited_draft.h"
#include "platform/stage/print_output.h"
#include "similarity/similarity_pass.h"

namespace hl {

/// The files of `run` after its pass gave `result` (not a stop). `draft`, when given, holds
/// the delimited lines made while the pass read the data table. Without `export_text` the
/// data table's export (matrix.txt) is not written; `fields`, when given, are the data
/// table's fields, which is then not opened; `factor_sums`, when given, the sums of the
/// Pajek vertex factors, which are then not read from the factor table.
void write_pass_files(Store& store, Console& console, PrintOutput& print,
                      const catalogue::PassRun& run, const PassResult& result,
                      DelimitedDraft* draft = nullptr, bool export_text = true,
                      const std::vector<FieldDef>* fields = nullptr,
                      const std::vector<Number>* factor_sums = nullptr);

}  // namespace hl
