// themes.svg: the strategic diagram. One circle per cluster at (centrality, density), its
// area after the cluster's frequency, labelled with its two top words; the axes cross at
// the medians and the four quadrants carry their names.
#include <algorithm>
#include <cmath>

#include "maps/label_placement.h"
#include "maps/map_drawing.h"
#include "maps/map_markup.h"
#include "maps/file_text.h"
#include "platform/store/output_file.h"

namespace hl {

namespace {

constexpr double kWidth = 1000, kHeight = 760;
constexpr double kLeft = 90, kRight = 970, kTop = 60, kBottom = 690;
constexpr double kMaxRadius = 42;
constexpr double kFontSize = 12;

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A linear axis from the values' range, padded so that circles stay inside.
struct Axis {
  double lo = 0, hi = 1, from = 0, to = 1;
  Axis(const std::vector<double>& values, double from_px, double to_px) : from(from_px), to(to_px) {
    if (!values.empty()) {
      lo = *std::min_element(values.begin(), values.end());
      hi = *std::max_element(values.begin(), values.end());
    }
    const double pad = hi > lo ? (hi - lo) * 0.12 : std::max(std::fabs(lo) * 0.5, 0.5);
    lo -= pad;
    hi += pad;
  }
  double at(double v) const { return from + (v - lo) / (hi - lo) * (to - from); }
};

void append_text(std::string& out, double x, double y, const char* anchor, const char* extra,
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

}  // namespace

void write_themes_svg(Store& store, const std::string& file, const MapPicture& picture) {
  const std::vector<Theme>& themes = picture.themes;
  std::vector<double> centrality, density;
  double fmax = 0;
  for (const Theme& t : themes) {
    centrality.push_back(t.centrality);
    density.push_back(t.density);
    fmax = std::max(fmax, t.frequency);
  }
  const Axis x(centrality, kLeft, kRight), y(density, kBottom, kTop);

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  append_svg_start(out, kWidth, kHeight, MarkupFor::kFile);
  append_text(out, kWidth / 2, 30, "middle", " font-size=\"17\" font-weight=\"bold\"",
              "Strategic diagram of the themes");
  // The frame, the axes through the medians and the quadrant names.
  out += "<rect class=\"frame\" x=\"90\" y=\"60\" width=\"880\" height=\"630\" fill=\"none\" "
         "stroke=\"#9a9a9a\"/>\n<g class=\"axes\" stroke=\"#555555\" stroke-dasharray=\"6 4\">\n";
  const double mx = x.at(median(centrality)), my = y.at(median(density));
  out += "<line x1=\"";
  append_number(out, mx);
  out += "\" y1=\"60\" x2=\"";
  append_number(out, mx);
  out += "\" y2=\"690\"/>\n<line x1=\"90\" y1=\"";
  append_number(out, my);
  out += "\" x2=\"970\" y2=\"";
  append_number(out, my);
  out += "\"/>\n</g>\n<g class=\"quadrants\" font-size=\"14\" fill=\"#6a6a6a\" font-style=\"italic\">\n";
  append_text(out, kRight - 10, kTop + 22, "end", "", "motor themes");
  append_text(out, kLeft + 10, kTop + 22, "start", "", "highly developed and isolated themes");
  append_text(out, kLeft + 10, kBottom - 12, "start", "", "emerging or declining themes");
  append_text(out, kRight - 10, kBottom - 12, "end", "", "basic and transversal themes");
  out += "</g>\n<g class=\"axis-titles\" font-size=\"13\" fill=\"#1b1b1b\">\n";
  append_text(out, (kLeft + kRight) / 2, kBottom + 40, "middle", "",
              "centrality (sum of cosines to the words of other clusters)");
  append_text(out, -(kTop + kBottom) / 2, 40, "middle", " transform=\"rotate(-90)\"",
              "density (mean cosine within the cluster)");
  out += "</g>\n<g class=\"ticks\" font-size=\"11\" fill=\"#555555\">\n";
  std::string tick;
  for (double v : {x.lo, median(centrality), x.hi}) {
    tick.clear();
    append_number(tick, v, 2);
    append_text(out, x.at(v), kBottom + 16, "middle", "", tick);
  }
  for (double v : {y.lo, median(density), y.hi}) {
    tick.clear();
    append_number(tick, v, 3);
    append_text(out, kLeft - 6, y.at(v) + 4, "end", "", tick);
  }
  out += "</g>\n";

  // Circles, then their labels beside them.
  std::vector<LabelRequest> requests;
  std::vector<std::string> texts;
  std::vector<size_t> order;
  out += "<g class=\"themes\" stroke=\"#ffffff\" stroke-width=\"1\" fill-opacity=\"0.8\">\n";
  for (size_t t = 0; t < themes.size(); ++t) {
    const double r = fmax > 0 ? kMaxRadius * std::sqrt(std::max(0.0, themes[t].frequency) / fmax) : 0;
    const double cx = x.at(themes[t].centrality), cy = y.at(themes[t].density);
    out += "<circle class=\"theme\" cx=\"";
    append_number(out, cx);
    out += "\" cy=\"";
    append_number(out, cy);
    out += "\" r=\"";
    append_number(out, r, 2);
    out += "\" fill=\"";
    out += cluster_colour(themes[t].number);
    out += "\"/>\n";
    texts.push_back(top_words_text(picture, themes[t], 2));
    const LabelBox box = label_box(character_count(texts.back()), kFontSize);
    requests.push_back({cx, cy, r, box.width, box.height});
    order.push_back(t);
  }
  out += "</g>\n<g class=\"theme-labels\" font-size=\"12\" fill=\"#1b1b1b\" stroke=\"#ffffff\" "
         "stroke-width=\"2.4\" stroke-opacity=\"0.8\" paint-order=\"stroke\">\n";
  const std::vector<LabelBox> boxes = place_labels(requests, order, kWidth, kBottom);
  for (size_t t = 0; t < themes.size(); ++t)
    append_text(out, boxes[t].x, boxes[t].y + 0.78 * boxes[t].height, "start", "", texts[t]);
  out += "</g>\n</svg>\n";

  OutputFile file_out(store, file);
  file_out.write(out);
  file_out.commit();
}

}  // namespace hl
