/*
 * Finds the terms that differ just in number, spelling or separators and maps them to the one with
 * the most titles. Lemmas::key turns a label into the joined roots of its parts, and labels with
 * equal keys are variants. root() caches what find_root learns from hunspell, or from singular()
 * when there is no dictionary. chosen_variants groups the terms by key, picks a target for each
 * group and adds the acronyms last, since they need the replacements made before. The cache is
 * filled without a lock, so threads must not share a Lemmas.
 */
#include "terms/thesaurus.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "values/text.h"

namespace hl {

namespace {

// The word must be longer than the ending, so that something is left when a caller cuts the ending
// off.
bool ends_with(std::string_view w, std::string_view end) {
  return w.size() > end.size() && w.substr(w.size() - end.size()) == end;
}

// British spellings and their American forms, tried at the last place they occur.
constexpr std::pair<std::string_view, std::string_view> kBritish[] = {
    {"isation", "ization"}, {"ising", "izing"}, {"ised", "ized"}, {"ises", "izes"}, {"ise", "ize"},
    {"ysing", "yzing"}, {"ysed", "yzed"}, {"yses", "yzes"}, {"yse", "yze"},
    {"our", "or"}, {"tres", "ters"}, {"tre", "ter"}, {"ogue", "og"}, {"lling", "ling"},
    {"lled", "led"}, {"ller", "ler"}, {"ence", "ense"}, {"amme", "am"},
};

// The affixes of en_US.aff that are merged: plural and third person (S) and possessive (M).
// -ing (G) and -ed (D) forms name an activity or a state of their own in titles
// ("processing", "knowledge-based"), and the others (N -ion, V -ive, Y -ly, R -er ...)
// derive new words.
bool inflectional(std::string_view flag) { return flag == "S" || flag == "M"; }

}  // namespace

// The order of the rules matters, since the first that fits returns. "analyses" must meet "yses"
// first to become "analys" + "is"; the plain -s rule would make it "analyse". Words of up to three
// bytes, such as "gas", stay as they are.
std::string singular(std::string_view w) {
  std::string word(w);
  if (word.size() <= 3) return word;
  if (ends_with(word, "yses")) return word.substr(0, word.size() - 2) + "is";
  if (ends_with(word, "ies")) return word.substr(0, word.size() - 3) + "y";
  // Takes off "es" and keeps the rest of the ending: "classes" gives "class" and "boxes" gives
  // "box". The plain -s rule further down would leave "classe".
  for (std::string_view end : {"sses", "shes", "ches", "xes", "zes"}) {
    if (ends_with(word, end)) return word.substr(0, word.size() - 2);
  }
  // These endings belong to singulars such as "class", "corpus" and "analysis", which the next
  // rule would cut short.
  if (ends_with(word, "ss") || ends_with(word, "us") || ends_with(word, "is")) return word;
  if (ends_with(word, "s")) return word.substr(0, word.size() - 1);
  return word;
}

Lemmas::Lemmas(const std::string& dir) {
  const std::filesystem::path d(dir);
  std::error_code ec;
  // A dictionary needs both its files. With `ec` a directory that cannot be read counts as missing
  // and throws nothing.
  if (std::filesystem::exists(d / "en_US.dic", ec) && std::filesystem::exists(d / "en_US.aff", ec)) {
    us_ = std::make_unique<Hunspell>((d / "en_US.aff").c_str(), (d / "en_US.dic").c_str());
  }
  // en_GB is opened just when en_US was, so a set gb_ implies a set us_. american() relies on
  // this: it tests gb_ and then calls us_.
  if (us_ && std::filesystem::exists(d / "en_GB.dic", ec) && std::filesystem::exists(d / "en_GB.aff", ec)) {
    gb_ = std::make_unique<Hunspell>((d / "en_GB.aff").c_str(), (d / "en_GB.dic").c_str());
  }
}

// Defined here because deleting a unique_ptr needs the whole Hunspell type, which the header only
// declares.
Lemmas::~Lemmas() = default;

// Gives the American spelling of a word that the British dictionary knows and the American one
// does not, or an empty string when there is nothing to rewrite.
std::string Lemmas::american(const std::string& word) const {
  if (!gb_ || us_->spell(word) || !gb_->spell(word)) return {};
  for (const auto& [from, to] : kBritish) {
    const size_t at = word.rfind(from);
    if (at == std::string::npos) continue;
    // What follows the match is kept, so the pair also works before a plural: "behaviours" is
    // "behavi" + "or" + "s". A candidate the American dictionary does not know is dropped and the
    // next pair tried.
    std::string candidate = word.substr(0, at) + std::string(to) + word.substr(at + from.size());
    if (us_->spell(candidate)) return candidate;
  }
  return {};
}

// Tries the American spelling first, because the analyses below come from en_US, then the Greek
// plurals, then hunspell's analyses. A word of up to three bytes is its own root.
Lemmas::Root Lemmas::find_root(const std::string& word) const {
  Root r{word};
  if (word.size() <= 3) return r;
  if (!us_) {
    r.root = singular(word);
    r.inflected = r.root != word;
    return r;
  }
  std::string w = word;
  if (std::string a = american(w); !a.empty()) {
    w = a;
    r.british = true;
  }
  // Greek plurals the dictionary lists as roots of their own.
  if (ends_with(w, "yses") || ends_with(w, "theses")) {
    // "hypotheses" becomes "hypothes" + "is". If the dictionary does not know the result, the word
    // goes on to the analyses.
    const std::string one = w.substr(0, w.size() - 2) + "is";
    if (us_->spell(one)) {
      r.root = one;
      r.inflected = true;
      return r;
    }
  }
  const std::vector<std::string> analyses = us_->analyze(w);
  // The dictionary does not know the word, as may happen with "lstms", so the regular rules decide
  // and give "lstm".
  if (analyses.empty()) {
    r.root = singular(w);
    r.inflected = r.root != w;
    return r;
  }
  std::string inflected_root;
  // An analysis is a line of fields, of which "st:" names the stem and "fl:" the affix flag. One
  // that has the word itself as stem and no flag ends the search, even after an inflected reading
  // was found.
  for (const std::string& a : analyses) {
    const size_t st = a.find("st:");
    if (st == std::string::npos) continue;
    size_t st_end = a.find(' ', st);
    // The 3 is the length of "st:"; the stem runs to the next space or to the end of the line.
    const std::string stem = a.substr(st + 3, st_end == std::string::npos ? std::string::npos : st_end - st - 3);
    const size_t fl = a.find("fl:");
    if (fl == std::string::npos) {
      if (stem == w) {  // a root itself: "modulation", not "modulate" + -ion
        r.root = w;
        return r;
      }
      continue;
    }
    size_t fl_end = a.find(' ', fl);
    const std::string flag = a.substr(fl + 3, fl_end == std::string::npos ? std::string::npos : fl_end - fl - 3);
    // The first stem reached by S or M is kept. Other flags are passed over, so a word with just
    // those remains its own root.
    if (inflected_root.empty() && inflectional(flag)) inflected_root = stem;
  }
  r.root = inflected_root.empty() ? w : inflected_root;
  r.inflected = !inflected_root.empty();
  return r;
}

// The flags are raised and never cleared, so that key() can gather them over several words; the
// caller starts them at false. The reference stays good when more words are cached, because an
// unordered_map does not move its elements.
const std::string& Lemmas::root(const std::string& word, bool* british, bool* inflected) {
  auto it = cache_.find(word);
  if (it == cache_.end()) it = cache_.emplace(word, find_root(word)).first;
  if (british) *british = *british || it->second.british;
  if (inflected) *inflected = *inflected || it->second.inflected;
  return it->second.root;
}

// "Low-Energy" gives "low" + "energy", the key "lowenergy". The order of the words counts, so
// "machine translation" and "translation machine" have different keys.
std::string Lemmas::key(std::string_view label, bool* british, bool* inflected) {
  std::string key;
  const std::string text = lower(label);
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of(" -", i);
    if (end == std::string::npos) end = text.size();
    // Two separators in a row leave an empty part, which is skipped.
    if (end > i) key += root(text.substr(i, end - i), british, inflected);
    i = end + 1;
  }
  return key;
}

namespace {

// The letters of a label without its spaces and hyphens.
std::string joined(std::string_view label) {
  std::string out;
  for (char c : lower(label)) {
    if (c != ' ' && c != '-') out += c;
  }
  return out;
}

// The spaces and hyphens of a label, in order.
std::string separators(std::string_view label) {
  std::string out;
  for (char c : label) {
    if (c == ' ' || c == '-') out += c;
  }
  return out;
}

// When the letters are the same, the separators are the whole difference and no root is needed.
// Otherwise both labels raise the same two flags, whichever of them is the plural or the British
// one. "low-energy networks" against "low energy network" gives "plural and singular; hyphen,
// space or joined form".
std::string why(Lemmas& lemmas, const std::string& variant, const std::string& target) {
  if (joined(variant) == joined(target)) return "hyphen, space or joined form";
  bool british = false;
  bool inflected = false;
  lemmas.key(variant, &british, &inflected);
  lemmas.key(target, &british, &inflected);
  std::string out;
  auto add = [&](const char* text) { out += out.empty() ? text : std::string("; ") + text; };
  if (inflected) add("plural and singular");
  if (british) add("British and American spelling");
  if (separators(variant) != separators(target)) add("hyphen, space or joined form");
  return out;
}

}  // namespace

std::vector<Variant> chosen_variants(const std::vector<Term>& terms, const std::vector<int>& chosen,
                                     const std::vector<AcronymPair>& acronyms, Lemmas& lemmas) {
  // Variants begin with the same letters, so only labels whose first three letters are a
  // chosen term's need their key.
  std::unordered_map<std::string, std::vector<int>> groups;
  std::unordered_set<std::string> prefixes;
  auto prefix = [](std::string_view label) { return joined(label).substr(0, 3); };
  for (int c : chosen) {
    // Makes an empty group for the key; chosen terms with the same key share it.
    groups[lemmas.key(terms[c].label)];
    prefixes.insert(prefix(terms[c].label));
  }
  // Goes through the whole list, so each chosen term also lands in its own group. That is why
  // group[0] below exists.
  for (size_t i = 0; i < terms.size(); ++i) {
    if (!prefixes.contains(prefix(terms[i].label))) continue;
    auto it = groups.find(lemmas.key(terms[i].label));
    if (it != groups.end()) it->second.push_back(static_cast<int>(i));
  }
  std::vector<Variant> out;
  std::vector<int> replaced_by(terms.size(), -1);
  for (int c : chosen) {
    auto it = groups.find(lemmas.key(terms[c].label));
    if (it == groups.end()) continue;  // written with another chosen term of the group
    const std::vector<int>& group = it->second;
    int target = group[0];
    for (int i : group) {
      // At equal counts the term that comes first in the list stays the target.
      if (terms[i].titles > terms[target].titles) target = i;
    }
    for (int i : group) {
      if (i == target || terms[i].label == terms[target].label) continue;
      out.push_back({i, target, why(lemmas, terms[i].label, terms[target].label)});
      replaced_by[i] = target;
    }
    // Removing the group keeps a second chosen term with this key from writing it again. `group`
    // must not be used after this.
    groups.erase(it);
  }
  std::vector<bool> is_chosen(terms.size(), false);
  for (int c : chosen) is_chosen[c] = true;
  for (const AcronymPair& p : acronyms) {
    // Left out are pairs seen in fewer than two titles, acronyms that already have a target, and
    // pairs of which neither side is chosen.
    if (p.titles < 2 || replaced_by[p.acronym] >= 0 || !(is_chosen[p.acronym] || is_chosen[p.expansion])) continue;
    // If the expansion is itself replaced, the acronym goes straight to the final form. One step
    // is enough, since the target of a group is never replaced. The reason still quotes the
    // expansion of the pair.
    const int expansion = replaced_by[p.expansion] >= 0 ? replaced_by[p.expansion] : p.expansion;
    out.push_back({p.acronym, expansion,
                   "acronym: " + std::to_string(p.titles) + " titles write '" + terms[p.expansion].label + " (" +
                       terms[p.acronym].label + ")'"});
  }
  return out;
}

}  // namespace hl
