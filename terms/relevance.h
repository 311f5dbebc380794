// How much a term says about a subject: the Kullback-Leibler distance of the words it
// shares titles with from those words' distribution over all titles, less the distance a
// term of as few co-occurrences would show by chance (Miller-Madow). A generic word that
// stands beside everything scores near zero; so do frequent topics, which is why the
// choice uses it only to drop single words.
#pragma once

#include <cstdint>
#include <vector>

namespace hl {

class Relevance {
 public:
  /// `rows` terms against `context_titles.size()` context words, each with its titles.
  Relevance(int rows, std::vector<uint32_t> context_titles);

  /// One title: the rows and contexts it holds, each once.
  void add_title(const std::vector<int>& rows, const std::vector<int>& contexts);

  /// The score of `row`, leaving out the contexts of `excluded` (the term's own words).
  double score(int row, const std::vector<int>& excluded) const;

 private:
  int contexts_;
  std::vector<uint32_t> context_titles_;
  std::vector<uint32_t> counts_;  // rows x contexts
};

}  // namespace hl
