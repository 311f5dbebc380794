#include "maps/map_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "maps/file_text.h"
#include "values/number_text.h"

namespace hl {

namespace {

// Distinct colours for the first clusters, then again from the first.
constexpr const char* kPalette[] = {"#d62728", "#1f77b4", "#2ca02c", "#ff7f0e", "#9467bd",
                                    "#17becf", "#8c564b", "#e377c2", "#bcbd22", "#393b79",
                                    "#ad494a", "#637939", "#7b4173", "#3182bd", "#e6550d"};
constexpr size_t kPaletteSize = sizeof kPalette / sizeof kPalette[0];

// Labels run from size 10 to 14 with the root of the frequency share: a quarter of the highest
// frequency gives 12.
constexpr double kMinFont = 10, kFontRange = 4;
// Labels take about this share of the map part, which leaves room to keep them apart.
constexpr double kLabelShare = 0.11;
constexpr double kMinPlotArea = 900.0 * 650.0;
// Wider than the largest radius, 28, so circles at the edge of the layout stay inside the map
// part.
constexpr double kMargin = 50;
constexpr double kLegendWidth = 400;
// The characters of a legend row that fit beside its key at the legend's font size.
constexpr size_t kLegendChars = static_cast<size_t>((kLegendWidth - 30) / (kAverageGlyphWidth * 12));
constexpr size_t kMaxLegendRows = 60;

double max_frequency(const WordNetwork& network) {
  double m = 0;
  for (double f : network.frequency) m = std::max(m, f);
  return m;
}

// Lies between 0 and 1 when max is the network's highest frequency; a missing or negative
// frequency counts as 0.
double frequency_share(const WordNetwork& network, size_t i, double max) {
  return max > 0 && i < network.frequency.size() ? std::max(0.0, network.frequency[i]) / max : 0;
}

// The strongest positive cosines of word i as "j:cosine j:cosine ...".
std::string neighbour_list(const WordNetwork& network, size_t i) {
  std::vector<size_t> others;
  for (size_t j = 0; j < network.size(); ++j)
    if (j != i && network.cosine_at(i, j) > 0) others.push_back(j);
  const size_t n = std::min(kListedNeighbours, others.size());
  // Only the first n entries need to be in order. Equal cosines go by word index, which keeps the
  // output the same from run to run.
  std::partial_sort(others.begin(), others.begin() + long(n), others.end(), [&](size_t a, size_t b) {
    const double ca = network.cosine_at(i, a), cb = network.cosine_at(i, b);
    return ca != cb ? ca > cb : a < b;
  });
  std::string list;
  for (size_t m = 0; m < n; ++m) {
    if (m) list += ' ';
    append_integer(list, int64_t(others[m]));
    list += ':';
    append_number(list, network.cosine_at(i, others[m]), 3);
  }
  return list;
}

}  // namespace

const char* cluster_colour(int cluster) {
  // Cluster numbers start at 1. With 15 colours, cluster 16 gets the colour of cluster 1 again.
  return cluster > 0 ? kPalette[size_t(cluster - 1) % kPaletteSize] : "#9e9e9e";
}

YearSpan year_span(const MapPicture& picture) {
  YearSpan span;
  bool any = false;
  if (picture.years == nullptr) return span;
  for (const WordYears& y : *picture.years) {
    if (y.titles == 0) continue;
    // The first word with titles sets both ends; starting from the zeros would hold the lowest
    // year at 0.
    if (!any) span.first = span.last = y.mean, any = true;
    span.first = std::min(span.first, y.mean);
    span.last = std::max(span.last, y.mean);
  }
  return span;
}

std::string year_scale_colour(double t) {
  // Five stops from dark blue through green to yellow, evenly apart.
  static constexpr unsigned char kStops[5][3] = {
      {0x44, 0x01, 0x54}, {0x3b, 0x52, 0x8b}, {0x21, 0x91, 0x8c}, {0x5e, 0xc9, 0x62}, {0xfd, 0xe7, 0x25}};
  t = std::clamp(t, 0.0, 1.0) * 4;
  // The limit of 3 keeps t = 1 in the last segment, with f = 1, instead of reading past the last
  // stop. A share of 0.375 becomes 1.5: halfway from stop 1 to stop 2, so red is 46, between 59
  // and 33.
  const int s = std::min(3, static_cast<int>(t));
  const double f = t - s;
  // Seven characters and the terminating null.
  char text[8];
  int rgb[3];
  for (int c = 0; c < 3; ++c)
    rgb[c] = static_cast<int>(std::lround(kStops[s][c] + f * (kStops[s + 1][c] - kStops[s][c])));
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

std::string year_colour(const MapPicture& picture, const YearSpan& span, size_t i) {
  if (picture.years == nullptr || i >= picture.years->size() || (*picture.years)[i].titles == 0) return "#c8c8c8";
  const double width = span.last - span.first;
  // When all means are equal there is no width to divide by, and the words take the middle colour.
  return year_scale_colour(width > 0 ? ((*picture.years)[i].mean - span.first) / width : 0.5);
}

// A legend row's words as many as fit in `chars` characters: whole words from the first,
// and an ellipsis in a first word too long alone.
static std::string fit_legend_text(const std::string& text, size_t chars) {
  if (character_count(text) <= chars) return text;
  size_t keep = 0;
  // Remembers the last separator whose text before it fits. The end of the text needs no test,
  // since the whole is already known to be too long.
  for (size_t at = text.find(", "); at != std::string::npos; at = text.find(", ", at + 1)) {
    if (character_count(std::string_view(text).substr(0, at)) > chars) break;
    keep = at;
  }
  if (keep > 0) return text.substr(0, keep);
  std::string cut;
  size_t count = 0;
  // Stops one character short to leave room for the ellipsis. Characters are counted, not bytes,
  // so a multibyte letter is never cut in two.
  for (size_t i = 0; i < text.size() && count + 1 < chars; ++i) {
    cut += text[i];
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    // A character's continuation bytes follow it whole.
    while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) cut += text[++i];
  }
  return cut + "\u2026";
}

// Visits each pair in both directions, which leaves the mean unchanged when the cosines are
// symmetric.
double mean_positive_cosine(const WordNetwork& network) {
  double sum = 0;
  size_t count = 0;
  const size_t k = network.size();
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j)
      if (i != j && network.cosine_at(i, j) > 0) sum += network.cosine_at(i, j), ++count;
  return count ? sum / double(count) : 0;
}

std::string top_words_text(const MapPicture& picture, const Theme& theme, size_t count) {
  std::string text;
  for (size_t n = 0; n < theme.top_words.size() && n < count; ++n) {
    const auto i = size_t(theme.top_words[n]);
    // A skipped index still uses up one of the count, so the text can hold fewer words than asked
    // for.
    if (i >= picture.network.size()) continue;
    if (!text.empty()) text += ", ";
    text += word_as_utf8(map_label(picture, i));
  }
  return text;
}

MapScene build_map_scene(const MapPicture& picture) {
  const WordNetwork& network = picture.network;
  const size_t k = network.size();
  MapScene scene;
  scene.nodes.resize(k);
  const double fmax = max_frequency(network);

  // Label sizes first: they decide how large the map part must be.
  double label_area = 0;
  for (size_t i = 0; i < k; ++i) {
    SceneNode& n = scene.nodes[i];
    n.label = word_as_utf8(map_label(picture, i));
    n.font_size = kMinFont + kFontRange * std::sqrt(frequency_share(network, i, fmax));
    n.box = label_box(character_count(n.label), n.font_size);
    label_area += n.box.width * n.box.height;
    n.cluster = i < picture.clustering.cluster.size() ? picture.clustering.cluster[i] : 0;
    n.neighbours = neighbour_list(network, i);
  }

  double lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
  for (size_t i = 0; i < k && i < picture.points.size(); ++i) {
    const MapPoint& p = picture.points[i];
    lo_x = i ? std::min(lo_x, p.x) : p.x, hi_x = i ? std::max(hi_x, p.x) : p.x;
    lo_y = i ? std::min(lo_y, p.y) : p.y, hi_y = i ? std::max(hi_y, p.y) : p.y;
  }
  const double span_x = hi_x - lo_x, span_y = hi_y - lo_y;
  const double aspect = std::clamp(span_y > 0 ? span_x / span_y : 1.0, 0.75, 1.6);
  const double area = std::max(kMinPlotArea, label_area / kLabelShare);
  const double plot_height = std::round(std::sqrt(area / aspect));
  scene.plot_width = std::round(area / plot_height);
  const double inner_w = scene.plot_width - 2 * kMargin, inner_h = plot_height - 2 * kMargin;
  // One scale for both axes, so that distances keep their meaning.
  const double scale = std::min(span_x > 0 ? inner_w / span_x : 1e300,
                                span_y > 0 ? inner_h / span_y : 1e300);
  const double spacing = std::sqrt(inner_w * inner_h / double(std::max<size_t>(k, 1)));
  const double r_max = std::clamp(0.3 * spacing, 5.0, 28.0);
  for (size_t i = 0; i < k; ++i) {
    SceneNode& n = scene.nodes[i];
    const MapPoint p = i < picture.points.size() ? picture.points[i] : MapPoint{};
    n.x = scene.plot_width / 2 + (scale < 1e299 ? (p.x - (lo_x + hi_x) / 2) * scale : 0);
    n.y = plot_height / 2 + (scale < 1e299 ? (p.y - (lo_y + hi_y) / 2) * scale : 0);
    n.r = r_max * std::sqrt(frequency_share(network, i, fmax));
  }

  // The legend: one row per cluster, as many as the picture holds.
  const std::vector<Theme>& themes = picture.themes;
  const size_t rows = std::min(themes.size(), kMaxLegendRows);
  scene.height = std::max(plot_height, 60 + kLegendRowHeight * double(rows + 1));
  scene.legend_x = scene.plot_width + 10;
  scene.width = scene.legend_x + kLegendWidth;
  const bool all_fit = themes.size() <= kMaxLegendRows;
  for (size_t t = 0; t < themes.size() && scene.legend.size() < (all_fit ? rows : rows - 1); ++t) {
    const std::string number = std::to_string(themes[t].number) + " ";
    scene.legend.push_back({themes[t].number, fit_legend_text(top_words_text(picture, themes[t], 5),
                                                             kLegendChars - number.size())});
  }
  scene.clusters_not_listed = themes.size() - scene.legend.size();

  // Labels: the most frequent words choose their spots first.
  std::vector<size_t> order(k);
  for (size_t i = 0; i < k; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return frequency_share(network, a, fmax) > frequency_share(network, b, fmax);
  });
  scene.drawing_order = order;
  std::vector<LabelRequest> requests(k);
  for (size_t i = 0; i < k; ++i) {
    const SceneNode& n = scene.nodes[i];
    requests[i] = {n.x, n.y, n.r, n.box.width, n.box.height};
  }
  const std::vector<LabelBox> boxes = place_labels(requests, order, scene.plot_width, plot_height);
  for (size_t i = 0; i < k; ++i) scene.nodes[i].box = boxes[i];

  // Edges above the mean positive strength, at most the strongest drawn_links() of them, in
  // shades by rank: each shade holds an equal share of them, the weakest the lightest.
  // Stronger edges are drawn later, on top.
  scene.edge_threshold = mean_positive_cosine(network);
  struct Edge {
    double cosine;
    size_t i, j;
  };
  std::vector<Edge> edges;
  // With --links significant only the links that pass the false discovery rate.
  const LinkTests* tests = picture.options != nullptr && picture.options->significant_links ? picture.link_tests : nullptr;
  const auto passes = [&](size_t i, size_t j) { return tests == nullptr || tests->significant[i * k + j] != 0; };
  for (size_t i = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j)
      if (network.cosine_at(i, j) > scene.edge_threshold && passes(i, j)) edges.push_back({network.cosine_at(i, j), i, j});
  std::stable_sort(edges.begin(), edges.end(),
                   [](const Edge& a, const Edge& b) { return a.cosine < b.cosine; });
  const size_t limit = drawn_links(picture);
  if (edges.size() > limit) edges.erase(edges.begin(), edges.end() - static_cast<std::ptrdiff_t>(limit));
  scene.shades.resize(kEdgeShades);
  for (int s = 0; s < kEdgeShades; ++s) {
    scene.shades[size_t(s)].opacity = 0.025 + 0.035 * s;
    scene.shades[size_t(s)].width = 0.4 + 0.2 * s;
  }
  for (size_t e = 0; e < edges.size(); ++e)
    scene.shades[e * kEdgeShades / edges.size()].pairs.emplace_back(edges[e].i, edges[e].j);
  return scene;
}

}  // namespace hl
