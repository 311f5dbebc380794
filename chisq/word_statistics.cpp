#include "chisq/word_statistics.h"

#include <charconv>
#include <string>
#include <string_view>

#include "platform/base/run_error.h"
#include "platform/store/field_io.h"
#include "platform/store/output_file.h"
#include "platform/store/structure_rows.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int kWordsSlot = 1;
constexpr int kStructureSlot = 2;
constexpr int kMatrixSlot = 2;

constexpr int kStatisticWidth = 12;
constexpr int kStatisticDecimals = 6;
constexpr int kFrequencyWidth = 8;

// words.dbf anew with the five statistic fields, its words and variable names kept.
void rebuild_word_table(Store& store) {
  store.remove_file("words2.dbf");
  if (Table* words = store.open(kWordsSlot, "words")) {
    words->copy_to("words2");
    store.remove_file("temp.dbf");
    words->write_structure("temp");
  }
  store.close(kWordsSlot);
  Table* temp = store.open(kStructureSlot, "temp");
  if (temp == nullptr) temp = &store.create_structure(kStructureSlot, "temp");
  // The names as written here; the table stores them upper case.
  temp->append_blank();
  put_structure_row(*temp, "WordFrq", "n", kFrequencyWidth);  // FIELD_DEC stays blank
  for (std::string_view name : {"chi_sq", "obs_exp", "obsexp", "tfidf"}) {
    temp->append_blank();
    put_structure_row(*temp, name, "n", kStatisticWidth, kStatisticDecimals);
  }
  store.close(kStructureSlot);
  Table& words = store.create_from(kWordsSlot, "words", "temp");
  if (store.file_exists("words2.dbf")) words.append_from("words2");
  store.close(kWordsSlot);
  store.remove_file("words2.dbf");
}

// A CSV cell (RFC 4180): quoted when it holds a comma, a quote or a line end.
void put_cell(std::string& line, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    line += text;
    return;
  }
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// The shortest text that reads back as the same double.
void put_value(std::string& line, double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  line += ',';
  line.append(text, end);
}

constexpr std::string_view kStatisticsHeader =
    "WORD,VARNAME,WORDFRQ,CHI_SQ,OBS_EXP,OBSEXP,TFIDF\r\n";

// Each word row gets the sums of the field its VARNAME names. The same values go at full
// precision to word_statistics.csv, as words.dbf's fields cut them to their widths.
void fill_statistics(Store& store, const WordSums& sums) {
  Table* words = store.open(kWordsSlot, "words");
  if (words == nullptr) return;
  OutputFile csv(store, "word_statistics.csv");
  csv.write(kStatisticsHeader);
  const int word = words->field_number("WORD");
  const int varname = words->field_number("VARNAME");
  const int frequency = words->field_number("WORDFRQ");
  const int chi_square = words->field_number("CHI_SQ");
  const int difference = words->field_number("OBS_EXP");
  const int tfidf = words->field_number("TFIDF");
  const int ratio = words->field_number("OBSEXP");
  const int64_t rows = words->row_count();
  for (words->go_top(); !words->eof(); words->skip()) {
    store.host().progress("Storing the word statistics", words->recno() - 1, rows);
    const std::string vvar(trim(words->get(varname)));
    const std::string field = upper(vvar);  // field names are stored upper case
    size_t j = 0;
    while (j < sums.fields.size() && sums.fields[j] != field) ++j;
    if (j == sums.fields.size()) {
      store.host().raise(no_variable_error(vvar));
      continue;
    }
    store_decimal(*words, frequency, sums.frequency[j]);
    store_decimal(*words, chi_square, sums.chi_square[j]);
    store_decimal(*words, difference, sums.difference[j]);
    store_decimal(*words, tfidf, sums.tfidf[j]);
    store_decimal(*words, ratio, sums.ratio[j]);
    std::string line;
    put_cell(line, word ? trim(words->get(word)) : std::string_view());
    line += ',';
    put_cell(line, vvar);
    for (double v : {sums.frequency[j], sums.chi_square[j], sums.difference[j], sums.ratio[j],
                     sums.tfidf[j]})
      put_value(line, v);
    line += "\r\n";
    csv.write(line);
  }
  csv.commit();
  store.close(kWordsSlot);
}

// Marks the rows of matrix.dbf whose ROWMARGIN is 0 and packs it, so that its row k and
// row k of expected.dbf (written without those rows) belong to the same title. Without
// such rows the file stays as it is.
void remove_empty_rows(Store& store, const std::vector<int64_t>& empty_rows) {
  if (empty_rows.empty()) return;
  Table* matrix = store.open(kMatrixSlot, "matrix");
  if (matrix == nullptr) return;
  for (int64_t recno : empty_rows) {
    matrix->go_to(recno);
    matrix->mark_deleted();
  }
  matrix->pack();
  store.close_all();
}

}  // namespace

void store_word_statistics(Store& store, const ContingencyResult& tables) {
  rebuild_word_table(store);
  fill_statistics(store, tables.sums);
  store.close_all();
  store.remove_file("obsexp.dbf");  // the ratio table, needed for nothing after its sums
  remove_empty_rows(store, tables.empty_rows);
  store.close_all();
}

}  // namespace hl
