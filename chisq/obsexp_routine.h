// The observed/expected routine: the network part of the analysis again, on the ratios
// of obsexp.dbf instead of the counts of matrix.dbf.
#pragma once

#include "platform/console/console.h"
#include "platform/store/table.h"
#include "similarity/print_output.h"

namespace hl {

/// Builds obsexp.dbf, runs the similarity pass on it (obsexp2.dbf, coocc2.dbf,
/// cosine2.dbf), writes coocc_oe.dat, cos_oe.dat and obsexp.txt and shows the summary
/// screen. After a zero-column stop it ends at once, the stop screen left standing.
void run_obsexp_routine(Store& store, Console& console, PrintOutput& print);

}  // namespace hl
