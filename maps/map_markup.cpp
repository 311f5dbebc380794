/*
 * Turns a laid-out scene into SVG text by appending to one string. map_svg_markup puts the pieces
 * together in painting order: the opening tag with a white ground, edges, circles, labels, then
 * the legend, so that later pieces lie over earlier ones. The scene gives positions, sizes and
 * shades; the picture adds frequencies and, where its pointers are not null, stability and years.
 * MarkupFor decides between a file that stands alone and markup inside the page, which also
 * carries the ids and data attributes that the page's script reads.
 */
#include "maps/map_markup.h"

#include <algorithm>

#include "maps/file_text.h"
#include "values/number_text.h"

namespace hl {

namespace {

// Below this share of the samples a word is drawn faded (Hennig's line for a cluster that
// is not real).
constexpr double kStableShare = 0.5;
// Set on the circle itself, it takes the place of the 0.9 that the group of nodes hands down.
constexpr double kFadedOpacity = 0.35;

// Positions where the baseline of a label stands within its box.
constexpr double kBaseline = 0.78;

// Writes its own leading space, so calls can follow one another directly after a tag name or a
// closing quote. The name goes out unescaped.
void append_attribute(std::string& out, const char* name, double value, int decimals = 1) {
  out += ' ';
  out += name;
  out += "=\"";
  append_number(out, value, decimals);
  out += '"';
}

// One path per edge: renderers stroke a path of many parts with opacity slowly.
void append_edges(std::string& out, const MapScene& scene) {
  out += "<g class=\"edges\" fill=\"none\" stroke=\"#6f7780\" stroke-linecap=\"round\">\n";
  // Opacity and width are written once for each shade and inherited by its paths. Shades are
  // painted in their order in the scene, a later one over an earlier one.
  for (const EdgeShade& shade : scene.shades) {
    if (shade.pairs.empty()) continue;
    out += "<g";
    append_attribute(out, "stroke-opacity", shade.opacity, 2);
    append_attribute(out, "stroke-width", shade.width, 2);
    out += ">\n";
    for (const auto& [i, j] : shade.pairs) {
      const SceneNode &a = scene.nodes[i], &b = scene.nodes[j];
      out += "<path d=\"M";
      append_number(out, a.x);
      out += ' ';
      append_number(out, a.y);
      out += 'L';
      append_number(out, b.x);
      out += ' ';
      append_number(out, b.y);
      out += "\"/>\n";
    }
    out += "</g>\n";
  }
  out += "</g>\n";
}

// Circles are written in drawing order, later ones on top, but i stays the word's index in the
// network. Ids, neighbour lists and labels therefore agree whatever the order is.
void append_nodes(std::string& out, const MapPicture& picture, const MapScene& scene,
                  MarkupFor use) {
  const YearSpan span = year_span(picture);
  out += "<g class=\"nodes\" stroke=\"#ffffff\" stroke-width=\"0.8\" fill-opacity=\"0.9\">\n";
  for (size_t i : scene.drawing_order) {
    const SceneNode& n = scene.nodes[i];
    out += "<circle class=\"node\"";
    if (use == MarkupFor::kPage) {
      out += " id=\"n";
      append_integer(out, int64_t(i));
      out += "\" data-i=\"";
      append_integer(out, int64_t(i));
      out += "\" data-label=\"";
      append_escaped(out, n.label);
      out += "\" data-freq=\"";
      append_number(out, i < picture.network.frequency.size() ? picture.network.frequency[i] : 0, 2);
      out += "\" data-cluster=\"";
      append_integer(out, n.cluster);
      out += "\" data-nb=\"";
      // The page splits this text at spaces into pairs and each pair at its colon: 3:0.63 names
      // the circle n3 with strength 0.63. It goes in unescaped, so it has to stay free of quotes
      // and markup.
      out += n.neighbours;
      out += "\" data-cc=\"";
      out += cluster_colour(n.cluster);
      out += '"';
      if (picture.stability != nullptr) {
        out += " data-share=\"";
        append_number(out, picture.stability->word[i], 2);
        out += "\" data-stability=\"";
        // Clusters count from 1 and the vector from 0, so cluster 1 reads entry 0. A cluster
        // number of 0 would wrap round to a huge index; with stability given, each word needs a
        // cluster of at least 1.
        append_number(out, picture.stability->cluster[static_cast<size_t>(n.cluster - 1)], 2);
        out += '"';
      }
      if (picture.years != nullptr) {
        out += " data-yc=\"" + year_colour(picture, span, i) + "\" data-year=\"";
        // A word without dated titles, or beyond the end of the list, keeps an empty data-year.
        if (i < picture.years->size() && (*picture.years)[i].titles > 0) append_number(out, (*picture.years)[i].mean, 1);
        out += '"';
      }
    }
    append_attribute(out, "cx", n.x);
    append_attribute(out, "cy", n.y);
    append_attribute(out, "r", n.r, 2);
    // A word that most samples of the titles put outside its cluster is drawn faded.
    if (picture.stability != nullptr && picture.stability->word[i] < kStableShare)
      append_attribute(out, "fill-opacity", kFadedOpacity, 2);
    out += " fill=\"";
    // The page starts with the colours by cluster, the same value as in data-cc, so switching back
    // from the years restores them exactly.
    out += use == MarkupFor::kYearFile ? year_colour(picture, span, i) : std::string(cluster_colour(n.cluster));
    out += "\"/>\n";
  }
  out += "</g>\n";
}

void append_labels(std::string& out, const MapScene& scene, MarkupFor use) {
  out += "<g class=\"labels\" fill=\"#1b1b1b\" stroke=\"#ffffff\" stroke-width=\"2.4\" "
         "stroke-opacity=\"0.8\" stroke-linejoin=\"round\" paint-order=\"stroke\">\n";
  for (size_t i : scene.drawing_order) {
    const SceneNode& n = scene.nodes[i];
    out += "<text class=\"label\"";
    if (use == MarkupFor::kPage) {
      // The label carries only the index; the id n with that index belongs to the circle, and ids
      // have to be unique in a page.
      out += " data-i=\"";
      append_integer(out, int64_t(i));
      out += '"';
    }
    append_attribute(out, "x", n.box.x);
    // SVG places text by its baseline, while the box is given by its top edge: a top of 100 and a
    // height of 20 put the baseline at 100 + 0.78 * 20 = 115.6.
    append_attribute(out, "y", n.box.y + kBaseline * n.box.height);
    append_attribute(out, "font-size", n.font_size, 2);
    out += '>';
    append_escaped(out, n.label);
    out += "</text>\n";
  }
  out += "</g>\n";
}

// `extra`: more attributes of the legend's group.
void append_legend(std::string& out, const MapScene& scene, const char* extra = "") {
  const double x = scene.legend_x;
  out += "<g class=\"legend\"";
  out += extra;
  out += " font-size=\"12\" fill=\"#1b1b1b\">\n<text";
  append_attribute(out, "x", x);
  out += " y=\"34\" font-size=\"15\" font-weight=\"bold\">Clusters</text>\n";
  double y = 60;
  for (const LegendRow& row : scene.legend) {
    out += "<circle class=\"key\"";
    append_attribute(out, "cx", x + 7);
    // y is the baseline of the row's text; the key is raised by 4 to sit beside the middle of the
    // letters.
    append_attribute(out, "cy", y - 4);
    out += " r=\"6\" fill=\"";
    out += cluster_colour(row.cluster);
    out += "\"/><text class=\"legend-row\"";
    append_attribute(out, "x", x + 20);
    append_attribute(out, "y", y);
    out += "><tspan font-weight=\"bold\">";
    append_integer(out, row.cluster);
    out += "</tspan> ";
    append_escaped(out, row.text);
    out += "</text>\n";
    y += kLegendRowHeight;
  }
  // y already stands one row below the last listed cluster, so this line continues the list.
  if (scene.clusters_not_listed > 0) {
    out += "<text class=\"legend-row\"";
    append_attribute(out, "x", x + 20);
    append_attribute(out, "y", y);
    out += ">and ";
    append_integer(out, int64_t(scene.clusters_not_listed));
    out += " more clusters</text>\n";
  }
  out += "</g>\n";
}

}  // namespace

// A file of its own needs the namespace to be read as SVG; inside HTML the parser supplies it, and
// the id is what the page's styles and script look for. The element is left open: the caller
// writes the closing tag.
void append_svg_start(std::string& out, double width, double height, MarkupFor use) {
  out += use != MarkupFor::kPage ? "<svg xmlns=\"http://www.w3.org/2000/svg\"" : "<svg id=\"map\"";
  append_attribute(out, "width", width, 0);
  append_attribute(out, "height", height, 0);
  out += " viewBox=\"0 0 ";
  append_number(out, width, 0);
  out += ' ';
  append_number(out, height, 0);
  out += "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

// Only the text is escaped. `extra` goes in as it is, directly after a closing quote, so unless
// empty it has to begin with a space.
void append_svg_text(std::string& out, double x, double y, const char* anchor, const char* extra,
                     std::string_view utf8) {
  out += "<text x=\"";
  append_number(out, x);
  out += "\" y=\"";
  append_number(out, y);
  out += "\" text-anchor=\"";
  out += anchor;
  out += '"';
  out += extra;
  out += '>';
  append_escaped(out, utf8);
  out += "</text>\n";
}

// Gives the same text as map_svg_markup would make itself; stored in the scene's edges_markup, it
// is used there instead of being built again.
std::string edges_markup(const MapScene& scene) {
  std::string out;
  append_edges(out, scene);
  return out;
}

// The colour scale of the map by year, where the map file has its legend; `extra`: more
// attributes of its group.
void append_year_legend(std::string& out, const MapPicture& picture, const MapScene& scene,
                        const char* extra = "") {
  const YearSpan span = year_span(picture);
  const double x = scene.legend_x;
  out += "<g class=\"legend\"";
  out += extra;
  out += " font-size=\"12\" fill=\"#1b1b1b\">\n<text";
  append_attribute(out, "x", x);
  out += " y=\"34\" font-size=\"15\" font-weight=\"bold\">Mean year of the titles</text>\n";
  constexpr int kSteps = 10;
  for (int s = 0; s < kSteps; ++s) {
    out += "<rect class=\"scale\"";
    append_attribute(out, "x", x + 24.0 * s);
    // Each box shows the colour at the middle of its step: 0.05 for the first, 0.95 for the last.
    out += " y=\"50\" width=\"24\" height=\"14\" fill=\"" + year_scale_colour((s + 0.5) / kSteps) + "\"/>\n";
  }
  for (int end = 0; end < 2; ++end) {
    out += "<text class=\"scale-year\"";
    // The boxes span 10 * 24 = 240 units. The last year is anchored at its end, so it finishes
    // flush with the right edge.
    append_attribute(out, "x", x + (end ? 24.0 * kSteps : 0));
    out += " y=\"80\"";
    if (end) out += " text-anchor=\"end\"";
    out += '>';
    append_number(out, end ? span.last : span.first, 1);
    out += "</text>\n";
  }
  out += "</g>\n";
}

std::string map_svg_markup(const MapPicture& picture, const MapScene& scene, MarkupFor use) {
  std::string out;
  // A rough guess that only saves reallocations; the string grows past it where needed.
  out.reserve(256 * (scene.nodes.size() + 1));
  append_svg_start(out, scene.width, scene.height, use);
  if (scene.edges_markup.empty()) append_edges(out, scene);
  else out += scene.edges_markup;
  append_nodes(out, picture, scene, use);
  append_labels(out, scene, use);
  if (use == MarkupFor::kYearFile) {
    append_year_legend(out, picture, scene);
  } else if (use == MarkupFor::kPage && picture.years != nullptr) {
    // The page colours by cluster or by year; its script shows the legend of the colours.
    append_legend(out, scene, " id=\"cluster-legend\"");
    // Both legends stand at the same place, so this one starts hidden and the script shows one at
    // a time.
    append_year_legend(out, picture, scene, " id=\"year-legend\" display=\"none\"");
  } else {
    append_legend(out, scene);
  }
  out += "</svg>\n";
  return out;
}

}  // namespace hl
