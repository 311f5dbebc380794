/*
 * Sorts the titles into periods by their year, builds a word network with clusters and themes for
 * each period, and follows the themes from one period to the next by the words they share.
 * parse_periods yields the strictly rising start years that the search in period_of relies on.
 * find_periods works from these, link_periods compares its neighbouring results, and
 * write_period_files puts both into two tables and a picture. The periods share one word
 * numbering, so an index means the same word in each of them. Theme positions count from 0, while
 * the numbers in links and clusters count from 1.
 */
#include "maps/periods.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "maps/file_text.h"
#include "maps/label_placement.h"
#include "values/csv_cell.h"
#include "values/number_text.h"
#include "maps/map_markup.h"
#include "maps/map_scene.h"
#include "maps/title_lines.h"
#include "platform/store/catalogue.h"
#include "platform/store/output_file.h"

namespace hl {

namespace {

constexpr int kFigureDecimals = 6;
// Has to agree with the columns word1 to word5 in the header that write_period_files writes.
constexpr size_t kThemeWords = 5;

// The period of `year`, or -1 before the first.
int period_of(const std::vector<int>& firsts, int year) {
  // Year 0 stands for a title without a year, so it belongs to no period.
  if (year == 0 || firsts.empty() || year < firsts[0]) return -1;
  // upper_bound finds the first start after `year`, and the period is the one before it. With
  // starts 1990, 2000 and 2010, the year 2000 gives position 2 and so period 1; a year after the
  // last start falls into the last period.
  return static_cast<int>(std::upper_bound(firsts.begin(), firsts.end(), year) - firsts.begin()) - 1;
}

// Joins at most `count` labels, fewer if the list is shorter. The result is not escaped, so a
// caller writing markup has to do that.
std::string label_list(const MapPicture& map, const std::vector<int>& words, size_t count,
                       const char* separator) {
  std::string text;
  for (size_t n = 0; n < words.size() && n < count; ++n) {
    if (n > 0) text += separator;
    text += word_as_utf8(map_label(map, static_cast<size_t>(words[n])));
  }
  return text;
}

// evolution.svg: a column per period, a box per theme (its height after its frequency),
// bands between linked themes as wide as their inclusion index, every theme labelled and a
// key below the columns saying what the heights and widths are.
void write_evolution_svg(Store& store, const MapPicture& map, const std::vector<Period>& periods,
                         const std::vector<ThemeLink>& links) {
  // The box width 18 and the font size 11 also stand as literals in the markup below; they have to
  // change together with these constants.
  constexpr double kColumnWidth = 220, kBoxWidth = 18, kTop = 70, kHeight = 620, kGap = 8;
  constexpr double kFontSize = 11, kLabelStep = 13;
  // Counting at least one column keeps a usable width of 280 when there are no periods.
  const double width = 60 + kColumnWidth * double(std::max<size_t>(periods.size(), 1));
  struct Box {
    double x = 0, y = 0, h = 0;
    double label_y = 0;  // the label's middle
  };
  // Indexed by theme position, not by drawing order, so that a link can find its box from its
  // theme number. Themes without members keep an empty box that is not drawn.
  std::vector<std::vector<Box>> boxes(periods.size());
  std::string body;
  double bottom = kTop + kHeight;
  for (size_t p = 0; p < periods.size(); ++p) {
    const Period& period = periods[p];
    double total = 0;
    size_t shown = 0;
    for (size_t t = 0; t < period.themes.size(); ++t)
      if (!period.members[t].empty()) total += period.themes[t].frequency, ++shown;
    // The gaps come off the height first and the rest is shared by frequency. Three themes of 40,
    // 30 and 30 leave 620 - 16 = 604, so their boxes are 241.6, 181.2 and 181.2 high.
    const double room = kHeight - kGap * double(shown > 0 ? shown - 1 : 0);
    double y = kTop;
    boxes[p].resize(period.themes.size());
    const double x = 30 + kColumnWidth * double(p);
    body += "<text x=\"";
    append_number(body, x);
    body += "\" y=\"58\" font-size=\"14\" font-weight=\"bold\">" + period.name + "</text>\n";
    std::vector<size_t> drawn;
    for (size_t t = 0; t < period.themes.size(); ++t) {
      if (period.members[t].empty()) continue;
      // The minimum of 2 keeps a rare theme visible, though it can make a column with many small
      // themes slightly taller than planned.
      const double h = total > 0 ? std::max(2.0, room * period.themes[t].frequency / total) : 2.0;
      boxes[p][t] = {x, y, h, y + h / 2};
      drawn.push_back(t);
      y += h + kGap;
    }
    // Each label beside its box where there is room, else pushed down, then back up from
    // the column's foot, so that no two are closer than a line.
    for (size_t d = 1; d < drawn.size(); ++d)
      boxes[p][drawn[d]].label_y = std::max(boxes[p][drawn[d]].label_y, boxes[p][drawn[d - 1]].label_y + kLabelStep);
    if (!drawn.empty()) {
      double& last = boxes[p][drawn.back()].label_y;
      // The last label is pulled up to the column's foot, at 683.5, but not so far that the labels
      // above would run out of room. Sixty labels need the last one at 70 + 13 × 59.5 = 843.5, so
      // the column then grows downwards and `bottom` follows it.
      last = std::max(std::min(last, kTop + kHeight - kLabelStep / 2),
                      kTop + kLabelStep * (double(drawn.size()) - 0.5));
      // Runs from the last label but one up to the first. Testing before the decrement ends the
      // loop at once for a single label, where an unsigned index would otherwise wrap.
      for (size_t d = drawn.size() - 1; d-- > 0;)
        boxes[p][drawn[d]].label_y = std::min(boxes[p][drawn[d]].label_y, boxes[p][drawn[d + 1]].label_y - kLabelStep);
      bottom = std::max(bottom, last + kLabelStep / 2);
    }
  }
  // The bands are written before the boxes and labels, because SVG paints later elements over
  // earlier ones.
  body += "<g class=\"bands\" fill=\"#6f7780\">\n";
  for (const ThemeLink& l : links) {
    const Box& a = boxes[l.period][static_cast<size_t>(l.from - 1)];
    const Box& b = boxes[l.period + 1][static_cast<size_t>(l.to - 1)];
    // The band is centred on the middle of both boxes. With inclusion 0.5 between boxes 200 and
    // 120 high, `half` is 30 and the band 60 wide; the minimum of 0.5 keeps the weakest link
    // visible.
    const double ay = a.y + a.h / 2, by = b.y + b.h / 2, half = std::max(0.5, 0.5 * l.inclusion * std::min(a.h, b.h));
    const double x0 = a.x + kBoxWidth, x1 = b.x, mid = (x0 + x1) / 2;
    body += "<path class=\"band\" fill-opacity=\"";
    append_number(body, 0.15 + 0.5 * l.inclusion, 2);
    body += "\" d=\"M";
    for (double v : {x0, ay - half}) append_number(body, v), body += ' ';
    body += 'C';
    // Both control points lie halfway between the columns, at the heights of the two ends, so the
    // band leaves and meets the boxes horizontally. The lower edge runs back the same way.
    for (double v : {mid, ay - half, mid, by - half, x1, by - half}) append_number(body, v), body += ' ';
    body += 'L';
    for (double v : {x1, by + half}) append_number(body, v), body += ' ';
    body += 'C';
    for (double v : {mid, by + half, mid, ay + half, x0, ay + half}) append_number(body, v), body += ' ';
    body += "Z\"/>\n";
  }
  body += "</g>\n<g class=\"themes\" font-size=\"11\" fill=\"#1b1b1b\">\n";
  const auto attribute = [&](const char* name, double value) {
    body += ' ';
    body += name;
    body += "=\"";
    append_number(body, value);
    body += '"';
  };
  for (size_t p = 0; p < periods.size(); ++p) {
    for (size_t t = 0; t < periods[p].themes.size(); ++t) {
      const Box& b = boxes[p][t];
      if (periods[p].members[t].empty()) continue;
      body += "<rect class=\"theme\"";
      attribute("x", b.x), attribute("y", b.y);
      body += " width=\"18\"";
      attribute("height", b.h);
      body += " fill=\"" + std::string(cluster_colour(periods[p].themes[t].number)) + "\"/>\n";
      const double label_x = b.x + kBoxWidth + 4;
      // A label moved off its box gets a short line to it.
      if (b.label_y < b.y || b.label_y > b.y + b.h) {
        body += "<line class=\"leader\" stroke=\"#8a8a8a\" stroke-width=\"0.8\"";
        // The clamp starts the line at the box edge nearest the label: the top edge for a label
        // above the box, the bottom edge for one below.
        attribute("x1", b.x + kBoxWidth), attribute("y1", std::clamp(b.label_y, b.y, b.y + b.h));
        attribute("x2", label_x - 1), attribute("y2", b.label_y);
        body += "/>\n";
      }
      body += "<text class=\"theme-label\"";
      // The y of SVG text is its baseline, so it is set 0.35 of the font size lower to bring the
      // letters' middle near label_y.
      attribute("x", label_x + 2), attribute("y", b.label_y + 0.35 * kFontSize);
      body += ">";
      append_escaped(body, label_list(map, periods[p].themes[t].top_words, 2, ", "));
      body += "</text>\n";
    }
  }
  body += "</g>\n";
  // The key, in lines that fit the picture's width.
  std::vector<std::string> key = {"Box height: a theme's frequency in its period (its words' occurrences)."};
  if (!links.empty())
    key.push_back("Band width: the inclusion index of the two themes (the share of the smaller one's words "
                  "that both hold) times the smaller box's height; the darker, the higher.");
  // An estimate from the average glyph width, with 20 left free on each side; at least 20
  // characters, however narrow the picture.
  const size_t per_line = size_t(std::max(20.0, (width - 40) / (kFontSize * kAverageGlyphWidth)));
  std::vector<std::string> lines;
  for (const std::string& sentence : key) {
    std::string line;
    for (size_t from = 0; from < sentence.size();) {
      size_t to = sentence.find(' ', from);
      if (to == std::string::npos) to = sentence.size();
      const std::string word = sentence.substr(from, to - from);
      // A line is closed when the next word and its space would pass the limit. Words are not
      // split, so one longer than the limit stands on a line of its own.
      if (!line.empty() && line.size() + 1 + word.size() > per_line) lines.push_back(line), line.clear();
      line += (line.empty() ? "" : " ") + word;
      from = to + 1;
    }
    lines.push_back(line);
  }
  body += "<g class=\"key\" font-size=\"11\" fill=\"#4a4a4a\">\n";
  double key_y = bottom + 26;
  for (const std::string& line : lines) {
    append_svg_text(body, 20, key_y, "start", "", line);
    key_y += kLabelStep + 1;
  }
  body += "</g>\n</svg>\n";
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The opening tag needs the height, which is known after the key has been laid out. That is why
  // the body is built first and joined on here.
  append_svg_start(out, width, key_y + 8, MarkupFor::kFile);
  out += "<text x=\"20\" y=\"32\" font-size=\"17\" font-weight=\"bold\">Themes across the periods</text>\n";
  out += body;
  OutputFile svg(store, std::string(catalogue::kEvolutionSvg));
  svg.write(out);
  svg.commit();
}

}  // namespace

// Reads a list such as "1990,2000,2010". On false, `years` may still hold the entries read before
// the bad one, so the result must be checked before the list is used.
bool parse_periods(const std::string& text, std::vector<int>* years) {
  years->clear();
  // The test is `<=` so that an empty text, or the empty piece after a trailing comma, is still
  // looked at and refused.
  for (size_t at = 0; at <= text.size();) {
    const size_t comma = std::min(text.find(',', at), text.size());
    int year = 0;
    const char* begin = text.data() + at;
    const char* end = text.data() + comma;
    auto [ptr, ec] = std::from_chars(begin, end, year);
    // from_chars takes no leading blank or plus sign, and `ptr != end` refuses anything after the
    // digits, so "1990, 2000" fails at the blank.
    if (begin == end || ec != std::errc() || ptr != end || year < 1000 || year > 2999) return false;
    if (!years->empty() && year <= years->back()) return false;
    if (years->size() == kMostPeriods) return false;
    years->push_back(year);
    at = comma + 1;
  }
  return !years->empty();
}

// Makes one pass over the titles to fill the tables of the periods, then derives strengths,
// clusters and themes for each period. With no start years the result is empty.
std::vector<Period> find_periods(const WordNetwork& network, const OccurrenceList& counts,
                                 const std::vector<int>& line_years, const MapOptions& options) {
  const std::vector<int>& firsts = options.periods;
  const size_t k = network.size();
  std::vector<Period> periods(firsts.size());
  std::vector<std::vector<double>> squares(firsts.size(), std::vector<double>(k, 0.0));
  int latest = 0;
  for (int y : line_years) latest = std::max(latest, y);
  for (size_t p = 0; p < periods.size(); ++p) {
    Period& period = periods[p];
    period.first = firsts[p];
    // A period ends the year before the next one starts. The last ends with the latest title year,
    // but not before its own start: starts 1990 and 2000 with titles up to 2013 give "1990-1999"
    // and "2000-2013".
    period.last = p + 1 < firsts.size() ? firsts[p + 1] - 1 : std::max(latest, firsts[p]);
    period.name = std::to_string(period.first) + "-" + std::to_string(period.last);
    period.network.words = network.words;
    period.network.labels = network.labels;
    period.network.varnames = network.varnames;
    period.network.frequency.assign(k, 0.0);
    period.network.coocc.assign(k * k, 0.0);
  }
  // The counts of each title into its period: frequencies, products and squares.
  OccurrenceList::Reader reader = counts.read();
  for (ListedTitle title; reader.next(title);) {
    // Title lines count from 1. A line beyond the list of years, or one whose year lies in no
    // period, adds nothing.
    const auto at = static_cast<size_t>(title.line - 1);
    const int p = at < line_years.size() ? period_of(firsts, line_years[at]) : -1;
    if (p < 0) continue;
    WordNetwork& n = periods[static_cast<size_t>(p)].network;
    std::vector<double>& square = squares[static_cast<size_t>(p)];
    const std::span<const Occurrence> hits = title.words;
    // A title holding one word twice and another three times adds 2 and 3 to the frequencies, 4
    // and 9 to the squares, and 6 to the pair. Each pair is met from both sides, which keeps the
    // co-occurrence table symmetric.
    for (const auto& [a, na] : hits) {
      const auto i = static_cast<size_t>(a);
      if (i >= k) continue;
      n.frequency[i] += na;
      square[i] += double(na) * na;
      for (const auto& [b, nb] : hits)
        if (b != a && b < k) n.coocc[i * k + static_cast<size_t>(b)] += double(na) * nb;
    }
  }
  for (size_t p = 0; p < periods.size(); ++p) {
    Period& period = periods[p];
    WordNetwork& n = period.network;
    // Cosines as the run's: the products over the roots of the squares' sums.
    n.cosine.assign(k * k, 0.0);
    // A pair above 0 means both words occur in the period, so neither root is of zero. If the
    // title above is joined by one holding just the first word once, the squares are 5 and 9 and
    // the cosine is 6 / √45, about 0.894.
    for (size_t i = 0; i < k; ++i)
      for (size_t j = 0; j < k; ++j)
        if (i != j && n.coocc[i * k + j] > 0)
          n.cosine[i * k + j] = n.coocc[i * k + j] / std::sqrt(squares[p][i] * squares[p][j]);
    // Another normalisation overwrites the cosines in place, before the clustering, so from here
    // on `cosine` holds the strengths chosen in the options.
    if (options.normalization != Normalization::kCosine)
      n.cosine = normalized_strengths(n, options.normalization);
    period.clustering = find_clusters(n, options.clusters);
    period.themes = describe_themes(n, period.clustering);
    period.members.assign(period.themes.size(), {});
    // Words are added in rising order, which leaves each member list sorted, as the binary search
    // in link_periods needs. Words absent from the period are left out, so a theme can end up
    // without members; the writers skip it.
    for (size_t w = 0; w < k; ++w)
      if (n.frequency[w] > 0)
        period.members[static_cast<size_t>(period.clustering.cluster[w] - 1)].push_back(static_cast<int>(w));
  }
  return periods;
}

// Compares the themes of neighbouring periods only. The links come out ordered by period, then by
// earlier theme, then by later theme, and the table keeps that order.
std::vector<ThemeLink> link_periods(const std::vector<Period>& periods) {
  std::vector<ThemeLink> links;
  for (size_t p = 0; p + 1 < periods.size(); ++p) {
    const Period& a = periods[p];
    const Period& b = periods[p + 1];
    for (size_t u = 0; u < a.members.size(); ++u) {
      for (size_t v = 0; v < b.members.size(); ++v) {
        const std::vector<int>& U = a.members[u];
        const std::vector<int>& V = b.members[v];
        if (U.empty() || V.empty()) continue;
        int shared = 0;
        double shared_weight = 0, weight_u = 0, weight_v = 0;
        // Members have a frequency above 0 in their period, so both sums are positive and the
        // weighted share below has no zero divisor.
        for (int w : U) weight_u += a.network.frequency[static_cast<size_t>(w)];
        for (int w : V) weight_v += b.network.frequency[static_cast<size_t>(w)];
        for (int w : U) {
          if (!std::binary_search(V.begin(), V.end(), w)) continue;
          ++shared;
          shared_weight += std::min(a.network.frequency[static_cast<size_t>(w)],
                                    b.network.frequency[static_cast<size_t>(w)]);
        }
        if (shared == 0) continue;
        ThemeLink link;
        link.period = p;
        link.from = static_cast<int>(u) + 1;
        link.to = static_cast<int>(v) + 1;
        link.shared = shared;
        // The three measures differ in their divisor. Themes of 4 and 3 words sharing 2 have
        // inclusion 2/3 and stability 2 / (4 + 3 - 2) = 0.4. If the shared words occur 5 and 3
        // times in the earlier period, 2 and 6 in the later, and the themes weigh 20 and 10, the
        // weighted inclusion is (2 + 3) / 10 = 0.5.
        link.inclusion = double(shared) / double(std::min(U.size(), V.size()));
        link.weighted = shared_weight / std::min(weight_u, weight_v);
        link.stability = double(shared) / double(U.size() + V.size() - static_cast<size_t>(shared));
        links.push_back(link);
      }
    }
  }
  return links;
}

void write_period_files(Store& store, const MapPicture& map, const std::vector<Period>& periods,
                        const std::vector<ThemeLink>& links) {
  {
    OutputFile out(store, std::string(catalogue::kThemesByPeriodCsv));
    std::string text = "period,cluster,size,frequency,word1,word2,word3,word4,word5,"
                       "callon_centrality,callon_density,centrality_rank,density_rank\n";
    for (const Period& period : periods) {
      for (size_t t = 0; t < period.themes.size(); ++t) {
        const Theme& theme = period.themes[t];
        if (period.members[t].empty()) continue;  // words that do not occur in the period
        text += period.name + ',' + std::to_string(theme.number) + ',' +
                std::to_string(period.members[t].size()) + ',';
        append_shortest(text, theme.frequency);
        // The comma is written even when the theme has fewer top words, so the figures after them
        // stay in their columns.
        for (size_t w = 0; w < kThemeWords; ++w) {
          text += ',';
          if (w < theme.top_words.size())
            append_csv_cell(text, word_as_utf8(map_label(map, static_cast<size_t>(theme.top_words[w]))));
        }
        // The order of the figures has to follow the header above.
        for (double v : {theme.callon_centrality, theme.callon_density, theme.centrality_rank, theme.density_rank}) {
          text += ',';
          append_fixed(text, v, kFigureDecimals);
        }
        text += '\n';
      }
    }
    out.write(text);
    out.commit();
  }
  {
    OutputFile out(store, std::string(catalogue::kThemeEvolutionCsv));
    std::string text = "from_period,from_cluster,to_period,to_cluster,shared_words,inclusion,"
                       "weighted_inclusion,stability\n";
    for (const ThemeLink& l : links) {
      text += periods[l.period].name + ',' + std::to_string(l.from) + ',' + periods[l.period + 1].name +
              ',' + std::to_string(l.to) + ',' + std::to_string(l.shared);
      for (double v : {l.inclusion, l.weighted, l.stability}) {
        text += ',';
        append_fixed(text, v, kFigureDecimals);
      }
      text += '\n';
    }
    out.write(text);
    out.commit();
  }
  write_evolution_svg(store, map, periods, links);
}

}  // namespace hl
