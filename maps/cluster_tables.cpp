// clusters.csv and themes.csv: the clusters per word, and the themes they make. A word's
// `strength` is the sum of its links' strengths on the map (the cosines, or the chosen
// normalisation); its `total_link_strength`, as in VOSviewer, the sum of its co-occurrences. Words and
// labels go in as text cells, guarded against formulas; the figures as numbers.
#include <string>

#include "maps/file_text.h"
#include "maps/map_scene.h"
#include "maps/map_writers.h"
#include "platform/store/output_file.h"
#include "values/csv_cell.h"
#include "values/number_text.h"

namespace hl {

namespace {
constexpr int kFigureDecimals = 6;
constexpr size_t kThemeWords = 5;
constexpr int kShareDecimals = 2;

// A cluster's stability, blank where the titles were not drawn again.
void append_stability(std::string& text, const MapPicture& map, int cluster) {
  if (map.stability != nullptr) append_fixed(text, map.stability->cluster[static_cast<size_t>(cluster - 1)], kShareDecimals);
}
}  // namespace

void write_clusters_csv(Store& store, const std::string& file, const MapPicture& map) {
  const WordNetwork& network = map.network;
  OutputFile out(store, file);
  std::string text = "varname,label,cluster,frequency,degree,strength,total_link_strength,stability,share\n";
  for (size_t i = 0; i < network.size(); ++i) {
    const WordLinks links = word_links(network, i, PairValue::kCosine);
    append_csv_cell(text, word_as_utf8(network.varnames[i]));
    text += ',';
    append_csv_cell(text, word_as_utf8(map_label(map, i)));
    text += ',';
    append_integer(text, map.clustering.cluster[i]);
    text += ',';
    append_shortest(text, network.frequency[i]);
    text += ',';
    append_integer(text, links.degree);
    text += ',';
    append_fixed(text, links.strength, network.cosine_decimals);
    text += ',';
    append_fixed(text, word_links(network, i, PairValue::kCoocc).strength, network.coocc_decimals);
    text += ',';
    append_stability(text, map, map.clustering.cluster[i]);
    text += ',';
    if (map.stability != nullptr) append_fixed(text, map.stability->word[i], kShareDecimals);
    text += '\n';
    out.write(text);
    text.clear();
  }
  out.commit();
}

void write_themes_csv(Store& store, const std::string& file, const MapPicture& map) {
  OutputFile out(store, file);
  std::string text = "cluster,name,size,frequency,word1,word2,word3,word4,word5,centrality,density,"
                     "callon_centrality,callon_density,centrality_rank,density_rank,stability\n";
  for (const Theme& theme : map.themes) {
    append_integer(text, theme.number);
    text += ',';
    // The name the pictures give it: its two most central terms.
    append_csv_cell(text, top_words_text(map, theme, 2));
    text += ',';
    append_integer(text, theme.size);
    text += ',';
    append_shortest(text, theme.frequency);
    for (size_t w = 0; w < kThemeWords; ++w) {
      text += ',';
      if (w < theme.top_words.size())
        append_csv_cell(text, word_as_utf8(map_label(map, static_cast<size_t>(theme.top_words[w]))));
    }
    text += ',';
    append_fixed(text, theme.centrality, kFigureDecimals);
    text += ',';
    append_fixed(text, theme.density, kFigureDecimals);
    for (double v : {theme.callon_centrality, theme.callon_density, theme.centrality_rank, theme.density_rank}) {
      text += ',';
      append_fixed(text, v, kFigureDecimals);
    }
    text += ',';
    append_stability(text, map, theme.number);
    text += '\n';
    out.write(text);
    text.clear();
  }
  out.commit();
}

}  // namespace hl
