/*
 * Holds the stop words in two maps, one from the lower-case word to its normalised form and one
 * from that form back to a word. The constructor loads the built-in lists through add(), and
 * add_file() puts more on top by the same way. Text can thus be tested before normalising with
 * contains(), and a finished form with with_form(), which also tells the word behind it.
 */
#include "terms/stop_words.h"

#include <fstream>
#include <sstream>

#include "prep/cleaning.h"
#include "values/text.h"

namespace hl {

namespace {

// Function words of English.
constexpr const char* kEnglish =
    "a about above after again against all almost along also although always am among an "
    "and another any are around as at be because been before being below between both but "
    "by can cannot could did do does doing done down during each either else enough etc even "
    "ever every few for from further had has have having he her here hers herself him himself "
    "his how however i if in into is it its itself just least less like many may me might "
    "more most much must my myself neither no nor not now of off often on once one only onto "
    "or other others otherwise our ours ourselves out over own per rather same several shall "
    "she should since so some such than that the their theirs them themselves then there "
    "these they this those though through throughout thus to too toward under until up upon "
    "us very was we well were what whatever when where whether which while who whom whose "
    "why will with within without would yet you your yours yourself yourselves "
    "new two three first second third four five via vs versus "
    // The function words of French, Spanish, Portuguese and German that titles in those
    // languages bring.
    "de des du la le les et en un une pour par sur dans au aux el los las y para con por "
    "del da do dos em der die das und von zu mit im";

// Words that head or join titles without naming a subject.
constexpr const char* kTitleWords =
    "towards toward using use based via novel approach approaches improved improving "
    "improve efficient effective simple revisited revisiting beyond note notes remarks "
    "comment comments reply exploring investigating understanding evaluating leveraging "
    "enhancing incorporating study studies";

// The lists are split at white space, so the string pieces of a list need a blank at each joint,
// or two words would become one.
void add_all(StopWords& words, std::string_view list) {
  std::istringstream in{std::string(list)};
  for (std::string w; in >> w;) words.add(w);
}

}  // namespace

StopWords::StopWords() {
  add_all(*this, kEnglish);
  add_all(*this, kTitleWords);
}

// Words may be given in any case and more than once; a repeat changes nothing, so "towards", which
// is in both lists, is harmless.
void StopWords::add(std::string_view word) {
  std::string key = lower(word);
  if (key.empty() || by_word_.contains(key)) return;
  std::string form = normalise_title_word(key);
  by_word_.emplace(key, form);
  // When several words share a form, the first one added stays as its example. A word that
  // normalises to nothing is still found by contains(), but has no form to look up.
  if (!form.empty()) by_form_.emplace(form, key);
}

bool StopWords::add_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Any white space separates words, so one or several may stand on a line. There is no comment
  // syntax: each piece of text becomes a stop word.
  for (std::string w; in >> w;) add(w);
  // Reaching the end of the file also stops the loop, so only bad() tells a read error. The words
  // read before it stay added.
  return !in.bad();
}

// The lookup does not change case: "The" is not found, "the" is.
bool StopWords::contains(std::string_view lower_word) const {
  return by_word_.contains(std::string(lower_word));
}

// The pointer leads into this object's map, so it must not outlive the object.
const std::string* StopWords::with_form(std::string_view form) const {
  auto it = by_form_.find(std::string(form));
  return it == by_form_.end() ? nullptr : &it->second;
}

}  // namespace hl
