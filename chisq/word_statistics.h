// The word statistics and the removal of titles without words: words.dbf is rebuilt with
// WORDFRQ, CHI_SQ, OBS_EXP, OBSEXP and TFIDF; the ratio table obsexp.dbf is deleted; the
// rows whose ROWMARGIN is 0 leave matrix.dbf, as expected.dbf was written without them.
#pragma once

#include "chisq/contingency_tables.h"
#include "platform/store/table.h"

namespace hl {

/// Rebuilds words.dbf (through words2.dbf; temp.dbf keeps its seven structure rows) and
/// fills the statistics from `tables.sums`; then deletes obsexp.dbf and removes the rows
/// whose ROWMARGIN is 0 from matrix.dbf.
/// Without `remove_empty`, matrix.dbf keeps those rows: for a run that reads it no more.
void store_word_statistics(Store& store, const ContingencyResult& tables,
                           bool remove_empty = true);

}  // namespace hl
