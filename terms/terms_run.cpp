#include "terms/terms_run.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <thread>

#include "platform/base/batch_host.h"
#include "prep/cleaning.h"
#include "terms/acronyms.h"
#include "terms/hl_counts.h"
#include "terms/relevance.h"
#include "terms/title_file.h"
#include "terms/thesaurus.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int kContexts = 1000;   // the most frequent single words that relevance compares
constexpr int kCounterThreads = 2;  // for hl's counter, beside the second pass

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

// The chosen terms that most of their titles hold only inside longer chosen terms. `walk`
// is find_terms' walk over the kept ids.
template <class Walk>
std::vector<Fragment> find_fragments(const std::vector<Term>& terms, const std::vector<bool>& chosen,
                                     const std::vector<int>& survivor_row, Walk& walk) {
  struct Occurrence {
    int first, n, term;
  };
  std::vector<Occurrence> held;
  std::vector<uint32_t> inside(terms.size(), 0);
  std::vector<int> within(terms.size(), -1);
  std::vector<uint32_t> outside_in(terms.size(), UINT32_MAX);
  walk([&](uint32_t, uint32_t, int i, int n, int32_t t) {
    if (survivor_row[t] >= 0 && chosen[t]) held.push_back({i, n, t});
  }, [&](uint32_t title, uint32_t, uint32_t) {
    for (const Occurrence& o : held) {
      int by = -1;
      for (const Occurrence& l : held) {
        if (l.n > o.n && l.first <= o.first && l.first + l.n >= o.first + o.n &&
            (by < 0 || terms[l.term].titles > terms[by].titles)) {
          by = l.term;
        }
      }
      if (by < 0) outside_in[o.term] = title;
      else if (within[o.term] < 0 || terms[by].titles > terms[within[o.term]].titles) within[o.term] = by;
    }
    for (const Occurrence& o : held) {
      if (outside_in[o.term] == title) continue;
      outside_in[o.term] = title;  // counted once a title
      ++inside[o.term];
    }
    held.clear();
  });
  std::vector<Fragment> out;
  for (size_t t = 0; t < terms.size(); ++t) {
    const uint32_t titles = terms[t].found_titles;
    if (chosen[t] && within[t] >= 0 && titles > 0 && inside[t] > kFragmentShare * titles) {
      out.push_back({static_cast<int>(t), within[t], static_cast<double>(inside[t]) / titles});
    }
  }
  return out;
}

}  // namespace

std::string term_line(const std::string& form, const std::string& label) {
  if (!label.empty() && word_list_form(label) == form) return label;
  std::string lower_form = lower(form);
  if (word_list_form(lower_form) == form) return lower_form;
  return {};
}

bool find_terms(StoreEnv& env, const std::filesystem::path& input, const TermSettings& settings,
                const StopWords& stop_words, TermsResult& result, std::string& error) {
  result = TermsResult();
  const std::thread::id main_thread = std::this_thread::get_id();
  const auto on_main_thread = [&] { return std::this_thread::get_id() == main_thread; };
  Vocabulary vocabulary(stop_words, settings.keywords);
  const int span = settings.keywords ? 0 : settings.max_words;  // for_each_term's max_words
  CandidateTable table;
  std::vector<TitleWord> words;

  // First pass: the candidates. The titles' words and candidates are kept as ids (a few
  // bytes a word), so that the second pass need not split the titles again.
  std::vector<uint32_t> stream_words;    // per title its words as written, kBoundary between phrases
  std::vector<uint32_t> title_end;       // per title the end of its words in stream_words
  std::vector<uint32_t> stream_entries;  // its candidates in the order of for_each_term
  uint32_t title = 0;
  {
    SplitTitles split(env, input, vocabulary);
    WordBatch batch;
    while (split.next(batch)) {
      end_if_signalled();
      uint32_t begin = 0;
      for (uint32_t end : batch.ends) {
        words.clear();
        for (uint32_t k = begin; k < end; ++k) {
          words.push_back({{}, batch.forms[k], batch.words[k]});
          stream_words.push_back(batch.words[k]);
        }
        title_end.push_back(static_cast<uint32_t>(stream_words.size()));
        count_title_terms(words, span, title++, table, &stream_entries);
        begin = end;
      }
    }
    if (!split.ok()) {
      end_if_signalled();
      error = split.error();
      return false;
    }
  }
  if (stream_words.size() >= UINT32_MAX || stream_entries.size() >= UINT32_MAX) {
    throw std::length_error("too many words");
  }
  result.titles = title;
  result.min_titles = settings.min_titles > 0 ? settings.min_titles : default_min_titles(title);
  result.candidates = static_cast<long long>(table.size());
  const long long listed_min = std::min<long long>(2, result.min_titles);

  // The terms listed in terms.csv, and those of at least the minimum (the survivors).
  const std::vector<Candidate> entries = table.entries();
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

  // hl's counter over the normalised titles, one pattern per survivor, on a thread of its
  // own: it reads the file again while the kept ids give the labels and co-occurrences.
  std::vector<std::string> patterns;
  patterns.reserve(survivors.size());
  for (int s : survivors) patterns.push_back(" " + terms[s].form + " ");
  HlCounts hl_counts;
  std::string counter_error;
  bool counter_ok = false;
  std::exception_ptr counter_failure;
  // jthreads: an exception of this thread (a signal, no memory) joins them as it leaves.
  std::jthread counting([&] {
    try {
      counter_ok = count_in_titles(env, input, patterns, kCounterThreads, hl_counts, counter_error);
    } catch (...) {
      counter_failure = std::current_exception();
    }
  });

  // Second pass, over the kept ids: for every title, on_term(title, begin, i, n, t) for
  // each listed candidate t at words i..i+n of the title's words from stream_words[begin],
  // then on_title(title, begin, end).
  auto walk = [&](auto&& on_term, auto&& on_title) {
    std::vector<TitleWord> title_words;
    size_t next_entry = 0;
    uint32_t begin = 0;
    for (uint32_t t = 0; t < title_end.size(); ++t) {
      if ((t & 4095) == 0 && on_main_thread()) end_if_signalled();
      const uint32_t end = title_end[t];
      title_words.clear();
      for (uint32_t k = begin; k < end; ++k) {
        const uint32_t w = stream_words[k];
        title_words.push_back({{}, w == kBoundary ? kBoundary : vocabulary.form_of_word(w), w});
      }
      for_each_term(title_words, span, [&](int i, int n) {
        const int32_t term = term_of[stream_entries[next_entry++]];
        if (term >= 0) on_term(t, begin, i, n, term);
      });
      on_title(t, begin, end);
      begin = end;
    }
  };

  // The labels, on a thread of their own: the most frequent form of each survivor, the
  // first form of the others.
  std::exception_ptr label_failure;
  std::jthread labelling([&] {
    try {
      HashSlots form_slots;  // (term, words as written) -> its count, told apart by the hash alone
      std::vector<uint32_t> best_count(terms.size(), 0);
      std::vector<uint32_t> best_at(terms.size(), 0);  // where in stream_words the best form starts
      walk([&](uint32_t, uint32_t begin, int i, int n, int32_t t) {
        const uint32_t at = begin + static_cast<uint32_t>(i);
        if (survivor_row[t] < 0) {
          if (best_count[t] == 0) {
            best_count[t] = 1;
            best_at[t] = at;
          }
          return;
        }
        const uint64_t h = hash_bytes(reinterpret_cast<const char*>(&stream_words[at]),
                                      sizeof(uint32_t) * static_cast<size_t>(n),
                                      static_cast<uint64_t>(t) * 0x9E3779B97F4A7C15ULL);
        const uint32_t count = ++*form_slots.emplace(h, [](uint32_t) { return true; }).first;
        if (count > best_count[t]) {
          best_count[t] = count;
          best_at[t] = at;
        }
      }, [](uint32_t, uint32_t, uint32_t) {});
      for (size_t t = 0; t < terms.size(); ++t) {
        std::string& label = terms[t].label;
        for (int k = 0; k < terms[t].words; ++k) {
          if (k > 0) label += ' ';
          label += vocabulary.label(stream_words[best_at[t] + static_cast<uint32_t>(k)]);
        }
      }
    } catch (...) {
      label_failure = std::current_exception();
    }
  });

  // The co-occurrences of the survivors, and the titles where each stands outside every
  // longer one (its own).
  std::vector<uint32_t> seen_in(terms.size(), UINT32_MAX);
  std::vector<int> rows;
  std::vector<int> contexts;
  struct Occurrence {
    int first, n, term;
  };
  std::vector<Occurrence> held;  // the survivors' occurrences in the title
  std::vector<uint32_t> own(terms.size(), 0);
  std::vector<uint32_t> own_in(terms.size(), UINT32_MAX);
  auto term_at = [&](uint32_t at, int n) -> int64_t {  // the listed term of stream_words[at..at+n)
    std::vector<TitleWord> w(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) w[k].form = vocabulary.form_of_word(stream_words[at + static_cast<uint32_t>(k)]);
    const int64_t e = table.find(make_key(w.data(), n));
    return e < 0 ? -1 : term_of[e];
  };
  AcronymCounts acronyms;
  walk([&](uint32_t title, uint32_t, int i, int n, int32_t t) {
    if (survivor_row[t] < 0) return;
    held.push_back({i, n, t});
    if (seen_in[t] == title) return;
    seen_in[t] = title;
    rows.push_back(survivor_row[t]);
    if (context_of[t] >= 0) contexts.push_back(context_of[t]);
  }, [&](uint32_t title, uint32_t begin, uint32_t end) {
    if (!settings.keywords) find_acronyms(vocabulary, stream_words, begin, end, title, term_at, acronyms);
    relevance.add_title(rows, contexts);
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
    rows.clear();
    contexts.clear();
    held.clear();
  });
  labelling.join();
  if (label_failure) std::rethrow_exception(label_failure);
  counting.join();
  if (counter_failure) std::rethrow_exception(counter_failure);
  if (!counter_ok) {
    end_if_signalled();
    error = counter_error;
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
    t.found_titles = t.titles;
    t.titles = hl_counts.titles[r];
    t.occurrences = hl_counts.occurrences[r];
    t.counted = true;
    t.own_titles = own[survivors[r]];
  }
  for (Term& t : terms) {
    t.line = term_line(t.form, t.label);
    if (stop_words.user_forms().contains(t.form)) {
      t.reason = "stop word: in the --stop-words file";
      continue;
    }
    // hl's counter cannot tell a word from a stop word of the same form ("news" and "new"
    // are NEW): where the titles write that stop word so that hl counts more titles than
    // hold the term, the line would count the stop word too. "path loss" stays unless
    // titles write "path los".
    if (!t.counted || t.titles <= t.found_titles) continue;
    for (int i = 0; i < t.words && t.reason.empty(); ++i) {
      const std::string& form = vocabulary.form(key_word(t.key, i));
      if (const std::string* stop = vocabulary.written_stop_word(form)) {
        t.reason = "stop word: " + form + " as in '" + *stop + "'";
      }
    }
  }
  const FragmentTest fragments = [&](const std::vector<bool>& chosen) {
    return find_fragments(terms, chosen, survivor_row, walk);
  };
  result.chosen = choose_terms(terms, result.titles, result.min_titles, settings.top,
                               settings.keywords ? FragmentTest() : fragments);

  Lemmas lemmas;
  result.dictionaries = lemmas.has_dictionaries();
  result.thesaurus = chosen_variants(terms, result.chosen, acronyms.pairs(), lemmas);
  return true;
}

}  // namespace hl
