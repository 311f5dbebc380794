/*
 * Keeps two separate sets of stop words: single words looked up by a folded key, and the user's
 * words and phrases kept as normalised text. The constructor fills the first from the built-in
 * lists through add(); add_file() cuts a file into lines and hands them to add_user(), which fills
 * the second. add(), contains() and form_of() share stop_key(), so a word is found whatever its
 * ASCII case or apostrophe. Neither lookup sees the user's phrases.
 */
#include "terms/stop_words.h"

#include <sstream>

#include "prep/cleaning.h"
#include "prep/input_reader.h"
#include "terms/reading_host.h"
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
    "across amid amidst amongst alongside around behind beneath beside besides beyond "
    "despite inside near outside regarding towards unlike "
    // Contractions, compared without their apostrophes.
    "dont doesnt didnt isnt arent wasnt werent cant couldnt wont wouldnt shouldnt hasnt "
    "havent hadnt im ive youre theyre weve lets thats whats theres "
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

// Cuts on white space, so the string pieces of a list need a space at each join, or two words
// would run into one.
void add_all(StopWords& words, std::string_view list) {
  std::istringstream in{std::string(list)};
  for (std::string w; in >> w;) words.add(w);
}

}  // namespace

StopWords::StopWords() {
  add_all(*this, kEnglish);
  add_all(*this, kTitleWords);
}

// Works on bytes: "Don’t" comes in as D o n E2 80 99 t and leaves as "dont".
std::string stop_key(std::string_view word) {
  std::string key;
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c == '\'' || c == '`') continue;
    // U+2018, U+2019 and U+201B (E2 80 98/99/9B), U+02BC (CA BC), U+00B4 (C2 B4)
    if (c == '\xE2' && i + 2 < word.size() && word[i + 1] == '\x80' &&
        (word[i + 2] == '\x98' || word[i + 2] == '\x99' || word[i + 2] == '\x9B')) {
      // Two here and one from the loop's own step pass all three bytes.
      i += 2;
      continue;
    }
    // The second byte wanted depends on the first; other characters that begin with C2 or CA are
    // copied unchanged.
    if ((c == '\xCA' || c == '\xC2') && i + 1 < word.size() && word[i + 1] == (c == '\xCA' ? '\xBC' : '\xB4')) {
      ++i;
      continue;
    }
    // Folds A to Z only, so an accented capital and its small letter give different keys.
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

void StopWords::add(std::string_view word) {
  std::string key = stop_key(word);
  // A word of apostrophes alone has an empty key and is left out. Words on both built-in lists,
  // such as "toward" and "beyond", are entered once.
  if (key.empty() || by_word_.contains(key)) return;
  std::string form = normalise_title_word(key);
  by_word_.emplace(key, form);
}

void StopWords::add_user(std::string_view phrase) {
  std::string form;
  std::istringstream in{std::string(phrase)};
  for (std::string w; in >> w;) {
    const std::string f = normalise_title_word(stop_key(w));
    // Skipped before the space is added, so a word that normalises to nothing leaves no double
    // space.
    if (f.empty()) continue;
    if (!form.empty()) form += ' ';
    form += f;
  }
  if (!form.empty()) user_forms_.insert(form);
}

// Lines taken before an error or a signal stay in the set, so after false it may hold part of the
// file.
bool StopWords::add_file(StoreEnv& env, const std::filesystem::path& path) {
  ReadingHost host;
  try {
    InputReader in(env, host, path, path.filename().string(), InputReader::OnOpenError::kRetryOrQuit);
    std::string line;
    for (std::string_view block = in.next_block(); !block.empty(); block = in.next_block()) {
      // `line` carries an unfinished line over to the next block: "low en" and then "ergy\n" give
      // "low energy".
      for (size_t end; (end = block.find('\n')) != std::string_view::npos; block.remove_prefix(end + 1)) {
        line.append(block.substr(0, end));
        add_user(line);
        line.clear();
      }
      line.append(block);
    }
    // The last line may lack its line feed.
    if (!line.empty()) add_user(line);
  } catch (const RunQuit&) {
    return false;
  }
  return true;
}

bool StopWords::contains(std::string_view word) const {
  return by_word_.contains(stop_key(word));
}

const std::string& StopWords::form_of(std::string_view word) const {
  // Static, so that a miss can return a reference that outlives the call.
  static const std::string none;
  auto it = by_word_.find(stop_key(word));
  return it == by_word_.end() ? none : it->second;
}

}  // namespace hl
