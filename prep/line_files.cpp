#include "prep/line_files.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/store/output_file.h"
#include "prep/input_reader.h"
#include "prep/line_rules.h"

namespace hl {

namespace {

/// The copy of a file without any LF, whose lines end in CR alone: every CR of `copy`
/// becomes CR LF, read and written a block at a time.
void end_copy_lines_at_cr(Store& store, const std::string& copy) {
  InputReader in(store.env(), store.host(), store.dir() / copy, copy,
                 InputReader::OnOpenError::kRetryOrQuit);
  OutputFile out(store, copy);
  std::string lines;
  for (std::string_view block = in.next_block(); !block.empty(); block = in.next_block()) {
    end_lines_at_cr(block, lines);
    out.write(lines);
  }
  out.commit();
}

/// Appends one row holding `line` (at most the record length) split over the fields.
void append_line(Table& table, std::string_view line) {
  table.append_blank();
  std::size_t offset = 0;
  for (int f = 1; f <= table.field_count(); ++f) {
    std::size_t width = static_cast<std::size_t>(table.field(f).width);
    table.put(f, line.substr(std::min(offset, line.size()), width));  // put pads with spaces
    offset += width;
  }
}

}  // namespace

void normalise_line_ends(Store& store, const std::filesystem::path& input, std::string copy) {
  InputReader in(store.env(), store.host(), store.dir() / input, input.string(),
                 InputReader::OnOpenError::kRetryOrQuit);
  // Written beside the name and put in place whole, so that also a copy onto its own
  // input reads the input to its end.
  OutputFile out(store, copy);
  NormalisedInput normalised(in);
  for (std::string_view piece = normalised.next(); !piece.empty(); piece = normalised.next()) {
    out.write(piece);
  }
  out.commit();
  // Only when the whole input held no LF is it known to end its lines in CR alone; the
  // copy, already in place, is then read once more. A CR in a file with LFs stays a byte.
  if (!normalised.saw_lf() && normalised.saw_cr()) end_copy_lines_at_cr(store, copy);
}

void import_lines(Table& table, const std::filesystem::path& copy) {
  Store& store = table.store();
  InputReader in(store.env(), table.host(), store.dir() / copy, copy.filename().string(),
                 InputReader::OnOpenError::kMayGiveUp);
  if (!in.is_open()) return;

  std::size_t record_length = 0;
  for (int f = 1; f <= table.field_count(); ++f) {
    record_length += static_cast<std::size_t>(table.field(f).width);
  }
  const int64_t copy_size = in.size();
  const std::string stage = "Importing " + copy.filename().string() + ", bytes";
  int64_t bytes_read = 0;
  CopyLines lines(record_length);
  std::string_view line;
  for (std::string_view block = in.next_block(); !block.empty(); block = in.next_block()) {
    table.host().progress(stage, bytes_read, copy_size);
    bytes_read += static_cast<int64_t>(block.size());
    while (lines.next(block, line)) append_line(table, line);
  }
  if (lines.finish(line)) append_line(table, line);
}

}  // namespace hl
