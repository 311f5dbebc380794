#include "terms/terms_files.h"

#include <algorithm>
#include <cstdio>

#include "terms/csv_cell.h"

namespace hl {

namespace {

std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

}  // namespace

std::string words_text(const TermsResult& result) {
  std::string text;
  for (int i : result.chosen) text += result.terms[i].line + '\n';
  return text;
}

void write_terms_csv(const TermsResult& result, const std::function<void(std::string_view)>& write) {
  std::vector<int> order = result.chosen;
  std::vector<int> rest;
  for (size_t i = 0; i < result.terms.size(); ++i) {
    if (!result.terms[i].chosen) rest.push_back(static_cast<int>(i));
  }
  std::sort(rest.begin(), rest.end(), [&](int x, int y) {
    const Term& a = result.terms[x];
    const Term& b = result.terms[y];
    if (a.c_value != b.c_value) return a.c_value > b.c_value;
    return a.form < b.form;
  });
  order.insert(order.end(), rest.begin(), rest.end());

  write("term,hl form,label,titles,occurrences,relevance,c-value,chosen,reason\n");
  std::string text;
  for (int i : order) {
    const Term& t = result.terms[i];
    text.clear();
    append_csv_text(text, t.line);
    text += ',';
    append_csv_text(text, t.form);
    text += ',';
    append_csv_text(text, t.label);
    text += ',' + std::to_string(t.titles) + ',' + std::to_string(t.occurrences) + ',';
    if (t.relevance_known) text += fixed(t.relevance, 4);
    text += ',' + fixed(t.c_value, 2) + ',';
    text += t.chosen ? "yes" : "no";
    text += ',';
    append_csv_text(text, t.reason);
    text += '\n';
    write(text);
  }
}

std::string thesaurus_text(const TermsResult& result) {
  std::string text = "label\treplace by\n";
  for (const auto& [variant, target] : result.thesaurus) text += variant + '\t' + target + '\n';
  return text;
}

}  // namespace hl
