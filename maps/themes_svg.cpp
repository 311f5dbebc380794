// themes.svg: the strategic diagram. One circle per cluster at its Callon centrality and
// density, on linear axes from the lowest to the highest value among the themes, its area
// after the cluster's frequency, labelled with its two top words inside the frame; the axes
// cross at the medians of the two measures, and the four quadrants are named outside the
// frame, where no label goes.
#include <algorithm>
#include <cmath>

#include "maps/label_placement.h"
#include "maps/map_drawing.h"
#include "maps/map_markup.h"
#include "maps/file_text.h"
#include "platform/store/output_file.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr double kWidth = 1000, kHeight = 800;
constexpr double kLeft = 90, kRight = 970, kTop = 80, kBottom = 690;
constexpr double kMaxRadius = 42;
constexpr double kFontSize = 12;
// Room inside the frame so that a circle at rank 0 or 1 stays in it.
constexpr double kInset = kMaxRadius + 6;

// A share (0 to 1) of an axis from `from` to `to` pixels, inset at both ends.
double at(double share, double from, double to) {
  const double dir = to > from ? 1 : -1;
  return from + dir * kInset + share * (to - from - 2 * dir * kInset);
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One of Callon's measures on an axis: the lowest value at 0, the highest at 1, and the
// median where the other axis crosses. With all values equal, everything sits in the middle.
struct Scale {
  double low = 0, high = 0, middle = 0;
  explicit Scale(const std::vector<double>& values) : middle(median(values)) {
    if (values.empty()) return;
    low = *std::min_element(values.begin(), values.end());
    high = *std::max_element(values.begin(), values.end());
  }
  double share(double value) const { return high > low ? (value - low) / (high - low) : 0.5; }
};


}  // namespace

void write_themes_svg(Store& store, const std::string& file, const MapPicture& picture) {
  const std::vector<Theme>& themes = picture.themes;
  double fmax = 0;
  for (const Theme& t : themes) fmax = std::max(fmax, t.frequency);
  std::vector<double> centrality, density;
  for (const Theme& t : themes) centrality.push_back(t.callon_centrality), density.push_back(t.callon_density);
  const Scale cs(centrality), ds(density);
  const auto x = [&](double value) { return at(cs.share(value), kLeft, kRight); };
  const auto y = [&](double value) { return at(ds.share(value), kBottom, kTop); };

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  append_svg_start(out, kWidth, kHeight, MarkupFor::kFile);
  append_svg_text(out, kWidth / 2, 28, "middle", " font-size=\"17\" font-weight=\"bold\"",
              "Strategic diagram of the themes");
  // The frame, the axes through the medians, the quadrant names above and below it.
  out += "<rect class=\"frame\" x=\"90\" y=\"80\" width=\"880\" height=\"610\" fill=\"none\" "
         "stroke=\"#9a9a9a\"/>\n<g class=\"axes\" stroke=\"#555555\" stroke-dasharray=\"6 4\">\n";
  const double mx = x(cs.middle), my = y(ds.middle);
  out += "<line x1=\"";
  append_number(out, mx);
  out += "\" y1=\"80\" x2=\"";
  append_number(out, mx);
  out += "\" y2=\"690\"/>\n<line x1=\"90\" y1=\"";
  append_number(out, my);
  out += "\" x2=\"970\" y2=\"";
  append_number(out, my);
  out += "\"/>\n</g>\n<g class=\"quadrants\" font-size=\"14\" fill=\"#6a6a6a\" font-style=\"italic\">\n";
  append_svg_text(out, kRight, kTop - 10, "end", "", "motor themes");
  append_svg_text(out, kLeft, kTop - 10, "start", "", "highly developed and isolated themes");
  append_svg_text(out, kLeft, kBottom + 20, "start", "", "emerging or declining themes");
  append_svg_text(out, kRight, kBottom + 20, "end", "", "basic and transversal themes");
  out += "</g>\n<g class=\"axis-titles\" font-size=\"13\" fill=\"#1b1b1b\">\n";
  append_svg_text(out, (kLeft + kRight) / 2, kBottom + 66, "middle", "",
              "Callon centrality (links to the other clusters); the axes cross at the medians");
  append_svg_text(out, -(kTop + kBottom) / 2, 40, "middle", " transform=\"rotate(-90)\"",
              "Callon density (links within the cluster)");
  out += "</g>\n<g class=\"ticks\" font-size=\"11\" fill=\"#555555\">\n";
  // The lowest value, the median and the highest, each tick once; the median's is dropped
  // where it would run into an end's.
  const auto ticks = [](const Scale& scale, double room, const auto& place) {
    std::vector<double> values = {scale.low};
    if (scale.high > scale.low) {
      if (std::fabs(place(scale.middle) - place(scale.low)) > room &&
          std::fabs(place(scale.high) - place(scale.middle)) > room)
        values.push_back(scale.middle);
      values.push_back(scale.high);
    }
    return values;
  };
  const auto tick = [](double value) {
    std::string text;
    append_number(text, value, std::fabs(value) < 10 ? 2 : 1);
    return text;
  };
  for (double v : ticks(cs, 40, x)) append_svg_text(out, x(v), kBottom + 40, "middle", "", tick(v));
  for (double v : ticks(ds, 16, y)) append_svg_text(out, kLeft - 6, y(v) + 4, "end", "", tick(v));
  out += "</g>\n";

  // Circles, then their labels beside them, inside the frame.
  std::vector<LabelRequest> requests;
  std::vector<std::string> texts;
  std::vector<size_t> order;
  out += "<g class=\"themes\" stroke=\"#ffffff\" stroke-width=\"1\" fill-opacity=\"0.8\">\n";
  for (size_t t = 0; t < themes.size(); ++t) {
    const double r = fmax > 0 ? kMaxRadius * std::sqrt(std::max(0.0, themes[t].frequency) / fmax) : 0;
    const double cx = x(themes[t].callon_centrality), cy = y(themes[t].callon_density);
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
    requests.push_back({cx - kLeft, cy - kTop, r, box.width, box.height});
    order.push_back(t);
  }
  // Larger themes choose their spot first.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return themes[a].frequency > themes[b].frequency; });
  out += "</g>\n<g class=\"theme-labels\" font-size=\"12\" fill=\"#1b1b1b\" stroke=\"#ffffff\" "
         "stroke-width=\"2.4\" stroke-opacity=\"0.8\" paint-order=\"stroke\">\n";
  const std::vector<LabelBox> boxes = place_labels(requests, order, kRight - kLeft, kBottom - kTop);
  for (size_t t = 0; t < themes.size(); ++t)
    append_svg_text(out, kLeft + boxes[t].x, kTop + boxes[t].y + 0.78 * boxes[t].height, "start", "", texts[t]);
  out += "</g>\n</svg>\n";

  OutputFile file_out(store, file);
  file_out.write(out);
  file_out.commit();
}

}  // namespace hl
