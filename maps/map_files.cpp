#include "maps/map_files.h"

#include <exception>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include "maps/clusters.h"
#include "maps/layout.h"
#include "maps/map_drawing.h"
#include "maps/map_markup.h"
#include "maps/map_scene.h"
#include "maps/map_writers.h"
#include "maps/themes.h"
#include "maps/periods.h"
#include "maps/title_lines.h"
#include "maps/title_years.h"
#include "maps/title_words.h"
#include "maps/word_network.h"
#include "platform/base/trace.h"
#include "platform/store/catalogue.h"

namespace hl {

namespace {

// The Pajek and VOSviewer network files: every link of the run's own cosines.
void write_network_files(Store& store, const MapFiles& files, const WordNetwork& network) {
  if (!files.cosine_net.empty()) write_pajek_edges(store, files.cosine_net, network, PairValue::kCosine);
  if (!files.coocc_net.empty()) write_pajek_edges(store, files.coocc_net, network, PairValue::kCoocc);
  if (!files.vosviewer_network.empty()) write_vosviewer_network(store, files.vosviewer_network, network);
}

// What the titles of text.txt tell, where it stands beside the tables: the words as the
// titles write them, and the years of the titles holding each word.
struct TitleFacts {
  std::unique_ptr<TitleWords> words;  // null without text.txt
  std::vector<std::string> labels;
  std::vector<int> line_years;
  std::vector<WordYears> years;
};

TitleFacts read_title_facts(Store& store, const WordNetwork& network) {
  TitleFacts facts;
  const std::string_view titles = titles_file(store);
  if (network.size() == 0 || titles.empty()) return facts;
  facts.words = std::make_unique<TitleWords>(network.words);
  facts.line_years = read_title_years(store);
  YearCounts years(network.size(), facts.line_years);
  for_each_line(store, titles, [&](int64_t line, std::string_view title) {
    facts.words->match(title);
    facts.words->note_forms(title);
    const auto at = static_cast<size_t>(line - 1);
    if (at < facts.line_years.size() && facts.line_years[at] != 0)
      for (const auto& [w, n] : facts.words->hits()) years.add(static_cast<size_t>(w), facts.line_years[at]);
  });
  facts.labels = facts.words->most_frequent_forms();
  if (!facts.line_years.empty()) facts.years = years.summary();
  return facts;
}

}  // namespace

MapFiles map_files_of(const catalogue::PassRun& run) {
  MapFiles f;
  f.cosine_table = run.cosines;
  f.coocc_table = run.cooccurrences;
  f.frequency_table = catalogue::kMatrix;
  f.cosine_net = run.cosine_net;
  f.coocc_net = run.cooccurrence_net;
  f.graphml = run.graphml;
  f.vosviewer_map = run.vosviewer_map;
  f.vosviewer_network = run.vosviewer_network;
  f.clusters_csv = run.clusters_csv;
  f.themes_csv = run.themes_csv;
  f.map_svg = run.map_svg;
  f.themes_svg = run.themes_svg;
  f.map_html = run.map_html;
  f.documents_csv = run.documents_csv;
  f.terms_by_year_csv = run.terms_by_year_csv;
  f.years_svg = run.years_svg;
  return f;
}

void write_map_files(Store& store, const MapFiles& files, const MapOptions& options) {
  HL_ROUTINE("MAPS");
  WordNetwork loaded = load_words_and_cosines(store, files.cosine_table);
  const bool own_cosines = options.normalization == Normalization::kCosine;
  // Another normalisation needs the co-occurrences and frequencies before the clusters:
  // the files of the run's own cosines go out first, then the strengths take their place.
  std::vector<double> run_cosines;
  if (!own_cosines) {
    load_cooccurrences(store, files.coocc_table, loaded);
    loaded.frequency = load_frequencies(store, files.frequency_table, loaded.size());
    write_network_files(store, files, loaded);
    run_cosines = loaded.cosine;
    loaded.cosine = normalized_strengths(loaded, options.normalization);
  }
  // The clusters and the layout need the words and the link strengths only, and no file:
  // they are worked out on a second thread while this one reads the other tables and
  // writes the files that need no layout. The store and the host stay with this thread.
  // The second thread reads `strengths`, which nobody changes until it is joined; this
  // thread adds the co-occurrences and frequencies to a copy of its own.
  const WordNetwork strengths = std::move(loaded);
  std::promise<Clustering> clusters_found;
  std::future<Clustering> clusters = clusters_found.get_future();
  std::future<std::vector<MapPoint>> placing =
      std::async(std::launch::async, [&network = strengths, &clusters_found, &options] {
        Clustering clustering;
        try {
          clustering = find_clusters(network, options.clusters);
        } catch (...) {
          clusters_found.set_exception(std::current_exception());
          throw;
        }
        clusters_found.set_value(clustering);
        return layout_map(network, clustering);
      });
  WordNetwork network = strengths;
  if (own_cosines) {
    load_cooccurrences(store, files.coocc_table, network);
    network.frequency = load_frequencies(store, files.frequency_table, network.size());
    write_network_files(store, files, network);
  }
  TitleFacts titles = read_title_facts(store, network);
  const std::vector<std::string>& labels = titles.labels;
  const std::vector<WordYears>* years = titles.years.empty() ? nullptr : &titles.years;
  const Clustering clustering = clusters.get();
  const std::vector<Theme> themes = describe_themes(network, clustering);
  const std::vector<MapPoint> no_points;
  const std::vector<double>* run = own_cosines ? nullptr : &run_cosines;
  const MapPicture unplaced{network, clustering, themes, no_points, &labels, &options, run, years};
  if (!files.clusters_csv.empty()) write_clusters_csv(store, files.clusters_csv, unplaced);
  if (!files.themes_csv.empty()) write_themes_csv(store, files.themes_csv, unplaced);
  if (!files.themes_svg.empty()) write_themes_svg(store, files.themes_svg, unplaced);
  const std::vector<MapPoint> points = placing.get();
  // documents.csv before the scene: the page shows each cluster's typical titles.
  std::vector<std::vector<std::string>> typical;
  if (titles.words != nullptr && !files.documents_csv.empty())
    typical = write_documents_csv(store, files.documents_csv, unplaced, *titles.words, titles.line_years);
  const MapPicture map{network, clustering, themes, points, &labels, &options, run, years,
                       typical.empty() ? nullptr : &typical};
  if (years != nullptr && !files.terms_by_year_csv.empty())
    write_terms_by_year_csv(store, files.terms_by_year_csv, map);
  if (!options.periods.empty() && titles.words != nullptr && years != nullptr) {
    const std::vector<Period> periods = find_periods(store, network, *titles.words, titles.line_years, options);
    write_period_files(store, map, periods, link_periods(periods));
  }

  // The scene of the word map is placed on the second thread while the other files go out.
  std::future<MapScene> scene;
  if (!files.map_svg.empty() || !files.map_html.empty())
    scene = std::async(std::launch::async, [&map] {
      MapScene drawn = build_map_scene(map);
      drawn.edges_markup = edges_markup(drawn);
      return drawn;
    });
  if (!files.graphml.empty()) write_graphml(store, files.graphml, map);
  if (!files.vosviewer_map.empty()) write_vosviewer_map(store, files.vosviewer_map, map);
  if (scene.valid()) {
    const MapScene drawn = scene.get();
    if (!files.map_svg.empty()) write_map_svg(store, files.map_svg, map, drawn);
    if (years != nullptr && !files.years_svg.empty()) write_years_svg(store, files.years_svg, map, drawn);
    if (!files.map_html.empty()) write_map_html(store, files.map_html, map, drawn);
  }
}

}  // namespace hl
