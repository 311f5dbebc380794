// The terms of a title file. A first pass splits the titles (on a reader thread) and
// counts the candidates, keeping each title's word ids and candidates; a second works on
// those ids for the labels, co-occurrences and titles of their own, while hl's counter
// reads the file again for the counts hl will find of the candidates of the minimum.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/store_env.h"
#include "terms/stop_words.h"
#include "terms/term_choice.h"
#include "terms/thesaurus.h"

namespace hl {

struct TermsResult {
  long long titles = 0;
  long long min_titles = 0;
  long long candidates = 0;    ///< distinct word sequences seen
  std::vector<Term> terms;     ///< the candidates of at least two titles (all at a minimum of 1)
  std::vector<int> chosen;     ///< indices into terms, in the order of words.txt
  std::vector<Variant> thesaurus;
  bool dictionaries = true;    ///< the English dictionaries were found for the thesaurus
};

/// Reads `input` (one title a line) through `env`, from several threads. The label of a term under the minimum is the first
/// form of it in the titles, that of the others their most frequent form. Returns false with `error` set when it cannot be read.
/// A signal (platform/base/signal_flags.h) ends it with RunSignalled or RunCancelled, every
/// thread of its own joined.
bool find_terms(StoreEnv& env, const std::filesystem::path& input, const TermSettings& settings,
                const StopWords& stop_words, TermsResult& result, std::string& error);

/// The line of words.txt for a term of that form and label: the label where hl's word
/// list makes `form` of it, else the form in lower case where that does; else empty.
std::string term_line(const std::string& form, const std::string& label);

}  // namespace hl
