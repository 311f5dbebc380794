// Kleinberg's two-state automaton on the words' yearly counts, and bursts.csv and
// bursts.svg.
#include "maps/bursts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

#include "maps/file_text.h"
#include "maps/map_markup.h"
#include "platform/store/output_file.h"
#include "values/csv_cell.h"
#include "values/number_text.h"

namespace hl {

// The negative natural log of the binomial probability that `holding` of `titles` titles have the
// word when each has it with chance `rate`; lower means a better fit. For 2 titles, 1 holding and
// rate 0.5 the probability is 0.5 and the cost 0.693. `holding` must lie between 0 and `titles`.
double burst_state_cost(int64_t titles, int64_t holding, double rate) {
  const auto n = static_cast<double>(titles), k = static_cast<double>(holding);
  // lgamma(n + 1) is the log of n!, which spares large counts the overflow of a factorial. The
  // term does not depend on `rate`, so it cancels when two states are compared.
  const double log_choose = std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1);
  // A count of zero skips its log, since 0 times an infinite log would be NaN. A year without
  // titles costs 0 in either state.
  const double log_hits = holding > 0 ? k * std::log(rate) : 0;
  const double log_misses = titles > holding ? (n - k) * std::log1p(-rate) : 0;
  return -(log_choose + log_hits + log_misses);
}

// Finds the cheapest path through the two states: a forward pass over the years, a walk back to
// recover the states, then a pass that merges neighbouring burst years. `titles` and `holding`
// must have the same length, one entry a year.
std::vector<Burst> find_bursts(const YearlyCounts& counts) {
  const size_t years = counts.titles.size();
  const int64_t all = std::accumulate(counts.titles.begin(), counts.titles.end(), int64_t{0});
  const int64_t held = std::accumulate(counts.holding.begin(), counts.holding.end(), int64_t{0});
  if (years == 0 || all == 0 || held == 0) return {};
  const double base = static_cast<double>(held) / static_cast<double>(all);
  const double raised = std::min(kBurstScale * base, kMostBurstRate);
  // For a very common word the cap can bring `raised` down to the base rate or below; there is
  // then no higher state to enter.
  if (!(raised > base)) return {};
  // Entering a burst has a price and leaving is free. The price grows with the log of the number
  // of years and is 0 for a single year.
  const double entry = kBurstEntryWeight * std::log(static_cast<double>(years));
  // The cheapest path ending in each state after each year, and whether it came from the
  // burst state the year before. The path starts in the base state.
  std::vector<double> saving(years);
  std::vector<char> from_burst0(years), from_burst1(years);
  // Infinity rules out a start in the burst state, so a burst in the first year pays `entry` too.
  double in_base = 0, in_burst = INFINITY;
  for (size_t y = 0; y < years; ++y) {
    const double base_cost = burst_state_cost(counts.titles[y], counts.holding[y], base);
    const double burst_cost = burst_state_cost(counts.titles[y], counts.holding[y], raised);
    saving[y] = base_cost - burst_cost;
    // Both choices compare the totals of the year before, so they are recorded before those are
    // replaced. The strict comparison gives a tie to the base state.
    from_burst0[y] = in_burst < in_base;
    from_burst1[y] = in_burst < in_base + entry;
    const double next_base = std::min(in_base, in_burst) + base_cost;
    const double next_burst = std::min(in_base + entry, in_burst) + burst_cost;
    in_base = next_base;
    in_burst = next_burst;
  }
  std::vector<char> state(years);
  // The walk back starts from the cheaper final state; the flag stored for that state tells the
  // state of the year before.
  bool burst = in_burst < in_base;
  for (size_t y = years; y-- > 0;) {
    state[y] = burst;
    burst = burst ? from_burst1[y] : from_burst0[y];
  }
  std::vector<Burst> found;
  for (size_t y = 0; y < years; ++y) {
    if (!state[y]) continue;
    // A burst opens where the year before was not in the burst state: the states 0 1 1 0 1 from
    // 2000 on give 2001 to 2002 and 2004 to 2004.
    if (y == 0 || !state[y - 1]) found.push_back({counts.first_year + static_cast<int>(y), 0, 0});
    found.back().end_year = counts.first_year + static_cast<int>(y);
    // The entry price is not taken off. A single year may add a negative amount, where staying in
    // the burst was cheaper than leaving and entering again.
    found.back().strength += saving[y];
  }
  return found;
}

WordBursts find_word_bursts(const OccurrenceList& counts, const std::vector<int>& line_years,
                            size_t words) {
  WordBursts bursts;
  int first = 0, last = 0;
  for (int y : line_years) {
    if (y == 0) continue;
    first = first == 0 ? y : std::min(first, y);
    last = std::max(last, y);
  }
  // No line has a year: of_word stays empty, which the writers below treat as no bursts.
  if (first == 0) return bursts;
  bursts.first_year = first;
  bursts.last_year = last;
  const auto span = static_cast<size_t>(last - first + 1);
  // A flat table with a row of `span` years for each word: with a span of 6, word 2 in the fourth
  // year is at 2 * 6 + 3 = 15. Years without titles keep their place, at zero.
  std::vector<int64_t> titles(span, 0), holding(words * span, 0);
  for (int y : line_years)
    if (y != 0) ++titles[static_cast<size_t>(y - first)];
  OccurrenceList::Reader reader = counts.read();
  for (ListedTitle t; reader.next(t);) {
    const auto at = static_cast<size_t>(t.line - 1);
    if (at >= line_years.size() || line_years[at] == 0) continue;
    const auto year = static_cast<size_t>(line_years[at] - first);
    for (const Occurrence& o : t.words)
      if (o.word < words) ++holding[o.word * span + year];
  }
  bursts.of_word.resize(words);
  // The yearly titles are the same for all words, so one object is reused and only its `holding`
  // is overwritten.
  YearlyCounts word{first, titles, std::vector<int64_t>(span)};
  for (size_t w = 0; w < words; ++w) {
    std::copy_n(holding.begin() + static_cast<std::ptrdiff_t>(w * span), span, word.holding.begin());
    bursts.of_word[w] = find_bursts(word);
  }
  return bursts;
}

namespace {

constexpr int kStrengthDecimals = 6;

}  // namespace

void write_bursts_csv(Store& store, const std::string& file, const MapPicture& map,
                      const WordBursts& bursts) {
  OutputFile out(store, file);
  std::string text = "varname,label,start_year,end_year,strength\n";
  // One row for each burst, in word order; without bursts the header stands alone. Both sizes
  // bound the loop, as of_word can be shorter than the map.
  for (size_t w = 0; w < map.network.size() && w < bursts.of_word.size(); ++w)
    for (const Burst& b : bursts.of_word[w]) {
      append_csv_cell(text, word_as_utf8(map.network.varnames[w]));
      text += ',';
      append_csv_cell(text, word_as_utf8(map_label(map, w)));
      text += ',';
      append_integer(text, b.start_year);
      text += ',';
      append_integer(text, b.end_year);
      text += ',';
      append_fixed(text, b.strength, kStrengthDecimals);
      text += '\n';
    }
  out.write(text);
  out.commit();
}

namespace {

constexpr double kWidth = 900;
constexpr double kRowHeight = 20, kTop = 86, kFoot = 36;
constexpr double kWordX = 20, kStrengthX = 300, kBeginX = 350, kEndX = 400;
constexpr double kAxisLeft = 430, kAxisRight = 880;

// The strongest burst of a word.
const Burst& strongest(const std::vector<Burst>& bursts) {
  // `bursts` must not be empty, or the end iterator would be read; write_bursts_svg passes only
  // words that have a burst. Among equals the earliest is taken.
  return *std::max_element(bursts.begin(), bursts.end(),
                           [](const Burst& a, const Burst& b) { return a.strength < b.strength; });
}

void append_bar(std::string& out, double x, double y, double width, double height, const char* fill) {
  out += "<rect";
  const std::pair<const char*, double> place[] = {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
  for (const auto& [name, value] : place) {
    out += ' ';
    out += name;
    out += "=\"";
    append_number(out, value);
    out += '"';
  }
  out += " fill=\"";
  out += fill;
  out += "\"/>\n";
}

}  // namespace

void write_bursts_svg(Store& store, const std::string& file, const MapPicture& map,
                      const WordBursts& bursts) {
  std::vector<size_t> drawn;
  for (size_t w = 0; w < map.network.size() && w < bursts.of_word.size(); ++w)
    if (!bursts.of_word[w].empty()) drawn.push_back(w);
  // Sorting comes before the cut to kDrawnBurstWords, so the strongest words are the ones kept;
  // words of equal strength stay in map order.
  std::stable_sort(drawn.begin(), drawn.end(), [&](size_t a, size_t b) {
    return strongest(bursts.of_word[a]).strength > strongest(bursts.of_word[b]).strength;
  });
  drawn.resize(std::min(drawn.size(), kDrawnBurstWords));
  // Leaves room for at least one row: ten words give 86 + 200 + 36 = 322, and none gives 142.
  const double height = kTop + kRowHeight * static_cast<double>(std::max<size_t>(drawn.size(), 1)) + kFoot;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  append_svg_start(out, kWidth, height, MarkupFor::kFile);
  out += "<text x=\"450\" y=\"28\" text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\">";
  OutputFile file_out(store, file);
  if (drawn.empty()) {
    out += "No word has a burst</text>\n</svg>\n";
    file_out.write(out);
    file_out.commit();
    return;
  }
  out += "The ";
  append_integer(out, static_cast<int64_t>(drawn.size()));
  out += drawn.size() == 1 ? " word" : " words";
  out += " with the strongest bursts</text>\n";
  const int first = bursts.first_year, last = std::max(bursts.last_year, bursts.first_year);
  // From 2001 to 2010 a year is 450 / 10 = 45 wide, and 2003 starts at 430 + 2 * 45 = 520. `last`
  // is not below `first`, so the divisor is at least 1.
  const double year_width = (kAxisRight - kAxisLeft) / (last - first + 1);
  const auto year_x = [&](int year) { return kAxisLeft + year_width * (year - first); };
  {
    out += "<g class=\"heading\" font-size=\"12\" font-weight=\"bold\" fill=\"#1b1b1b\">\n";
    append_svg_text(out, kWordX, kTop - 12, "start", "", "Word");
    append_svg_text(out, kStrengthX, kTop - 12, "end", "", "Strength");
    append_svg_text(out, kBeginX, kTop - 12, "end", "", "Begin");
    append_svg_text(out, kEndX, kTop - 12, "end", "", "End");
    out += "</g>\n";
    // The year axis: every year where they fit, else the first, the last and every fifth
    // between that stands clear of them.
    const bool each = last - first + 1 <= 15;
    out += "<g class=\"years\" font-size=\"10\" fill=\"#555555\">\n";
    // From 1998 to 2023 the labels are 1998, 2005, 2010, 2015, 2020 and 2023; 2000 is only two
    // years from the start and is left out.
    for (int year = first; year <= last; ++year)
      if (each || year == first || year == last || (year % 5 == 0 && year - first >= 3 && last - year >= 3))
        append_svg_text(out, year_x(year) + year_width / 2, kTop - 12, "middle", "", std::to_string(year));
    out += "</g>\n";
  }
  out += "<g class=\"rows\" font-size=\"12\" fill=\"#1b1b1b\">\n";
  for (size_t r = 0; r < drawn.size(); ++r) {
    const size_t w = drawn[r];
    const double y = kTop + kRowHeight * static_cast<double>(r);
    const Burst& top = strongest(bursts.of_word[w]);
    append_svg_text(out, kWordX, y + 14, "start", "", word_as_utf8(map_label(map, w)));
    std::string number;
    append_fixed(number, top.strength, 2);
    append_svg_text(out, kStrengthX, y + 14, "end", "", number);
    append_svg_text(out, kBeginX, y + 14, "end", "", std::to_string(top.start_year));
    append_svg_text(out, kEndX, y + 14, "end", "", std::to_string(top.end_year));
    // The span of years as a thin bar, each burst as a thick red one over its years.
    append_bar(out, kAxisLeft, y + 9, kAxisRight - kAxisLeft, 2, "#c9d3e0");
    // Both end years belong to the burst, hence the added one: 2003 to 2005 is three years wide,
    // and a burst of a single year still shows.
    for (const Burst& b : bursts.of_word[w])
      append_bar(out, year_x(b.start_year), y + 5, year_width * (b.end_year - b.start_year + 1), 10, "#d7301f");
  }
  out += "</g>\n<text x=\"20\" y=\"";
  append_number(out, height - 14);
  out += "\" font-size=\"11\" fill=\"#555555\">Red: the years of a burst (Kleinberg, two states); "
         "strength, begin and end: those of the word's strongest burst.</text>\n</svg>\n";
  file_out.write(out);
  file_out.commit();
}

}  // namespace hl
