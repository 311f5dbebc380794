// The sparse occurrence list: for every title of a run, in title order, the words it holds
// and how often. It is the one count of the titles from which every word-level result is
// made, and what the commands after a run read instead of a table with a row per title.
//
// The titles are kept in blocks, each a run of titles packed as variable-length integers
// (about 8 bytes a title of two or three words). Up to a memory bound the blocks stay in
// memory; beyond it they go, in order, to a scratch file in the run's directory that is
// read back block by block and removed with the list. So memory stays the same however
// many titles there are.
//
// On file the list is a Matrix Market coordinate file (matrix.mtx): rows the lines of
// text.txt, columns the words of words.dbf, read by scipy.io.mmread, R's Matrix::readMM
// and Julia.
// Threads: used by its Store's thread only (see table.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/table.h"

namespace hl {

/// One word of a title: its place in words.dbf (0-based) and its count.
struct Occurrence {
  uint16_t word;
  uint16_t count;
  friend bool operator==(const Occurrence&, const Occurrence&) = default;
};

/// One title as the list gives it back.
struct ListedTitle {
  int64_t row = 0;   ///< 0-based, among the titles (the rows of matrix.dbf)
  int64_t line = 0;  ///< 1-based, the line of text.txt it stands on
  std::span<const Occurrence> words;  ///< ascending by word, counts above 0
};

class OccurrenceList {
 public:
  static constexpr size_t kDefaultMemoryBound = size_t{16} << 20;
  /// The most words a list holds (the word limit of a run).
  static constexpr int kMostWords = 1024;

  /// An empty list of `words` words, in the store's directory.
  OccurrenceList(Store& store, int words, size_t memory_bound = kDefaultMemoryBound);
  ~OccurrenceList();
  OccurrenceList(OccurrenceList&&) noexcept;
  OccurrenceList& operator=(OccurrenceList&&) = delete;
  OccurrenceList(const OccurrenceList&) = delete;
  OccurrenceList& operator=(const OccurrenceList&) = delete;

  /// Adds the next title, found on `line` (above the previous title's), with its words in
  /// ascending order. Counts of 0 are left out.
  void add(int64_t line, std::span<const Occurrence> words);
  /// The lines of the titles file, blank ones included (at least the last title's line).
  void set_lines(int64_t lines);

  int words() const { return words_; }
  /// The titles (the rows of matrix.dbf). A list read from its file gives back only the
  /// titles that hold a word, but counts all.
  int64_t titles() const { return kept_ >= 0 ? kept_ : titles_; }
  int64_t lines() const { return lines_; }
  int64_t entries() const { return entries_; }
  /// Per word: the sum of its counts, and the titles holding it.
  const std::vector<int64_t>& column_sums() const { return column_sums_; }
  const std::vector<int64_t>& documents() const { return documents_; }
  /// Whether blocks went to the scratch file.
  bool spilled() const;

  /// The labels of the words as the titles write them (empty where unknown), kept with
  /// the list and written with it.
  std::vector<std::string> labels;

  /// Reads the titles back in order, one block at a time.
  class Reader {
   public:
    /// A reader on the store's thread: a failed read of the scratch file goes to the
    /// store's host, whose Retry reads again. A `quiet` reader may read on any thread: a
    /// failed read ends it, and failed() says so, for the store's thread to read again.
    explicit Reader(const OccurrenceList& list, bool quiet = false);
    ~Reader();
    /// The next title; false after the last. `title.words` stays valid until the next call.
    bool next(ListedTitle& title);
    bool failed() const { return failed_; }

   private:
    bool load_block();
    const OccurrenceList& list_;
    bool quiet_ = false;
    bool failed_ = false;
    size_t block_ = 0;
    std::string loaded_;
    std::string_view bytes_;
    int64_t row_ = 0, line_ = 0;
    std::vector<Occurrence> words_;
  };
  Reader read(bool quiet = false) const { return Reader(*this, quiet); }

  /// Writes the list as a Matrix Market file `name`, naming the word and title files it
  /// came from in its comments, with the labels.
  void write_matrix_market(std::string_view name, std::string_view word_file,
                           std::string_view title_file) const;
  /// Reads a list that write_matrix_market wrote. Nothing, with what is wrong in
  /// `problem`, when the file cannot be read or is not such a list.
  static std::unique_ptr<OccurrenceList> read_matrix_market(Store& store, std::string_view name,
                                                            std::string* problem,
                                                            size_t memory_bound = kDefaultMemoryBound);

 private:
  struct Block;
  void close_block();
  void spill(Block& block);

  Store* store_;
  int words_;
  size_t memory_bound_;
  int64_t titles_ = 0, lines_ = 0, entries_ = 0, last_line_ = 0, kept_ = -1;
  std::vector<int64_t> column_sums_, documents_;
  size_t block_bytes_;  ///< a block closes once it holds this much
  std::vector<Block> blocks_;
  std::string open_;      ///< the block being filled
  int64_t open_first_row_ = 0, open_line_base_ = 0;
  size_t held_bytes_ = 0;  ///< bytes of the blocks kept in memory
  struct Spill;
  std::unique_ptr<Spill> spill_;
};

}  // namespace hl
