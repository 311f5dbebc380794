// The Pajek edge lists and the GraphML file.
#include <string>

#include "maps/file_text.h"
#include "maps/map_writers.h"
#include "platform/store/output_file.h"
#include "values/number_text.h"

namespace hl {

namespace {

// A Pajek label: double quotes would end it, so they become apostrophes.
std::string pajek_label(const std::string& label) {
  // Quotes are replaced after the conversion to UTF-8. The bytes of a multi-byte character are 128
  // or above, so comparing single bytes with the quote cannot damage one.
  std::string text = word_as_utf8(label);
  for (char& c : text)
    if (c == '"') c = '\'';
  return text;
}

// Adds `text` as it stands, with no escaping, which suits numbers. Words and labels go through
// append_xml_data, which passes them through append_word first.
void append_data(std::string& out, const char* key, std::string_view text) {
  out += "<data key=\"";
  out += key;
  out += "\">";
  out += text;
  out += "</data>";
}

void append_xml_data(std::string& out, const char* key, const std::string& bytes) {
  std::string text;
  append_word(text, bytes);
  append_data(out, key, text);
}

// The head carries two marks, @OPTIONS@ and @P_VALUE@, that write_graphml replaces. Both are nine
// characters long, the length its replace calls pass, and a mark that is not found would make
// replace throw. A key id declared here has to match the one used in the data of the nodes or
// edges.
constexpr std::string_view kGraphmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
    "  <desc>@OPTIONS@</desc>\n"
    "  <key id=\"label\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n"
    "  <key id=\"word\" for=\"node\" attr.name=\"word\" attr.type=\"string\"/>\n"
    "  <key id=\"varname\" for=\"node\" attr.name=\"varname\" attr.type=\"string\"/>\n"
    "  <key id=\"frequency\" for=\"node\" attr.name=\"frequency\" attr.type=\"double\"/>\n"
    "  <key id=\"cluster\" for=\"node\" attr.name=\"cluster\" attr.type=\"int\"/>\n"
    "  <key id=\"x\" for=\"node\" attr.name=\"x\" attr.type=\"double\"/>\n"
    "  <key id=\"y\" for=\"node\" attr.name=\"y\" attr.type=\"double\"/>\n"
    "  <key id=\"cosine\" for=\"edge\" attr.name=\"cosine\" attr.type=\"double\"/>\n"
    "  <key id=\"coocc\" for=\"edge\" attr.name=\"coocc\" attr.type=\"double\"/>\n"
    "  <key id=\"weight\" for=\"edge\" attr.name=\"weight\" attr.type=\"double\"/>\n"
    "@P_VALUE@"
    "  <graph id=\"G\" edgedefault=\"undirected\">\n";

constexpr int kCoordinateDecimals = 6;

}  // namespace

// Writes the vertices as one block, then the edges row by row in a buffer that is reused, so the
// edge text held at a time is one row and not the whole table. Vertex numbers start at 1 while the
// tables count from 0: the pair (0, 1) becomes the line `1 2 value`. A word without links still
// gets its vertex.
void write_pajek_edges(Store& store, const std::string& file, const WordNetwork& network,
                       PairValue value) {
  OutputFile out(store, file);
  const size_t k = network.size();
  std::string text = "*Vertices ";
  append_integer(text, int64_t(k));
  text += '\n';
  for (size_t i = 0; i < k; ++i) {
    append_integer(text, int64_t(i + 1));
    text += " \"" + pajek_label(network.labels[i]) + "\"\n";
  }
  text += "*Edges\n";
  out.write(text);
  const int decimals = pair_decimals(network, value);
  for (size_t i = 0; i < k; ++i) {
    store.host().poll_cancel();
    text.clear();
    std::string from;
    append_integer(from, int64_t(i + 1));
    from += ' ';
    for (size_t j = i + 1; j < k; ++j) {
      const double v = pair_value(network, i, j, value);
      // The negated test drops a NaN along with zero and negative values.
      if (!(v > 0)) continue;
      text += from;
      append_integer(text, int64_t(j + 1));
      text += ' ';
      append_fixed(text, v, decimals);
      text += '\n';
    }
    out.write(text);
  }
  out.commit();
}

void write_graphml(Store& store, const std::string& file, const MapPicture& map) {
  const WordNetwork& network = map.network;
  OutputFile out(store, file);
  std::string head(kGraphmlHead);
  head.replace(head.find("@OPTIONS@"), 9, map_options_text(map.options ? *map.options : MapOptions{}, map.stability != nullptr));
  const LinkTests* tests = map.link_tests;
  // The p-value keys are declared under the same condition as the p-values on the edges below;
  // changing one without the other would leave data without a key.
  head.replace(head.find("@P_VALUE@"), 9,
               tests != nullptr ? "  <key id=\"p_value\" for=\"edge\" attr.name=\"p_value\" attr.type=\"double\"/>\n"
                                  "  <key id=\"log10_p_value\" for=\"edge\" attr.name=\"log10_p_value\" attr.type=\"double\"/>\n"
                                : "");
  out.write(head);
  const size_t k = network.size();
  std::string text;
  for (size_t i = 0; i < k; ++i) {
    text.assign("    <node id=\"n");
    append_integer(text, int64_t(i + 1));
    text += "\">";
    append_xml_data(text, "label", map_label(map, i));
    append_xml_data(text, "word", network.words[i]);
    append_xml_data(text, "varname", network.varnames[i]);
    std::string number;
    append_shortest(number, network.frequency[i]);
    append_data(text, "frequency", number);
    number.clear();
    append_integer(number, map.clustering.cluster[i]);
    append_data(text, "cluster", number);
    number.clear();
    append_fixed(number, map.points[i].x, kCoordinateDecimals);
    append_data(text, "x", number);
    number.clear();
    append_fixed(number, map.points[i].y, kCoordinateDecimals);
    append_data(text, "y", number);
    text += "</node>\n";
    out.write(text);
  }
  for (size_t i = 0; i < k; ++i) {
    store.host().poll_cancel();
    text.clear();
    std::string source = "    <edge source=\"n";
    append_integer(source, int64_t(i + 1));
    source += "\" target=\"n";
    for (size_t j = i + 1; j < k; ++j) {
      // This strength decides whether the edge is written and becomes its weight, even where the
      // run's own cosine is the one shown as "cosine".
      const double strength = network.cosine_at(i, j);
      if (!(strength > 0)) continue;
      text += source;
      append_integer(text, int64_t(j + 1));
      text += "\"><data key=\"cosine\">";
      const size_t at = text.size();
      append_fixed(text, strength, network.cosine_decimals);
      // The weight is copied out before the digits may be replaced. With a strength of 1.8 and a
      // run cosine of 0.6, the text is cut back to `at` and the edge gets cosine 0.6 and weight
      // 1.8. Without run cosines both fields hold the same text.
      const std::string weight(text, at);
      if (map.run_cosines != nullptr) {  // the cosine as the run left it, beside the weight
        text.resize(at);
        append_fixed(text, (*map.run_cosines)[i * k + j], network.cosine_decimals);
      }
      text += "</data><data key=\"coocc\">";
      append_fixed(text, network.coocc_at(i, j), network.coocc_decimals);
      text += "</data><data key=\"weight\">";
      text += weight;
      if (tests != nullptr) {
        text += "</data><data key=\"p_value\">";
        append_p_value(text, tests->log_p[i * k + j]);
        text += "</data><data key=\"log10_p_value\">";
        append_log10_p_value(text, tests->log_p[i * k + j]);
      }
      text += "</data></edge>\n";
    }
    out.write(text);
  }
  out.write("  </graph>\n</graphml>\n");
  out.commit();
}

// `i` must be below the number of words, as the row is addressed directly. In a row with the
// values 0.6, 0.5 and 0.02 beside zeros, the degree is 3 and the strength 1.12; a word without
// links gives 0 and 0.
WordLinks word_links(const WordNetwork& network, size_t i, PairValue value) {
  WordLinks links;
  // The tables are symmetric: row i holds every pair of word i.
  const double* row = &(value == PairValue::kCosine ? network.cosine : network.coocc)[i * network.size()];
  for (size_t j = 0; j < network.size(); ++j) {
    if (j == i) continue;
    const double v = row[j];
    if (!(v > 0)) continue;
    ++links.degree;
    links.strength += v;
  }
  return links;
}

}  // namespace hl
