#include "maps/map_files.h"

#include <exception>
#include <future>
#include <utility>
#include <vector>

#include "maps/clusters.h"
#include "maps/layout.h"
#include "maps/map_drawing.h"
#include "maps/map_markup.h"
#include "maps/map_scene.h"
#include "maps/map_writers.h"
#include "maps/themes.h"
#include "maps/word_network.h"
#include "platform/base/trace.h"
#include "platform/store/catalogue.h"

namespace hl {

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
  return f;
}

void write_map_files(Store& store, const MapFiles& files) {
  HL_ROUTINE("MAPS");
  // The clusters and the layout need the words and the cosines only, and no file: they
  // are worked out on a second thread while this one reads the other tables and writes
  // the files that need no layout. The store and the host stay with this thread. The
  // second thread reads `cosines`, which nobody changes until it is joined; this thread
  // adds the co-occurrences and frequencies to a copy of its own.
  const WordNetwork cosines = load_words_and_cosines(store, files.cosine_table);
  std::promise<Clustering> clusters_found;
  std::future<Clustering> clusters = clusters_found.get_future();
  std::future<std::vector<MapPoint>> placing =
      std::async(std::launch::async, [&network = cosines, &clusters_found] {
        Clustering clustering;
        try {
          clustering = find_clusters(network);
        } catch (...) {
          clusters_found.set_exception(std::current_exception());
          throw;
        }
        clusters_found.set_value(clustering);
        return layout_map(network, clustering);
      });
  WordNetwork network = cosines;
  load_cooccurrences(store, files.coocc_table, network);
  std::vector<double> frequency = load_frequencies(store, files.frequency_table, network.size());
  if (!files.cosine_net.empty()) write_pajek_edges(store, files.cosine_net, network, PairValue::kCosine);
  if (!files.coocc_net.empty()) write_pajek_edges(store, files.coocc_net, network, PairValue::kCoocc);
  if (!files.vosviewer_network.empty()) write_vosviewer_network(store, files.vosviewer_network, network);
  const Clustering clustering = clusters.get();
  network.frequency = std::move(frequency);
  const std::vector<Theme> themes = describe_themes(network, clustering);
  const std::vector<MapPoint> no_points;
  const MapPicture unplaced{network, clustering, themes, no_points};
  if (!files.clusters_csv.empty()) write_clusters_csv(store, files.clusters_csv, unplaced);
  if (!files.themes_csv.empty()) write_themes_csv(store, files.themes_csv, unplaced);
  if (!files.themes_svg.empty()) write_themes_svg(store, files.themes_svg, unplaced);
  const std::vector<MapPoint> points = placing.get();
  const MapPicture map{network, clustering, themes, points};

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
    if (!files.map_html.empty()) write_map_html(store, files.map_html, map, drawn);
  }
}

}  // namespace hl
