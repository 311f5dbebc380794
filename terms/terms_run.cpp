#include "terms/terms_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <unordered_map>

#include "matrix/pattern_counter.h"
#include "prep/cleaning.h"
#include "terms/relevance.h"
#include "terms/thesaurus.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr size_t kTitleWidth = 999;  // hl reads this much of a title
constexpr int kContexts = 1000;      // the most frequent single words that relevance compares

// Calls f(line) for every title of the file: lines without their line end, blank lines and
// lines that begin with a control character left out, as hl leaves them out.
bool for_each_title(const std::filesystem::path& path, const std::function<void(std::string_view)>& f,
                    std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path.filename().string() + ": " + std::strerror(errno);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view title(line);
    title = title.substr(0, std::min(title.size(), kTitleWidth));
    if (title.empty() || (static_cast<unsigned char>(title[0]) < 32 && title[0] != '\t')) continue;
    if (title.find_first_not_of(" \t") == std::string_view::npos) continue;
    f(title);
  }
  if (in.bad()) {
    error = "cannot read " + path.filename().string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string join_forms(const Vocabulary& vocabulary, const TermKey& key, int words) {
  std::string form;
  for (int i = 0; i < words; ++i) {
    if (i > 0) form += ' ';
    form += vocabulary.form(key_word(key, i));
  }
  return form;
}

std::string word_list_form(std::string_view line) {
  std::optional<std::string> word = clean_word(line);
  return word ? std::string(trim(*word)) : std::string();
}

}  // namespace

std::string term_line(const std::string& form, const std::string& label) {
  if (!label.empty() && word_list_form(label) == form) return label;
  std::string lower_form = lower(form);
  if (word_list_form(lower_form) == form) return lower_form;
  return {};
}

bool find_terms(const std::filesystem::path& input, const TermSettings& settings,
                const StopWords& stop_words, TermsResult& result, std::string& error) {
  result = TermsResult();
  Vocabulary vocabulary(stop_words);
  CandidateTable table;
  std::vector<TitleWord> words;

  // First pass: the candidates.
  uint32_t title = 0;
  if (!for_each_title(input, [&](std::string_view line) {
        vocabulary.split(line, words);
        count_title_terms(words, settings.max_words, title++, table);
      }, error)) {
    return false;
  }
  result.titles = title;
  result.min_titles = settings.min_titles > 0 ? settings.min_titles : default_min_titles(title);
  result.candidates = static_cast<long long>(table.entries().size());
  const long long listed_min = std::min<long long>(2, result.min_titles);

  // The terms listed in terms.csv, and those of at least the minimum (the survivors).
  const std::vector<Candidate>& entries = table.entries();
  std::vector<int32_t> term_of(entries.size(), -1);
  std::vector<Term>& terms = result.terms;
  std::vector<int> survivors;
  for (size_t e = 0; e < entries.size(); ++e) {
    const Candidate& c = entries[e];
    if (c.titles < listed_min) continue;
    term_of[e] = static_cast<int32_t>(terms.size());
    Term t;
    t.key = c.key;
    t.words = key_length(c.key);
    t.form = join_forms(vocabulary, c.key, t.words);
    t.titles = c.titles;
    t.occurrences = c.occurrences;
    if (c.titles >= result.min_titles) survivors.push_back(static_cast<int>(terms.size()));
    terms.push_back(std::move(t));
  }
  std::vector<int> survivor_row(terms.size(), -1);
  for (size_t r = 0; r < survivors.size(); ++r) survivor_row[survivors[r]] = static_cast<int>(r);

  // The contexts of relevance: the most frequent single words among the survivors.
  std::vector<int> singles;
  for (int s : survivors) {
    if (terms[s].words == 1) singles.push_back(s);
  }
  std::sort(singles.begin(), singles.end(), [&](int x, int y) {
    return terms[x].titles != terms[y].titles ? terms[x].titles > terms[y].titles : x < y;
  });
  if (singles.size() > static_cast<size_t>(kContexts)) singles.resize(kContexts);
  std::vector<int> context_of(terms.size(), -1);
  std::vector<uint32_t> context_titles;
  for (int s : singles) {
    context_of[s] = static_cast<int>(context_titles.size());
    context_titles.push_back(terms[s].titles);
  }
  Relevance relevance(static_cast<int>(survivors.size()), context_titles);

  // hl's counter over the normalised titles, one pattern per survivor.
  std::vector<std::string> patterns;
  patterns.reserve(survivors.size());
  for (int s : survivors) patterns.push_back(" " + terms[s].form + " ");
  PatternCounter counter(patterns);
  std::vector<uint32_t> hl_titles(survivors.size(), 0);
  std::vector<uint32_t> hl_occurrences(survivors.size(), 0);

  // Second pass.
  std::unordered_map<uint64_t, uint32_t> form_counts;
  std::vector<uint32_t> best_count(terms.size(), 0);
  std::vector<uint32_t> seen_in(terms.size(), UINT32_MAX);
  std::vector<std::string> labels;
  std::string surface;
  std::string search;
  std::vector<int> rows;
  std::vector<int> contexts;
  struct Occurrence {
    int first, n, term;
  };
  std::vector<Occurrence> held;  // the survivors' occurrences in the title
  std::vector<uint32_t> own(terms.size(), 0);
  std::vector<uint32_t> own_in(terms.size(), UINT32_MAX);
  title = 0;
  if (!for_each_title(input, [&](std::string_view line) {
        vocabulary.split(line, words);
        labels.resize(words.size());
        for (size_t i = 0; i < words.size(); ++i) {
          if (words[i].form != kBoundary) labels[i] = label_word(words[i].text);
        }
        rows.clear();
        contexts.clear();
        held.clear();
        for_each_term(words, settings.max_words, [&](int i, int n) {
          const int64_t e = table.find(make_key(&words[i], n));
          const int32_t t = e < 0 ? -1 : term_of[e];
          if (t < 0) return;
          surface.clear();
          for (int k = i; k < i + n; ++k) {
            if (k > i) surface += ' ';
            surface += labels[k];
          }
          const uint64_t h = std::hash<std::string_view>()(surface) * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(t);
          const uint32_t count = ++form_counts[h];
          if (count > best_count[t]) {
            best_count[t] = count;
            if (terms[t].label != surface) terms[t].label = surface;
          }
          if (survivor_row[t] >= 0) held.push_back({i, n, t});
          if (seen_in[t] == title) return;
          seen_in[t] = title;
          if (survivor_row[t] >= 0) rows.push_back(survivor_row[t]);
          if (context_of[t] >= 0) contexts.push_back(context_of[t]);
        });
        relevance.add_title(rows, contexts);
        // A title where a term stands outside every longer term counts as its own.
        for (const Occurrence& o : held) {
          bool inside = false;
          for (const Occurrence& l : held) {
            inside = inside || (l.n > o.n && l.first <= o.first && l.first + l.n >= o.first + o.n);
          }
          if (!inside && own_in[o.term] != title) {
            own_in[o.term] = title;
            ++own[o.term];
          }
        }

        search = " ";
        search += normalise_title(line);
        search += ' ';
        counter.count(search);
        for (int p : counter.hits()) {
          ++hl_titles[p];
          hl_occurrences[p] += counter.counts()[p];
        }
        ++title;
      }, error)) {
    return false;
  }

  std::vector<bool> survivor(terms.size(), false);
  for (size_t r = 0; r < survivors.size(); ++r) {
    Term& t = terms[survivors[r]];
    survivor[survivors[r]] = true;
    std::vector<int> excluded;
    for (int i = 0; i < t.words; ++i) {
      TitleWord w{{}, key_word(t.key, i)};
      const int64_t e = table.find(make_key(&w, 1));
      if (e >= 0 && term_of[e] >= 0 && context_of[term_of[e]] >= 0) excluded.push_back(context_of[term_of[e]]);
    }
    t.relevance = relevance.score(static_cast<int>(r), excluded);
    t.relevance_known = true;
  }
  compute_c_values(terms, survivor, [&](const TermKey& key) -> int64_t {
    const int64_t e = table.find(key);
    return e < 0 ? -1 : term_of[e];
  });
  // The counts hl will find replace the candidates' own from here on.
  for (size_t r = 0; r < survivors.size(); ++r) {
    Term& t = terms[survivors[r]];
    t.titles = hl_titles[r];
    t.occurrences = hl_occurrences[r];
    t.counted = true;
    t.own_titles = own[survivors[r]];
  }
  for (Term& t : terms) {
    t.line = term_line(t.form, t.label);
    if (t.words == 1) {
      if (const std::string* stop = stop_words.with_form(t.form)) {
        t.reason = "stop word: " + t.form + " as in '" + *stop + "'";
      }
    }
  }
  result.chosen = choose_terms(terms, result.min_titles, settings.top);

  // The thesaurus: every listed variant of a chosen term, mapped to the group's most
  // frequent form.
  VariantKey variant_key;
  std::unordered_map<std::string, std::vector<int>> groups;
  for (int c : result.chosen) groups[variant_key(terms[c].label)];
  for (size_t i = 0; i < terms.size(); ++i) {
    auto it = groups.find(variant_key(terms[i].label));
    if (it != groups.end()) it->second.push_back(static_cast<int>(i));
  }
  for (int c : result.chosen) {
    auto it = groups.find(variant_key(terms[c].label));
    if (it == groups.end()) continue;  // its group is written
    const std::vector<int>& group = it->second;
    int target = group[0];
    for (int i : group) {
      if (terms[i].titles > terms[target].titles) target = i;
    }
    for (int i : group) {
      if (i != target) result.thesaurus.emplace_back(terms[i].label, terms[target].label);
    }
    groups.erase(it);
  }
  return true;
}

}  // namespace hl
