// The pictures: the word map (SVG), the strategic diagram of the themes (SVG) and a
// self-contained page with the map (HTML). All go through OutputFile.
#pragma once

#include <string>
#include <vector>

#include "maps/layout.h"
#include "maps/map_options.h"
#include "maps/title_years.h"
#include "maps/link_tests.h"
#include "maps/stability.h"
#include "maps/themes.h"
#include "platform/store/table.h"

namespace hl {

struct MapPicture {
  const WordNetwork& network;
  const Clustering& clustering;
  const std::vector<Theme>& themes;
  const std::vector<MapPoint>& points;
  /// The labels the pictures and map files show (the words as the titles write them); the
  /// network's own labels where this is null or a label is empty.
  const std::vector<std::string>* labels = nullptr;
  /// What made the map, for the files' headers; the defaults where null.
  const MapOptions* options = nullptr;
  /// The run's cosines where the map's link strengths (network.cosine) are another
  /// normalisation; null when they are the cosines themselves.
  const std::vector<double>* run_cosines = nullptr;
  /// Per word, the years of the titles holding it; null when the titles have no years.
  const std::vector<WordYears>* years = nullptr;
  /// Per cluster number, its most typical titles (most of their words in it); null when
  /// the titles are not at hand.
  const std::vector<std::vector<std::string>>* typical_titles = nullptr;
  /// The clusters' stability and the words' shares; null when the titles were not drawn
  /// again.
  const ClusterStability* stability = nullptr;
  /// The p-values of the links; null where the strengths are not the counts' own.
  const LinkTests* link_tests = nullptr;
};

/// The label of word i as the map shows it: bytes as stored or written, not yet UTF-8.
inline const std::string& map_label(const MapPicture& picture, size_t i) {
  if (picture.labels != nullptr && i < picture.labels->size() && !(*picture.labels)[i].empty())
    return (*picture.labels)[i];
  return picture.network.labels[i];
}

/// The strongest links drawn in the pictures.
inline size_t drawn_links(const MapPicture& picture) {
  return picture.options != nullptr ? picture.options->links : MapOptions{}.links;
}

/// The word map as drawn (map_scene.h): built once, for both the SVG file and the page.
struct MapScene;

void write_map_svg(Store& store, const std::string& file, const MapPicture& picture,
                   const MapScene& scene);
/// The word map with the words coloured by their mean year and a colour scale as its
/// legend; needs picture.years.
void write_years_svg(Store& store, const std::string& file, const MapPicture& picture,
                     const MapScene& scene);
void write_themes_svg(Store& store, const std::string& file, const MapPicture& picture);
void write_map_html(Store& store, const std::string& file, const MapPicture& picture,
                    const MapScene& scene);

}  // namespace hl
