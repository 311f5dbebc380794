// Variants of a term that keep its meaning, for thesaurus.txt:
// - plural and singular, as hunspell's English dictionary derives a word from its root by
//   the affixes S and M of en_US, never by a derivational one: "modulation" stays apart
//   from "module", "highly" from "high", "connected" from "connection";
// - British and American spelling (-isation/-ization, -our/-or ...), a rewrite that the
//   British dictionary accepts on one side and the American one on the other;
// - hyphen, space and joined forms ("low-energy", "low energy", "lowenergy");
// - acronyms with the expansion that titles write them beside ("Bluetooth Low Energy (BLE)").
// Words the dictionaries do not know are made singular by the regular rules of English.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terms/acronyms.h"
#include "terms/term_choice.h"

class Hunspell;

namespace hl {

/// Where hl terms looks for the dictionaries (Debian's hunspell-en-us and hunspell-en-gb).
inline constexpr const char* kDictionaryDir = "/usr/share/hunspell";

class Lemmas {
 public:
  /// Opens en_US and en_GB in `dir`; without them only the regular plural rules apply.
  explicit Lemmas(const std::string& dir = kDictionaryDir);
  ~Lemmas();
  Lemmas(const Lemmas&) = delete;
  Lemmas& operator=(const Lemmas&) = delete;

  bool has_dictionaries() const { return us_ != nullptr; }

  /// The root of a lower-case word; `british` and `inflected` are set when it took the
  /// American spelling or dropped an inflection on the way.
  const std::string& root(const std::string& word, bool* british = nullptr, bool* inflected = nullptr);

  /// The key of a label (words separated by spaces, any case): the roots of its words and
  /// of their hyphenated parts, joined without separators.
  std::string key(std::string_view label, bool* british = nullptr, bool* inflected = nullptr);

 private:
  struct Root {
    std::string root;
    bool british = false;
    bool inflected = false;
  };
  Root find_root(const std::string& word) const;
  std::string american(const std::string& word) const;

  std::unique_ptr<Hunspell> us_;
  std::unique_ptr<Hunspell> gb_;
  std::unordered_map<std::string, Root> cache_;
};

struct Variant {
  int variant = 0;  ///< the term to replace
  int target = 0;   ///< the term to replace it by
  std::string why;  ///< "plural or singular", "British spelling", "acronym in 12 titles" ...
};

/// The thesaurus of the chosen terms: each listed term that is a variant of a chosen one
/// mapped to the form of most titles of its group, each group once, in the order of the
/// chosen; then each acronym of a chosen term (or chosen acronym) to its expansion.
std::vector<Variant> chosen_variants(const std::vector<Term>& terms, const std::vector<int>& chosen,
                                     const std::vector<AcronymPair>& acronyms, Lemmas& lemmas);

/// A plural word made singular by the regular rules of English ("studies" -> "study",
/// "analyses" -> "analysis", "matches" -> "match", "networks" -> "network"); other words
/// as they are.
std::string singular(std::string_view word);

}  // namespace hl
