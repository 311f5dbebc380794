// terms_by_year.csv and documents.csv: what the map tells about the titles and their years.
#include <string>

#include "maps/file_text.h"
#include "maps/map_writers.h"
#include "maps/title_lines.h"
#include "maps/title_words.h"
#include "platform/store/output_file.h"

namespace hl {

namespace {
constexpr int kYearDecimals = 2;
}  // namespace

void write_terms_by_year_csv(Store& store, const std::string& file, const MapPicture& map) {
  OutputFile out(store, file);
  std::string text = "varname,label,titles,mean_year,q1_year,median_year,q3_year\n";
  for (size_t i = 0; i < map.network.size(); ++i) {
    append_csv_field(text, word_as_utf8(map.network.varnames[i]));
    text += ',';
    append_csv_field(text, word_as_utf8(map_label(map, i)));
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

void write_documents_csv(Store& store, const std::string& file, const MapPicture& map,
                         TitleWords& words, const std::vector<int>& years) {
  OutputFile out(store, file);
  out.write("line,cluster,words,year,title\n");
  std::vector<uint64_t> in_cluster(static_cast<size_t>(map.clustering.count) + 1, 0);
  std::string text, held;
  for_each_line(store, "text.txt", [&](int64_t line, std::string_view title) {
    words.match(title);
    held.clear();
    for (const auto& [w, n] : words.hits()) {
      const auto c = static_cast<size_t>(map.clustering.cluster[static_cast<size_t>(w)]);
      if (c < in_cluster.size()) in_cluster[c] += n;
      if (!held.empty()) held += "; ";
      held += word_as_utf8(map_label(map, static_cast<size_t>(w)));
    }
    size_t best = 0;
    for (size_t c = 1; c < in_cluster.size(); ++c) {
      if (in_cluster[c] > (best == 0 ? 0 : in_cluster[best])) best = c;
      in_cluster[c] = 0;
    }
    text = std::to_string(line) + ',';
    if (best > 0) text += std::to_string(best);
    text += ',';
    append_csv_field(text, held);
    text += ',';
    const auto at = static_cast<size_t>(line - 1);
    if (at < years.size() && years[at] != 0) text += std::to_string(years[at]);
    text += ',';
    append_csv_field(text, word_as_utf8(title));
    text += '\n';
    out.write(text);
  });
  out.commit();
}

}  // namespace hl
