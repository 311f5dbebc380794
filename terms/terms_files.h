// The three files of `hl terms`: words.txt, terms.csv and thesaurus.txt.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "terms/terms_run.h"

namespace hl {

/// One line per chosen term, in their order.
std::string words_text(const TermsResult& result);
/// A header, then every listed term, a row at a time: the chosen in their order, then the
/// others by C-value, equal ones in the order they were found.
void write_terms_csv(const TermsResult& result, const std::function<void(std::string_view)>& write);
/// A header `label<TAB>replace by`, then one variant a line.
std::string thesaurus_text(const TermsResult& result);

}  // namespace hl
