/*
 * Makes one export line by visiting just the cells that differ from the text of 0 and filling the
 * gaps between them from a prepared line, so those cells must come in ascending field order.
 */
#include "similarity/delimited_lines.h"

#include "values/text.h"

namespace hl {

namespace {

std::vector<std::string> zero_line_texts(const RowCells& layout) {
  std::vector<std::string> texts;
  for (int f = 0; f < layout.field_count(); ++f) {
    texts.emplace_back(left_trim(layout.cell(layout.zero_texts(), f)));
  }
  return texts;
}

}  // namespace

// Only a reference to the layout is kept, so it must outlive this object.
DelimitedLines::DelimitedLines(const RowCells& layout, double floor)
    : layout_(layout), zero_line_(zero_line_texts(layout), ','),
      floor_(Number::of_decimal(floor, 0)) {}

void DelimitedLines::line(std::string_view cells,
                          const std::vector<NonzeroCell>& other_than_zero_text,
                          std::string& line, std::vector<int>& floored) const {
  line.clear();
  floored.clear();
  int f = 0;
  for (const NonzeroCell& c : other_than_zero_text) {
    zero_line_.append(f, c.cell, line);
    // Strictly below: a value equal to the floor stays. With floor 0.2, cells 0.00, 0.10 and 0.20
    // give 0.00,0.00,0.20 and floored holds 1.
    if (compare(c.value, floor_) < 0) {
      floored.push_back(c.cell);
      line += left_trim(zero_text(c.cell));
    } else {
      // Kept as it stands: asterisks as they are (they read 0), a blank as the text of 0.
      const std::string_view text = left_trim(layout_.cell(cells, c.cell));
      line += text.empty() ? left_trim(zero_text(c.cell)) : text;
    }
    line += ',';
    f = c.cell + 1;
  }
  zero_line_.append(f, layout_.field_count(), line);
  if (!line.empty()) line.pop_back();  // the comma after the last field
  line += "\r\n";
}

}  // namespace hl
