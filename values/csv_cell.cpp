/*
 * Appends CSV cells to the caller's string, with the formula guard applied before the quoting, so
 * =a,b comes out as "'=a,b" with the apostrophe inside the quotes.
 */
#include "values/csv_cell.h"

namespace hl {

namespace {

// The characters with which a spreadsheet starts a formula.
bool starts_formula(std::string_view text) {
  // The test for empty text comes first because front() needs at least one character.
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

}  // namespace

void append_csv_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_csv_cell(std::string& out, std::string_view text) {
  if (!starts_formula(text)) {
    append_csv_field(out, text);
    return;
  }
  std::string guarded;
  guarded.reserve(text.size() + 1);
  guarded += '\'';
  guarded += text;
  append_csv_field(out, guarded);
}

}  // namespace hl
