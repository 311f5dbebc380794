// The one count of a run: every title read by the run's rules, normalised and searched for
// every word once, into the sparse occurrence list, with the words' labels as the titles
// write them. The titles are counted in batches on all cores and added to the list in
// title order, so the list is the same on one core as on all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/catalogue.h"
#include "platform/store/occurrence_list.h"
#include "platform/store/table.h"
#include "prep/title_reader.h"

namespace hl {

struct CountOptions {
  int threads = 0;  ///< counting threads; 0: one per core
  size_t memory_bound = OccurrenceList::kDefaultMemoryBound;
  bool labels = true;  ///< gather the written forms of the words for their labels
  TitleReader::Source source = TitleReader::Source::kText;
  InputReader::OnOpenError on_open_error = InputReader::OnOpenError::kMayGiveUp;
  /// The bytes of a line that are counted: the title width, or more in a run that keeps
  /// no title table.
  size_t line_bytes = catalogue::kTitleWidth;
  /// The titles the file holds, where known beforehand: the progress counts titles then,
  /// else bytes.
  int64_t titles = 0;
};

/// Counts `words` (WORD as words.dbf stores it, trailing spaces removed) in the titles of
/// `file` in the store's directory. Shows the progress and looks for the cancel key.
/// Throws std::length_error when the words are too many for the pattern search.
OccurrenceList count_titles(Store& store, const std::vector<std::string>& words,
                            const std::filesystem::path& file, const CountOptions& options = {});

/// The words of words.dbf (WORD, trailing spaces removed), in row order.
std::vector<std::string> stored_words(Store& store);

}  // namespace hl
