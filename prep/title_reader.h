// The titles of a run, read line by line by the run's own rules: the one reader of
// text.txt for every command.
//
// The rules are those of the copy t.txt and its import into hl.dbf: in a file that holds
// an LF, every LF ends a line and a CR CR pair counts as one CR; a file without any LF
// ends its lines at CR alone; a line ends at CR LF and an LF alone inside it is a byte of
// the line; trailing spaces of the whole file go; a last line without a line end keeps
// its bytes, but a final end-of-file byte (26) near its end is dropped; a line keeps its
// first kTitleWidth bytes, with tabs as spaces. A line is kept (a row of hl.dbf) unless it
// is blank or begins with a control character.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/catalogue.h"
#include "platform/store/table.h"
#include "prep/input_reader.h"

namespace hl {

/// One line as the run reads it.
struct TitleLine {
  int64_t number = 0;     ///< 1-based, every line counted, blank ones too
  std::string_view text;  ///< at most the reader's width of bytes, tabs as spaces, no padding
  bool kept = false;      ///< a title: not blank, not beginning with a control character
};

class TitleReader {
 public:
  /// How the file's line ends are taken.
  enum class Source {
    kText,  ///< text.txt as the user gave it: its line ends made plain as the copy makes them
    kCopy,  ///< t.txt, the run's copy, whose lines already end in CR LF
  };

  /// Opens `file` in the store's directory through its file access; errors go to its host
  /// as InputReader raises them.
  /// `width`: the bytes of a line that are kept, the title width unless a run keeping no
  /// title table counts longer lines.
  TitleReader(Store& store, const std::filesystem::path& file, Source source,
              InputReader::OnOpenError on_open_error = InputReader::OnOpenError::kMayGiveUp,
              std::size_t width = catalogue::kTitleWidth);
  ~TitleReader();
  TitleReader(const TitleReader&) = delete;
  TitleReader& operator=(const TitleReader&) = delete;

  /// False when the open was given up (the file then reads as empty).
  bool is_open() const;
  /// The next line; false at the end of the file. `line.text` stays valid until the next
  /// call.
  bool next(TitleLine& line);

  /// The bytes read so far and the file's size (0 when unknown), for progress.
  int64_t bytes_read() const;
  int64_t size() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hl
