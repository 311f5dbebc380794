/*
 * Reads words.dbf into memory for the writers and, apart from that, shapes a stored word for
 * display. The two do not call each other: rows keep the raw field texts.
 */
#include "similarity/word_rows.h"

#include "platform/store/catalogue.h"
#include "values/text.h"

namespace hl {

namespace {
constexpr unsigned char kFirstLabelled = 65;
constexpr unsigned char kLastLabelled = 127;
}  // namespace

std::vector<WordRow> read_word_rows(Store& store) {
  std::vector<WordRow> rows;
  TableHandle words = store.open(catalogue::kWords);
  if (!words) return rows;
  const int word = words->field_number(catalogue::kWordField);
  const int varname = words->field_number(catalogue::kVariableField);
  for (words->go_top(); !words->eof(); words->skip()) {
    // A field number of 0 gives an empty string instead of a read, so each record still yields a
    // row.
    rows.push_back({word ? std::string(words->get(word)) : std::string(),
                    varname ? std::string(words->get(varname)) : std::string()});
  }
  words.close();
  return rows;
}

std::string display_label(std::string_view word) {
  const std::string_view text = trim(word);
  if (text.empty()) return {};
  const auto first = static_cast<unsigned char>(text[0]);
  // A word starting with "3" (byte 51) returns here with its case unchanged.
  if (first < kFirstLabelled || first > kLastLabelled) return std::string(text);
  return upper(text.substr(0, 1)) + lower(text.substr(1));
}

}  // namespace hl
