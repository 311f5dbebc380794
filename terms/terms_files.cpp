/*
 * Turns a finished TermsResult into the text of the three outputs without changing it. Chosen
 * terms and variants are held as indices into `result.terms`, so they are valid only with that
 * same vector. The word list and thesaurus come back as whole strings, while the CSV goes out
 * through a callback row by row.
 */
#include "terms/terms_files.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/formats/thesaurus_format.h"
#include "values/csv_cell.h"
#include "values/number_text.h"

namespace hl {

namespace {

// std::to_chars' fixed text, which keeps the sign of a value that rounds to zero: a
// relevance just below 0 reads "-0.0000" in terms.csv, as it always has (values'
// append_fixed writes "0.0000").
void append_signed_fixed(std::string& text, double value, int decimals) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // If the number does not fit the buffer, nothing is appended: the cell stays empty and the row
  // keeps its columns.
  text.append(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace

std::string words_text(const TermsResult& result) {
  std::string text;
  for (int i : result.chosen) text += result.terms[i].line + '\n';
  return text;
}

void write_terms_csv(const TermsResult& result, const std::function<void(std::string_view)>& write) {
  std::vector<int> order = result.chosen;
  std::vector<std::pair<double, int>> rest;  // (-C-value, index): best first, then as found
  for (size_t i = 0; i < result.terms.size(); ++i) {
    if (!result.terms[i].chosen) rest.emplace_back(-result.terms[i].c_value, static_cast<int>(i));
  }
  // C-values 2, 5, 5 at indices 0, 1, 2 sort as (-5,1), (-5,2), (-2,0), giving rows 1, 2, 0.
  std::sort(rest.begin(), rest.end());
  for (const auto& r : rest) order.push_back(r.second);

  // Indexed by term; should a term have several variants, the last one fills its row.
  std::vector<const Variant*> variant_of(result.terms.size(), nullptr);
  for (const Variant& v : result.thesaurus) variant_of[v.variant] = &v;

  write("term,hl form,label,titles,occurrences,relevance,c-value,chosen,reason,replace by,variant\n");
  std::string text;
  for (int i : order) {
    const Term& t = result.terms[i];
    text.clear();
    append_csv_cell(text, t.line);
    text += ',';
    append_csv_cell(text, t.form);
    text += ',';
    append_csv_cell(text, t.label);
    text += ',';
    append_integer(text, t.titles);
    text += ',';
    append_integer(text, t.occurrences);
    text += ',';
    // An unknown relevance leaves the cell empty, which keeps it distinct from a score of 0.
    if (t.relevance_known) append_signed_fixed(text, t.relevance, 4);
    text += ',';
    append_signed_fixed(text, t.c_value, 2);
    text += ',';
    text += t.chosen ? "yes" : "no";
    text += ',';
    append_csv_cell(text, t.reason);
    text += ',';
    if (const Variant* v = variant_of[i]) {
      append_csv_cell(text, result.terms[v->target].label);
      text += ',';
      append_csv_cell(text, v->why);
    } else {
      // Keeps the row at eleven cells, the last two empty.
      text += ',';
    }
    text += '\n';
    // The next row reuses this buffer, so `write` must consume or copy the bytes before it
    // returns.
    write(text);
  }
}

std::string thesaurus_text(const TermsResult& result) {
  std::string text;
  thesaurus_format::append_header(text);
  for (const Variant& v : result.thesaurus)
    thesaurus_format::append_pair(text, result.terms[v.variant].label, result.terms[v.target].label);
  return text;
}

}  // namespace hl
