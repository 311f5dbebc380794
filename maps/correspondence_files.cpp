// correspondence.csv and correspondence.svg: the correspondence analysis of the counts as
// a table and as the plane of its first two axes.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "maps/file_text.h"
#include "maps/label_placement.h"
#include "maps/map_markup.h"
#include "maps/map_scene.h"
#include "maps/map_writers.h"
#include "platform/store/output_file.h"
#include "values/csv_cell.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr int kDecimals = 9;
constexpr double kWidth = 1000, kHeight = 800;
// The frame of the plane, 880 by 640. The axis lines and their titles repeat these numbers in
// their markup, so a change here has to be made there too.
constexpr double kLeft = 90, kRight = 970, kTop = 60, kBottom = 700;
// Radius and font size serve the placing of labels; the circles and the label group write the same
// 3.5 and 11 as text, and both must agree or labels overlap their dots.
constexpr double kRadius = 3.5;
constexpr double kFontSize = 11;
// The words labelled: those that weigh most on the plane.
constexpr size_t kLabelled = 40;

// `axis` counts from 0 and must be below `ca.axes`; the text counts from 1. A share of 0.1234 on
// axis 0 reads "dimension 1 (12.3 % of the inertia)".
void append_axis_title(std::string& out, const Correspondence& ca, int axis) {
  out += "dimension ";
  append_integer(out, axis + 1);
  out += " (";
  append_fixed(out, 100 * ca.share[static_cast<size_t>(axis)], 1);
  out += " % of the inertia)";
}

}  // namespace

// Below the header comes a row with the inertia share of each axis under its coordinate column,
// then one row per word.
void write_correspondence_csv(Store& store, const std::string& file, const MapPicture& map,
                              const Correspondence& ca) {
  const size_t axes = static_cast<size_t>(ca.axes);
  std::string text = "word,label,cluster";
  for (const char* column : {"dim", "contribution"})
    for (size_t a = 0; a < axes; ++a) {
      text += ',';
      text += column;
      append_integer(text, static_cast<int64_t>(a + 1));
    }
  text += ",quality\n,inertia share,";
  for (size_t a = 0; a < axes; ++a) {
    text += ',';
    append_fixed(text, ca.share[a], kDecimals);
  }
  // Fills the contribution and quality columns of the share row. With 2 axes the header has 8
  // cells: three leading ones, two shares and these three commas make 8 as well.
  text += std::string(axes + 1, ',');
  text += '\n';
  OutputFile out(store, file);
  out.write(text);
  for (size_t w = 0; w < map.network.size(); ++w) {
    text.clear();
    append_csv_cell(text, word_as_utf8(map.network.words[w]));
    text += ',';
    append_csv_cell(text, word_as_utf8(map_label(map, w)));
    text += ',';
    append_integer(text, map.clustering.cluster[w]);
    // A word in no title has no position. Its numbers stay empty while the commas are still
    // written, so the row keeps its width and no 0 passes for a real coordinate.
    const bool present = w < ca.present.size() && ca.present[w] && axes > 0;
    for (const std::vector<double>* values : {&ca.coordinate, &ca.contribution})
      for (size_t a = 0; a < axes; ++a) {
        text += ',';
        if (present) append_fixed(text, (*values)[w * axes + a], kDecimals);
      }
    text += ',';
    if (present) append_fixed(text, ca.quality[w], kDecimals);
    text += '\n';
    out.write(text);
  }
  out.commit();
}

void write_correspondence_svg(Store& store, const std::string& file, const MapPicture& map,
                              const Correspondence& ca) {
  const size_t k = map.network.size(), axes = static_cast<size_t>(ca.axes);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  append_svg_start(out, kWidth, kHeight, MarkupFor::kFile);
  out += "<text x=\"500\" y=\"28\" text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\">"
         "Correspondence analysis of the titles and words</text>\n";
  // With fewer than two axes this stays empty, which also keeps the code below from reading a
  // second coordinate that does not exist. The picture then has its heading and axis lines but no
  // dots.
  std::vector<size_t> shown;
  for (size_t w = 0; w < k; ++w)
    if (axes >= 2 && w < ca.present.size() && ca.present[w]) shown.push_back(w);
  // The plane's extent, the same scale on both axes so that distances keep their meaning:
  // that of the 95th percentile of the words, so that a few far words do not crowd the
  // rest into the middle; those beyond stand on the frame.
  std::vector<double> far;
  // The larger of the two distances from the centre, because the plane is square.
  for (size_t w : shown) far.push_back(std::max(std::fabs(ca.coordinate[w * axes]), std::fabs(ca.coordinate[w * axes + 1])));
  std::sort(far.begin(), far.end());
  // Of 100 words the one at index 95 counts, plus a tenth as margin; a single word uses its own
  // distance.
  double extent = far.empty() ? 0 : 1.1 * far[std::min(far.size() - 1, far.size() * 95 / 100)];
  // No words, or all of them at the centre, would make the scaling divide by 0.
  if (!(extent > 0)) extent = 1;
  // Half the shorter side less a margin: 640 / 2 − 10 = 310, centred on (530, 380).
  const double half = std::min(kRight - kLeft, kBottom - kTop) / 2 - 10;
  const double cx = (kLeft + kRight) / 2, cy = (kTop + kBottom) / 2;
  // With an extent of 2, a coordinate of 1 lies 155 from the centre, and one of 5 is held at 310.
  const auto on_plane = [&](double v) { return half * std::clamp(v / extent, -1.0, 1.0); };
  const auto x = [&](size_t w) { return cx + on_plane(ca.coordinate[w * axes]); };
  // Subtracted because y grows downwards in SVG.
  const auto y = [&](size_t w) { return cy - on_plane(ca.coordinate[w * axes + 1]); };
  out += "<g class=\"axes\" stroke=\"#9a9a9a\" stroke-dasharray=\"6 4\">\n<line x1=\"90\" y1=\"";
  append_number(out, cy);
  out += "\" x2=\"970\" y2=\"";
  append_number(out, cy);
  out += "\"/>\n<line x1=\"";
  append_number(out, cx);
  out += "\" y1=\"60\" x2=\"";
  append_number(out, cx);
  out += "\" y2=\"700\"/>\n</g>\n";
  if (axes >= 2) {
    out += "<g class=\"axis-titles\" font-size=\"13\" fill=\"#1b1b1b\">\n<text x=\"970\" y=\"735\" text-anchor=\"end\">";
    append_axis_title(out, ca, 0);
    // Turned by −90 degrees, the point (−60, 40) lands at (40, 60): the title reads upwards and
    // ends level with the top of the frame.
    out += "</text>\n<text x=\"-60\" y=\"40\" text-anchor=\"end\" transform=\"rotate(-90)\">";
    append_axis_title(out, ca, 1);
    out += "</text>\n</g>\n";
  }
  out += "<g class=\"words\" fill-opacity=\"0.8\">\n";
  for (size_t w : shown) {
    out += "<circle cx=\"";
    append_number(out, x(w));
    out += "\" cy=\"";
    append_number(out, y(w));
    out += "\" r=\"3.5\" fill=\"";
    out += cluster_colour(map.clustering.cluster[w]);
    out += "\"/>\n";
  }
  out += "</g>\n";
  // The labels of the words that weigh most on the plane, placed beside their dots.
  std::vector<size_t> order(shown.size());
  std::iota(order.begin(), order.end(), size_t{0});
  const auto weight = [&](size_t i) {
    const size_t w = shown[i];
    return ca.contribution[w * axes] + ca.contribution[w * axes + 1];
  };
  // Stable, so that words of equal weight keep their order and the labels chosen do not vary.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weight(a) > weight(b); });
  order.resize(std::min(order.size(), kLabelled));
  std::vector<LabelRequest> requests;
  std::vector<std::string> texts;
  for (size_t i : order) {
    texts.push_back(word_as_utf8(map_label(map, shown[i])));
    const LabelBox box = label_box(character_count(texts.back()), kFontSize);
    // Labels are placed in coordinates that start at the frame's corner; the corner is added back
    // when the text is written.
    requests.push_back({x(shown[i]) - kLeft, y(shown[i]) - kTop, kRadius, box.width, box.height});
  }
  // The requests already stand with the heaviest first, so their order is passed on unchanged.
  std::vector<size_t> first(requests.size());
  std::iota(first.begin(), first.end(), size_t{0});
  const std::vector<LabelBox> boxes = place_labels(requests, first, kRight - kLeft, kBottom - kTop);
  out += "<g class=\"labels\" font-size=\"11\" fill=\"#1b1b1b\">\n";
  for (size_t i = 0; i < boxes.size(); ++i) {
    out += "<text x=\"";
    append_number(out, kLeft + boxes[i].x);
    out += "\" y=\"";
    // SVG sets text on its baseline while the box gives the top edge: a box 10 high puts the
    // baseline 7.8 below it.
    append_number(out, kTop + boxes[i].y + 0.78 * boxes[i].height);
    out += "\">";
    append_escaped(out, texts[i]);
    out += "</text>\n";
  }
  out += "</g>\n</svg>\n";
  OutputFile file_out(store, file);
  file_out.write(out);
  file_out.commit();
}

}  // namespace hl
