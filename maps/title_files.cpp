// terms_by_year.csv and documents.csv: what the map tells about the titles and their years.
#include <algorithm>
#include <cstdint>
#include <string>

#include "maps/file_text.h"
#include "values/csv_cell.h"
#include "values/number_text.h"
#include "maps/map_writers.h"
#include "maps/title_lines.h"
#include "platform/store/catalogue.h"
#include "platform/store/output_file.h"

namespace hl {

namespace {
constexpr int kYearDecimals = 2;
}  // namespace

void write_terms_by_year_csv(Store& store, const std::string& file, const MapPicture& map) {
  OutputFile out(store, file);
  std::string text = "varname,label,titles,mean_year,q1_year,median_year,q3_year\n";
  for (size_t i = 0; i < map.network.size(); ++i) {
    append_csv_cell(text, word_as_utf8(map.network.varnames[i]));
    text += ',';
    append_csv_cell(text, word_as_utf8(map_label(map, i)));
    const WordYears y = map.years != nullptr && i < map.years->size() ? (*map.years)[i] : WordYears{};
    text += ',' + std::to_string(y.titles);
    for (double v : {y.mean, y.q1, y.median, y.q3}) {
      text += ',';
      if (y.titles > 0) append_fixed(text, v, kYearDecimals);
    }
    text += '\n';
    out.write(text);
    text.clear();
  }
  out.commit();
}

std::vector<std::vector<std::string>> write_documents_csv(Store& store, const std::string& file,
                                                          const MapPicture& map,
                                                          const OccurrenceList& counts,
                                                          std::string_view title_file,
                                                          const std::vector<int>& years) {
  struct Candidate {
    uint64_t inside;
    double share;
    int64_t line;
    std::string title;
  };
  const auto before = [](const Candidate& a, const Candidate& b) {
    if (a.inside != b.inside) return a.inside > b.inside;
    if (a.share != b.share) return a.share > b.share;
    return a.line < b.line;
  };
  std::vector<std::vector<Candidate>> typical(static_cast<size_t>(map.clustering.count) + 1);
  OutputFile out(store, file);
  out.write("line,cluster,words,year,title\n");
  std::vector<uint64_t> in_cluster(static_cast<size_t>(map.clustering.count) + 1, 0);
  std::string text, held;
  OccurrenceList::Reader listed = counts.read();
  ListedTitle next;
  bool more = listed.next(next);
  TitleReader reader(store, std::string(title_file), title_source(title_file));
  for (TitleLine in; reader.next(in);) {
    const int64_t line = in.number;
    const std::string_view title = in.text;
    while (more && next.line < line) more = listed.next(next);
    const std::span<const Occurrence> hits =
        more && next.line == line ? next.words : std::span<const Occurrence>();
    held.clear();
    uint64_t occurrences = 0;
    for (const auto& [w, n] : hits) {
      if (w >= map.clustering.cluster.size()) continue;
      occurrences += n;
      const auto c = static_cast<size_t>(map.clustering.cluster[static_cast<size_t>(w)]);
      if (c < in_cluster.size()) in_cluster[c] += n;
      if (!held.empty()) held += "; ";
      held += word_as_utf8(map_label(map, static_cast<size_t>(w)));
    }
    size_t best = 0;
    for (size_t c = 1; c < in_cluster.size(); ++c)
      if (in_cluster[c] > (best == 0 ? 0 : in_cluster[best])) best = c;
    if (best > 0) {
      const Candidate candidate{in_cluster[best], double(in_cluster[best]) / double(occurrences), line, {}};
      std::vector<Candidate>& kept = typical[best];
      if (kept.size() < kTypicalTitles || before(candidate, kept.back())) {
        auto at = std::upper_bound(kept.begin(), kept.end(), candidate, before);
        at = kept.insert(at, candidate);
        at->title = word_as_utf8(title);
        if (kept.size() > kTypicalTitles) kept.pop_back();
      }
    }
    for (size_t c = 1; c < in_cluster.size(); ++c) in_cluster[c] = 0;
    text = std::to_string(line) + ',';
    if (best > 0) text += std::to_string(best);
    text += ',';
    append_csv_cell(text, held);
    text += ',';
    const auto at = static_cast<size_t>(line - 1);
    if (at < years.size() && years[at] != 0) text += std::to_string(years[at]);
    text += ',';
    append_csv_cell(text, word_as_utf8(title));
    text += '\n';
    out.write(text);
  }
  out.commit();
  std::vector<std::vector<std::string>> titles(typical.size());
  for (size_t c = 0; c < typical.size(); ++c)
    for (Candidate& t : typical[c]) titles[c].push_back(std::move(t.title));
  return titles;
}

}  // namespace hl
