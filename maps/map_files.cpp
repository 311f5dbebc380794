#include "maps/map_files.h"

#include "maps/clusters.h"
#include "maps/layout.h"
#include "maps/map_drawing.h"
#include "maps/map_scene.h"
#include "maps/map_writers.h"
#include "maps/themes.h"
#include "maps/word_network.h"
#include "platform/base/trace.h"

namespace hl {

MapFiles similarity_map_files() {
  MapFiles f;
  f.cosine_table = "cosine";
  f.coocc_table = "coocc";
  f.frequency_table = "matrix";
  f.cosine_net = "cosine.net";
  f.coocc_net = "coocc.net";
  f.graphml = "cosine.graphml";
  f.vosviewer_map = "vosviewer_map.txt";
  f.vosviewer_network = "vosviewer_network.txt";
  f.clusters_csv = "clusters.csv";
  f.themes_csv = "themes.csv";
  f.map_svg = "cosine.svg";
  f.themes_svg = "themes.svg";
  f.map_html = "cosine.html";
  return f;
}

MapFiles observed_expected_map_files() {
  MapFiles f;
  f.cosine_table = "cosine2";
  f.coocc_table = "coocc2";
  f.frequency_table = "matrix";
  f.cosine_net = "cos_oe.net";
  f.coocc_net = "coocc_oe.net";
  f.graphml = "cos_oe.graphml";
  f.map_svg = "cos_oe.svg";
  return f;
}

void write_map_files(Store& store, const MapFiles& files) {
  HL_ROUTINE("MAPS");
  const WordNetwork network =
      load_network(store, files.cosine_table, files.coocc_table, files.frequency_table);
  const Clustering clustering = find_clusters(network);
  const std::vector<Theme> themes = describe_themes(network, clustering);
  const std::vector<MapPoint> points = layout_map(network, clustering);
  const MapPicture map{network, clustering, themes, points};

  if (!files.cosine_net.empty()) write_pajek_edges(store, files.cosine_net, network, PairValue::kCosine);
  if (!files.coocc_net.empty()) write_pajek_edges(store, files.coocc_net, network, PairValue::kCoocc);
  if (!files.graphml.empty()) write_graphml(store, files.graphml, map);
  if (!files.vosviewer_map.empty()) write_vosviewer_map(store, files.vosviewer_map, map);
  if (!files.vosviewer_network.empty()) write_vosviewer_network(store, files.vosviewer_network, network);
  if (!files.clusters_csv.empty()) write_clusters_csv(store, files.clusters_csv, map);
  if (!files.themes_csv.empty()) write_themes_csv(store, files.themes_csv, map);
  if (!files.themes_svg.empty()) write_themes_svg(store, files.themes_svg, map);
  if (!files.map_svg.empty() || !files.map_html.empty()) {
    const MapScene scene = build_map_scene(map);
    if (!files.map_svg.empty()) write_map_svg(store, files.map_svg, map, scene);
    if (!files.map_html.empty()) write_map_html(store, files.map_html, map, scene);
  }
  store.close_all();
}

}  // namespace hl
