// The word map as drawn, shared by the SVG file and the HTML page: the picture's size, a
// circle per word (area after frequency, colour after cluster), its label placed beside
// it, the edges above the mean positive cosine in shades, and the legend of clusters.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "maps/label_placement.h"
#include "maps/map_drawing.h"

namespace hl {

struct SceneNode {
  double x = 0, y = 0, r = 0;
  int cluster = 0;          ///< 0 when the word has none
  std::string label;        ///< UTF-8, not escaped
  double font_size = 0;
  LabelBox box;             ///< where the label stands
  std::string neighbours;   ///< its strongest positive cosines, "j:cosine j:cosine ..."
};

/// Edges of one shade: the weaker, the lighter and thinner.
struct EdgeShade {
  double opacity = 0, width = 0;
  std::vector<std::pair<size_t, size_t>> pairs;
};

struct LegendRow {
  int cluster = 0;
  std::string text;  ///< UTF-8 top words, not escaped
};

struct MapScene {
  double width = 0, height = 0;  ///< the whole picture, legend included
  double plot_width = 0;         ///< the map part, left of the legend
  double legend_x = 0;
  std::vector<SceneNode> nodes;  ///< in word order
  std::vector<size_t> drawing_order;  ///< largest circle first
  double edge_threshold = 0;     ///< the mean positive cosine
  std::vector<EdgeShade> shades; ///< lightest first
  std::vector<LegendRow> legend;
  size_t clusters_not_listed = 0;
  std::string edges_markup;      ///< the edges as SVG (edges_markup() in map_markup.h),
                                 ///< the same in the file and the page; made when empty
};

inline constexpr int kEdgeShades = 6;
/// The neighbours listed for a word on the page: its strongest positive cosines.
inline constexpr size_t kListedNeighbours = 5;
inline constexpr double kLegendRowHeight = 20;

MapScene build_map_scene(const MapPicture& picture);

/// Mean of the positive off-diagonal cosines; 0 when there is none.
double mean_positive_cosine(const WordNetwork& network);

/// The fill colour of a cluster ("#rrggbb"); grey for 0.
const char* cluster_colour(int cluster);

/// The years the colour scale of a map by year spans: the lowest and highest mean year of
/// the words; {0, 0} without years.
struct YearSpan {
  double first = 0, last = 0;
};
YearSpan year_span(const MapPicture& picture);
/// The fill colour of a word by its mean year ("#rrggbb", dark blue to yellow); grey
/// for a word without years.
std::string year_colour(const MapPicture& picture, const YearSpan& span, size_t i);
/// The colour at share t (0 to 1) of the year scale.
std::string year_scale_colour(double t);

/// The first `count` top words of a theme as "word, word, ...", UTF-8.
std::string top_words_text(const MapPicture& picture, const Theme& theme, size_t count);

}  // namespace hl
