// The delimited export of a data table made ahead, while another walk over the table's rows
// (the similarity pass) sees them, so that the export need not read the table again.
//
// The lines go to a scratch file beside the export's name. Nothing is shown meanwhile:
// whatever fails there only makes the export read the table itself. The draft serves only
// when no cell needed the floor (which changes the table) and the table has the rows the
// draft saw; the caller sees to it that the table is not changed in between.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/output_file.h"
#include "platform/store/table.h"
#include "similarity/data_row_watcher.h"
#include "similarity/delimited_lines.h"

namespace hl {

class DelimitedDraft : public DataRowWatcher {
 public:
  /// The draft of the export to `file` in the store's directory with `floor`; its
  /// scratch file is made as an OutputFile of that name would make it.
  DelimitedDraft(Store& store, std::string_view file, double floor);
  ~DelimitedDraft() override;  ///< removes the scratch file
  DelimitedDraft(const DelimitedDraft&) = delete;
  DelimitedDraft& operator=(const DelimitedDraft&) = delete;

  void row(const RowCells& layout, std::string_view cells,
           const std::vector<NonzeroCell>& other_than_zero_text) override;

  /// Writes out what is gathered; true when the draft then holds the lines of a table of
  /// `rows` rows as the export makes them.
  bool ready(int64_t rows);
  /// Gives the lines to `out`, before anything is written to it (after ready()): the
  /// scratch file becomes the file that `out` goes on with.
  void hand_over(OutputFile& out);

 private:
  void give_up();
  void flush();

  StoreEnv& env_;
  std::string file_;
  std::filesystem::path scratch_;
  int fd_ = -1;
  int64_t size_ = 0;
  double floor_;
  std::optional<RowCells> layout_;
  std::unique_ptr<DelimitedLines> lines_;
  std::string buffer_, line_;
  std::vector<int> floored_;
  int64_t rows_ = 0;
  bool given_up_ = false;
};

}  // namespace hl
