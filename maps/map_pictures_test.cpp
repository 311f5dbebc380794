// The three pictures of a small network: what they draw, that their text is valid and
// escaped, that rsvg-convert renders the SVG files and that the page works in Chromium.
#include <gtest/gtest.h>

#include "maps/bursts.h"
#include "maps/file_text.h"
#include "maps/layout.h"
#include "maps/map_drawing.h"
#include "maps/map_scene.h"
#include "maps/map_test_network.h"
#include "platform/testing/picture_checks.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl::testing {
namespace {

// Run in the page before its own script: records errors and console complaints, then,
// once loaded, points at the word "Network", wheels and drags the map, and writes what
// it saw into the page.
constexpr const char* kPageCheck = R"js(
window.checkErrors = [];
window.addEventListener("error", function (e) { window.checkErrors.push("error: " + e.message); });
["error", "warn"].forEach(function (kind) {
  var original = console[kind];
  console[kind] = function () {
    window.checkErrors.push(kind + ": " + Array.prototype.join.call(arguments, " "));
    original.apply(console, arguments);
  };
});
window.addEventListener("load", function () {
  var lines = [];
  try {
    var svg = document.getElementById("map");
    lines.push(window.coverCheck());
    lines.push("nodes=" + document.querySelectorAll("circle.node").length);
    lines.push("labels=" + document.querySelectorAll("text.label").length);
    var details = document.getElementById("details");
    lines.push("hidden before=" + details.hidden);
    document.getElementById("n0").dispatchEvent(new MouseEvent("mouseover", { bubbles: true, clientX: 50, clientY: 60 }));
    lines.push("hidden after=" + details.hidden);
    lines.push("details=" + details.innerText.replace(/\n/g, " | "));
    var start = svg.getAttribute("viewBox");
    svg.dispatchEvent(new WheelEvent("wheel", { deltaY: -120, clientX: 200, clientY: 150, bubbles: true, cancelable: true }));
    var zoomed = svg.getAttribute("viewBox");
    lines.push("zoomed=" + (zoomed !== start));
    svg.dispatchEvent(new PointerEvent("pointerdown", { clientX: 100, clientY: 100, bubbles: true }));
    svg.dispatchEvent(new PointerEvent("pointermove", { clientX: 160, clientY: 130, bubbles: true }));
    svg.dispatchEvent(new PointerEvent("pointerup", { clientX: 160, clientY: 130, bubbles: true }));
    lines.push("panned=" + (svg.getAttribute("viewBox") !== zoomed));
  } catch (e) {
    window.checkErrors.push("check: " + e);
  }
  lines.push("errors=" + window.checkErrors.join(" / "));
  var pre = document.createElement("pre");
  pre.id = "check-result";
  pre.textContent = lines.join("\n");
  document.body.appendChild(pre);
});
)js";

// Gives each test a fresh directory, a store on it and the same seven-word network with its
// clusters, themes and layout. Tests write pictures through store_ and read the files back through
// dir_, so the checks see the bytes that reached the disk.
class SmallMapPictures : public ::testing::Test {
 protected:
  // Runs before each test body, once dir_, host_ and the network members are constructed. The
  // layout is computed here from the network and its clusters, so points_ is empty until then.
  void SetUp() override {
    store_ = std::make_unique<Store>(dir_.path(), host_);
    points_ = layout_map(network_, clustering_);
  }
  // Holds just the four required parts. A test that needs labels, years or typical titles sets
  // those pointers on its own copy and must keep the vectors alive until the picture is written.
  MapPicture picture() const { return {network_, clustering_, themes_, points_}; }

  // Members are destroyed in reverse order, so store_ goes before the host and the directory it
  // was built with. Keep it declared after both.
  TestDir dir_;
  TestHost host_;
  std::unique_ptr<Store> store_;
  const WordNetwork network_ = two_group_network();
  const Clustering clustering_ = two_group_clusters();
  const std::vector<Theme> themes_ = two_group_themes();
  std::vector<MapPoint> points_;
};

// Run before a page check: what of the shown legend (its heading and first entry) the tool
// bar or the help line covers, and whether the map itself starts below the bar and ends
// above the help line.
constexpr const char* kCoverCheck = R"js(
window.coverCheck = function () {
  function overlap(a, b) { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; }
  var map = document.getElementById("map").getBoundingClientRect();
  var bars = { tools: document.getElementById("tools"), help: document.getElementById("help") };
  var legend = Array.prototype.filter.call(document.querySelectorAll("#map g.legend"),
                                           function (g) { return g.getAttribute("display") !== "none"; });
  var parts = legend.length === 1 ? legend[0].querySelectorAll("text") : [];
  var covered = [];
  Object.keys(bars).forEach(function (name) {
    var bar = bars[name].getBoundingClientRect();
    if (overlap(bar, map)) covered.push(name + " on the map");
    for (var p = 0; p < 2 && p < parts.length; ++p)
      if (overlap(bar, parts[p].getBoundingClientRect())) covered.push(name + " on " + parts[p].textContent);
  });
  return "legends shown=" + legend.length + " " + (parts.length ? parts[0].textContent : "") +
         " covered=" + covered.join(", ");
};
)js";

// The page's tools, run in Chromium once the page has loaded: the search box, the cluster
// filter, the colour by year and a click on a word for its cluster's typical titles.
constexpr const char* kToolsCheck = R"js(
window.checkErrors = [];
window.addEventListener("error", function (e) { window.checkErrors.push("error: " + e.message); });
window.addEventListener("load", function () {
  var lines = [];
  try {
    var search = document.getElementById("search"), filter = document.getElementById("filter");
    var dimmed = function () { return document.querySelectorAll("circle.node.dim").length; };
    lines.push("clusters=" + Array.prototype.map.call(filter.options, function (o) { return o.value; }).join(","));
    lines.push(window.coverCheck());
    search.value = "AL";
    search.dispatchEvent(new Event("input"));
    lines.push("found=" + search.getAttribute("data-found") + " dim=" + dimmed());
    search.value = "";
    search.dispatchEvent(new Event("input"));
    filter.value = "2";
    filter.dispatchEvent(new Event("change"));
    lines.push("cluster 2 dim=" + dimmed());
    var colour = document.getElementById("colour"), n0 = document.getElementById("n0");
    colour.value = "year";
    colour.dispatchEvent(new Event("change"));
    lines.push("year fill=" + (n0.getAttribute("fill") === n0.getAttribute("data-yc")) + " " + n0.getAttribute("data-year"));
    lines.push(window.coverCheck());
    lines.push("scale=" + Array.prototype.map.call(document.querySelectorAll("#year-legend text.scale-year"),
                                                   function (t) { return t.textContent; }).join("-") +
               " drawn=" + (document.getElementById("year-legend").getBoundingClientRect().width > 0));
    colour.value = "cluster";
    colour.dispatchEvent(new Event("change"));
    lines.push("back: " + window.coverCheck());
    n0.dispatchEvent(new MouseEvent("click", { bubbles: true }));
    lines.push("titles=" + document.getElementById("titles").innerText.replace(/\n/g, " | "));
  } catch (e) {
    window.checkErrors.push("check: " + e);
  }
  lines.push("errors=" + window.checkErrors.join(" / "));
  var pre = document.createElement("pre");
  pre.id = "check-result";
  pre.textContent = lines.join("\n");
  document.body.appendChild(pre);
});
)js";

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa". The search strings of these tests cannot overlap themselves, which makes the result a
// count of elements.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(SmallMapPictures, MapDrawsEveryWordItsLabelTheStrongEdgesAndTheLegend) {
  write_map_svg(*store_, "cosine.svg", picture(), build_map_scene(picture()));
  const std::string svg = dir_.read("cosine.svg");
  // rfind with position 0 can match only at the very start, so this is a prefix test: nothing, not
  // even a blank, may precede the XML declaration.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_EQ(occurrences(svg, "<circle class=\"node\""), 7u);
  EXPECT_EQ(occurrences(svg, "<text class=\"label\""), 7u);
  // The mean positive cosine is 3.07 / 8: six of the eight links lie above it.
  EXPECT_NEAR(mean_positive_cosine(network_), 3.07 / 8, 1e-12);
  // The threshold is 3.07 / 8 = 0.38375 and build_map_scene keeps only cosines strictly above it.
  // Network's links of 0.6 and 0.5 are therefore drawn, while its link of 0.02 is not.
  EXPECT_EQ(occurrences(svg, "<path d=\"M"), 6u);
  // Labels as UTF-8 and escaped; the legend names each cluster with its top words.
  EXPECT_NE(svg.find(">R&amp;d</text>"), std::string::npos);
  // The literal is split because a hex escape takes in all hex digits that follow it: unsplit, the
  // "be" of "ber" would be read as part of the escape.
  EXPECT_NE(svg.find(">\xC3\xBC" "ber</text>"), std::string::npos);
  EXPECT_NE(svg.find(">&lt;tag&gt;</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Caf\xC3\xA9</text>"), std::string::npos);
  // The legend asks top_words_text for up to five words per cluster, joined by a comma and a
  // space. This cluster has three, so all of them appear.
  EXPECT_NE(svg.find("</tspan> Network, Graph, R&amp;d</text>"), std::string::npos);
  EXPECT_NE(svg.find("</tspan> \xC3\xBC" "ber, &lt;tag&gt;, Caf\xC3\xA9</text>"), std::string::npos);
  EXPECT_EQ(occurrences(svg, "<circle class=\"key\""), 3u);
  // Circle areas follow the frequencies.
  const MapScene scene = build_map_scene(picture());
  // A radius is r_max times the square root of the word's share of the highest frequency. In the
  // ratio of the squares r_max cancels, which leaves 25 / 40 = 0.625 whatever size the picture
  // has.
  EXPECT_NEAR(scene.nodes[1].r * scene.nodes[1].r / (scene.nodes[0].r * scene.nodes[0].r), 25.0 / 40, 1e-9);
  EXPECT_EQ(scene.nodes[3].cluster, 2);
  // Compares the characters, not the pointers. Clusters 1 and 2 take the first two palette
  // entries; with 15 colours, the first to repeat is cluster 16, which looks like cluster 1.
  EXPECT_STRNE(cluster_colour(1), cluster_colour(2));
}

TEST_F(SmallMapPictures, SvgFilesRenderWithTheirCirclesAndLabels) {
  // GTEST_SKIP returns from the test body, so without the program nothing below runs and the test
  // is reported as skipped, not failed.
  if (!have_program("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is absent";
  write_map_svg(*store_, "cosine.svg", picture(), build_map_scene(picture()));
  write_themes_svg(*store_, "themes.svg", picture());
  EXPECT_EQ(render_svg(dir_ / "cosine.svg", dir_ / "cosine.png"), "");
  EXPECT_EQ(render_svg(dir_ / "themes.svg", dir_ / "themes.png"), "");
  std::map<std::string, int> map = count_elements(dir_ / "cosine.svg");
  // Uses count() because operator[] would insert a missing key. In the lines below that insertion
  // does no harm: a class that was not found reads as 0 and fails the comparison.
  EXPECT_EQ(map.count("error"), 0u);
  EXPECT_EQ(map["circle.node"], 7);
  EXPECT_EQ(map["in.labels"], 7);
  EXPECT_EQ(map["circle.key"], 3);
  std::map<std::string, int> diagram = count_elements(dir_ / "themes.svg");
  EXPECT_EQ(diagram["circle.theme"], 3);
  EXPECT_EQ(diagram["in.theme-labels"], 3);
  EXPECT_EQ(diagram["in.quadrants"], 4);
}

TEST_F(SmallMapPictures, StrategicDiagramNamesItsQuadrantsAndThemes) {
  write_themes_svg(*store_, "themes.svg", picture());
  const std::string svg = dir_.read("themes.svg");
  // The angle brackets around a name make it the whole text of its element. "Network, Graph" thus
  // also shows that the diagram names a theme by two words, where the legend of the map goes on to
  // the third.
  for (const char* name : {">motor themes<", ">basic and transversal themes<",
                           ">emerging or declining themes<", ">highly developed and isolated themes<",
                           ">Network, Graph<", ">\xC3\xBC" "ber, &lt;tag&gt;<", ">Alone<"})
    EXPECT_NE(svg.find(name), std::string::npos) << name;
  EXPECT_EQ(occurrences(svg, "<circle class=\"theme\""), 3u);
}

// The numbers of the attribute `name` in each element of `svg` that starts with `start`.
std::vector<double> attribute_values(const std::string& svg, const std::string& start, const std::string& name) {
  // The values come in document order, which lets callers match them to themes by index. An
  // element without the attribute adds no value: its search gives npos or a place beyond the
  // closing bracket, and both fail the test against `end`.
  std::vector<double> values;
  for (size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    const size_t end = svg.find('>', at);
    const size_t a = svg.find(" " + name + "=\"", at);
    // The leading space keeps "x" from matching inside "cx". The 3 skips that space, the equals
    // sign and the opening quote; stod then stops by itself at the closing quote.
    if (a < end) values.push_back(std::stod(svg.substr(a + name.size() + 3)));
  }
  return values;
}

// The diagram plots Callon's measures, not their ranks, with the axes through their medians:
// each theme falls in the quadrant its measures give, and none at the crossing of the axes.
TEST_F(SmallMapPictures, StrategicDiagramPlotsCallonMeasuresAroundTheirMedians) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> measures;  // centrality, density per theme
  };
  // The medians (centrality, density) are 3 and 5 in the first case, 0.25 and 2.5 in the second, 3
  // and 4 in the third. In the second the middle of the centrality range would be 25.05, far from
  // the median; in the third, theme 3 sits on one median and theme 5 on the other.
  const std::vector<Case> cases = {
      {"even count: the medians fall between themes", {{1, 2}, {4, 8}, {9, 1}, {2, 30}}},
      {"skewed values: the median is not the middle of the range", {{0.1, 1}, {0.2, 2}, {0.3, 3}, {50, 90}}},
      {"odd count, the middle theme on each axis differs", {{1, 5}, {2, 1}, {3, 9}, {4, 2}, {5, 4}}},
  };
  for (const Case& c : cases) {
    std::vector<Theme> themes;
    std::vector<double> centrality, density;
    for (size_t t = 0; t < c.measures.size(); ++t) {
      // The network has three themes but the cases need up to five, so they are reused in turn.
      // The number and both measures are overwritten, which keeps the copies distinct.
      Theme theme = two_group_themes()[t % 3];
      theme.number = int(t) + 1;
      theme.callon_centrality = c.measures[t].first, theme.callon_density = c.measures[t].second;
      // Ranks that would put every theme at the crossing if they were drawn.
      theme.centrality_rank = theme.density_rank = 0.5;
      themes.push_back(theme);
      centrality.push_back(c.measures[t].first), density.push_back(c.measures[t].second);
    }
    // Every round writes the same file name, so the file has to be read back before the next case
    // replaces it.
    write_themes_svg(*store_, "themes.svg", MapPicture{network_, clustering_, themes, points_});
    const std::string svg = dir_.read("themes.svg");
    // Cutting at the axes group makes its lines the first ones found. The first gives the x of the
    // vertical axis, the second the y of the horizontal one; if the group or a line is absent,
    // substr or at() throws and the test fails.
    const std::string axes = svg.substr(svg.find("<g class=\"axes\""));
    const double axis_x = attribute_values(axes, "<line", "x1").at(0);
    const double axis_y = attribute_values(axes, "<line", "y1").at(1);
    const std::vector<double> cx = attribute_values(svg, "<circle class=\"theme\"", "cx");
    const std::vector<double> cy = attribute_values(svg, "<circle class=\"theme\"", "cy");
    ASSERT_EQ(cx.size(), themes.size()) << c.what;
    // Takes its argument by value, so sorting leaves the caller's vectors in theme order, which
    // the loops below rely on. An even count averages the two middle values: {1, 4, 9, 2} gives (2
    // + 4) / 2 = 3. The vector must not be empty.
    const auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double mc = median(centrality), md = median(density);
    for (size_t t = 0; t < themes.size(); ++t) {
      // Lying on one axis is allowed, on both is not. Theme 3 of the odd case has the median
      // centrality 3, but its density 9 is above the median 4.
      EXPECT_FALSE(cx[t] == axis_x && cy[t] == axis_y) << c.what << ": theme " << t + 1 << " at the crossing";
      // Right of the vertical axis when above the median centrality; y grows downwards.
      if (centrality[t] != mc) {
        EXPECT_EQ(cx[t] > axis_x, centrality[t] > mc) << c.what << " " << t + 1;
      }
      if (density[t] != md) {
        EXPECT_EQ(cy[t] < axis_y, density[t] > md) << c.what << " " << t + 1;
      }
      for (size_t u = 0; u < themes.size(); ++u) {  // the positions follow the values
        if (centrality[u] > centrality[t]) {
          EXPECT_GT(cx[u], cx[t]) << c.what;
        }
      }
    }
    // The case is recognised by the start of its `what` text, so the two must change together. Its
    // centralities 0.1, 0.2, 0.3 and 50 give gaps of 0.2 and 49.7, well within the factor of ten;
    // evenly spaced ranks would give gaps of 2 and 1 and fail.
    if (std::string(c.what).rfind("skewed", 0) == 0) {  // three themes bunched at the left, one far right
      EXPECT_LT(cx[2] - cx[0], (cx[3] - cx[2]) / 10) << c.what;
    }
  }
}

// Phrase labels: every legend row fits the picture, whole words first, an ellipsis in a
// first word too long alone.
TEST_F(SmallMapPictures, LegendRowsOfLongPhrasesFitThePicture) {
  // One label per word, in the order of the network's words. The first three fall in cluster 1,
  // whose row then has too many phrases to fit; the 90 letters belong to the leading word of
  // cluster 2, which has no comma to be cut at.
  const std::vector<std::string> labels = {
      "convolutional neural networks", "recurrent neural network language models",
      "neural machine translation", std::string(90, 'x'), "a", "b", "c"};
  MapPicture long_labels = picture();
  long_labels.labels = &labels;
  const MapScene scene = build_map_scene(long_labels);
  ASSERT_FALSE(scene.legend.empty());
  for (const LegendRow& row : scene.legend) {
    // Estimates the row's end with the glyph width and font size that build_map_scene uses for its
    // limit. The limit leaves 370 units for the number and the text, so a full row ends at
    // legend_x + 20 + 370, which is 10 short of the picture's width.
    const double end = scene.legend_x + 20 +
        kAverageGlyphWidth * 12 * double(character_count(std::to_string(row.cluster) + " " + row.text));
    EXPECT_LE(end, scene.width) << row.text;
  }
  // The second phrase would pass the limit, so fit_legend_text goes back to the last separator
  // that fits and drops the comma with the rest.
  EXPECT_EQ(scene.legend[0].text, "convolutional neural networks");
  EXPECT_EQ(scene.legend[1].text.substr(0, 10), "xxxxxxxxxx");
  // The ellipsis is a single character but three bytes in UTF-8, hence the 3.
  EXPECT_EQ(scene.legend[1].text.substr(scene.legend[1].text.size() - 3), "\u2026");
}

TEST_F(SmallMapPictures, PageNeedsNothingOutsideItself) {
  write_map_html(*store_, "cosine.html", picture(), build_map_scene(picture()));
  const std::string page = dir_.read("cosine.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  // Searches the whole page, script and style included. This also forbids line comments in the
  // page's script and a namespace address on its inline svg element.
  for (const char* outside : {"http:", "https:", "src=", "href=", "url(", "@import", "//"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  EXPECT_EQ(occurrences(page, "<circle class=\"node\" id=\"n"), 7u);
  EXPECT_NE(page.find("data-label=\"R&amp;d\""), std::string::npos);
  // Word 0's neighbours as zero-based index and cosine, strongest first. The list takes positive
  // cosines whether or not their edge is drawn, so 0.02 appears although it lies below the edge
  // threshold.
  EXPECT_NE(page.find("data-nb=\"1:0.6 2:0.5 4:0.02\""), std::string::npos);
}

TEST_F(SmallMapPictures, PageFindsFiltersColoursByYearAndShowsTypicalTitlesInChromium) {
  if (chromium_program().empty()) GTEST_SKIP() << "chromium is absent";
  // The words not set below keep zero titles and so stay out of the year span, which runs from
  // 2004.5 to 2019.
  std::vector<WordYears> years(network_.size());
  years[0] = {10, 2004.5, 2003, 2004, 2006};
  years[3] = {4, 2019, 2018, 2019, 2020};
  // Entry 1 holds the titles that a click on a word of cluster 1 must show. The second title
  // carries markup, an ampersand and quotes to test the escaping on its way through the script and
  // into the page.
  const std::vector<std::vector<std::string>> typical = {{}, {"Networks of graphs", "A <b>graph</b> & \"R&D\""}, {}};
  MapPicture with_years = picture();
  with_years.years = &years;
  with_years.typical_titles = &typical;
  write_map_html(*store_, "cosine.html", with_years, build_map_scene(with_years));
  const std::string page = dir_.read("cosine.html");
  // An HTML parser looks for the closing script tag even inside a JavaScript string, so angle
  // brackets and ampersands must be stored as Unicode escapes. The doubled backslashes here stand
  // for single ones in the page.
  EXPECT_NE(page.find("A \\u003cb\\u003egraph\\u003c/b\\u003e \\u0026 \\\"R\\u0026D\\\""), std::string::npos)
      << "no markup can end the script";
  int status = 0;
  // kToolsCheck calls window.coverCheck, which kCoverCheck defines, so both scripts go into the
  // page together.
  const std::string dom = load_page(dir_ / "cosine.html", std::string(kCoverCheck) + kToolsCheck, dir_.path(), &status);
  ASSERT_EQ(status, 0) << dom;
  const size_t from = dom.find("<pre id=\"check-result\">");
  ASSERT_NE(from, std::string::npos) << dom.substr(0, 2000);
  // The DOM comes back as serialised HTML, so angle brackets and ampersands in the result read as
  // entities. The expected texts below are written that way.
  const std::string result = dom.substr(from, dom.find("</pre>", from) - from);
  // The leading comma comes from the filter's first option, whose value is empty.
  EXPECT_NE(result.find("clusters=,1,2,3\n"), std::string::npos) << result;
  // "AL" is in "Alone" only; the six others dim.
  EXPECT_NE(result.find("found=1 dim=6\n"), std::string::npos) << result;
  // The search was emptied before the filter was set, so only the filter acts: cluster 2 keeps its
  // three words and the other 7 - 3 = 4 dim.
  EXPECT_NE(result.find("cluster 2 dim=4\n"), std::string::npos) << result;
  EXPECT_NE(result.find("year fill=true 2004.5\n"), std::string::npos) << result;
  // The tool bar and the help line cover nothing of the map, with either legend shown; the
  // year colours come with their scale.
  EXPECT_NE(result.find("legends shown=1 Clusters covered=\n"), std::string::npos) << result;
  EXPECT_NE(result.find("legends shown=1 Mean year of the titles covered=\nscale=2004.5-2019 drawn=true\n"),
            std::string::npos) << result;
  // Switching the colours back must also restore the cluster legend, with the year legend hidden
  // again.
  EXPECT_NE(result.find("back: legends shown=1 Clusters covered=\n"), std::string::npos) << result;
  EXPECT_NE(result.find("titles=Cluster 1: its most typical titles | Networks of graphs | "
                        "A &lt;b&gt;graph&lt;/b&gt; &amp; \"R&amp;D\"\n"),
            std::string::npos) << result;
  // The errors are the last line written, so comparing the rest of the text proves that nothing
  // follows the equals sign: no script error, warning or failed step.
  EXPECT_EQ(result.substr(result.find("errors=")), "errors=") << result;
}

TEST_F(SmallMapPictures, YearMapColoursTheWordsAndRendersWithRsvg) {
  std::vector<WordYears> years(network_.size());
  years[0] = {10, 2000, 2000, 2000, 2000};
  years[1] = {10, 2010, 2010, 2010, 2010};
  MapPicture with_years = picture();
  with_years.years = &years;
  write_years_svg(*store_, "cosine_years.svg", with_years, build_map_scene(with_years));
  const std::string svg = dir_.read("cosine_years.svg");
  // Year 2000 is the start of the span, so its position is 0 and it takes the first colour stop
  // unchanged.
  EXPECT_NE(svg.find("fill=\"#440154\"/>"), std::string::npos) << "the earliest word, dark";
  // Year 2010 has position 1, scaled to 4. The stop index is held at 3 with a fraction of 1, which
  // yields the fifth stop exactly without reading past the table.
  EXPECT_NE(svg.find("fill=\"#fde725\"/>"), std::string::npos) << "the latest word, yellow";
  EXPECT_NE(svg.find("fill=\"#c8c8c8\"/>"), std::string::npos) << "words without years, grey";
  EXPECT_NE(svg.find(">Mean year of the titles<"), std::string::npos);
  EXPECT_NE(svg.find(" y=\"80\">2000</text>"), std::string::npos) << "the scale's ends";
  EXPECT_NE(svg.find(" y=\"80\" text-anchor=\"end\">2010</text>"), std::string::npos);
  // Placed after the text checks, which therefore run even where the renderer is absent.
  if (!have_program("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is absent";
  EXPECT_EQ(render_svg(dir_ / "cosine_years.svg", dir_ / "cosine_years.png"), "");
}

// bursts.csv by word and year, escaped; bursts.svg strongest first, each word's bars over
// its years, rendering with rsvg.
TEST_F(SmallMapPictures, BurstsListedByWordAndDrawnStrongestFirst) {
  // One list of bursts per word, empty at first. The lists are matched to words by index, so their
  // number must equal the network's size.
  WordBursts bursts{2000, 2019, std::vector<std::vector<Burst>>(network_.size())};
  bursts.of_word[1] = {{2001, 2003, 4.5}, {2010, 2010, 7.25}};
  bursts.of_word[4] = {{2015, 2019, 9.125}};
  write_bursts_csv(*store_, "bursts.csv", picture(), bursts);
  // Rows follow the word index and then the start year, not the strength. Strengths have six
  // decimals, and the label keeps its angle brackets because CSV is not markup.
  EXPECT_EQ(dir_.read("bursts.csv"),
            "varname,label,start_year,end_year,strength\n"
            "v2,Graph,2001,2003,4.500000\nv2,Graph,2010,2010,7.250000\nv5,<tag>,2015,2019,9.125000\n");
  write_bursts_svg(*store_, "bursts.svg", picture(), bursts);
  const std::string svg = dir_.read("bursts.svg");
  // Counts words, not bursts: three bursts belong to two words.
  EXPECT_NE(svg.find(">The 2 words with the strongest bursts<"), std::string::npos);
  const size_t tag = svg.find(">&lt;tag&gt;<"), graph = svg.find(">Graph<");
  ASSERT_NE(tag, std::string::npos);
  ASSERT_NE(graph, std::string::npos);
  EXPECT_LT(tag, graph) << "the strongest first";
  // Each year 22.5 wide from x 430: 2015-2019 from 767.5, 112.5 wide; Graph's strongest
  // burst in the row's columns, both bars drawn.
  EXPECT_NE(svg.find("<rect x=\"767.5\" y=\"91\" width=\"112.5\" height=\"10\" fill=\"#d7301f\"/>"),
            std::string::npos) << svg;
  EXPECT_NE(svg.find(">7.25<"), std::string::npos);
  // Both of Graph's bars share the row at y 111. The end year is included: 2001 to 2003 starts at
  // 430 + 22.5 = 452.5 and is 3 * 22.5 = 67.5 wide, while the single year 2010 still gets a bar of
  // 22.5.
  EXPECT_NE(svg.find("<rect x=\"452.5\" y=\"111\" width=\"67.5\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<rect x=\"655\" y=\"111\" width=\"22.5\""), std::string::npos) << svg;
  EXPECT_EQ(svg.find(">Alone<"), std::string::npos) << "a word without bursts is not drawn";
  // Seven empty lists match the seven words. The message must be the last element before the
  // closing tag, so no axis or bar may follow it.
  write_bursts_svg(*store_, "none.svg", picture(), WordBursts{2000, 2001, std::vector<std::vector<Burst>>(7)});
  EXPECT_NE(dir_.read("none.svg").find(">No word has a burst</text>\n</svg>\n"), std::string::npos);
  if (!have_program("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is absent";
  EXPECT_EQ(render_svg(dir_ / "bursts.svg", dir_ / "bursts.png"), "");
  EXPECT_EQ(render_svg(dir_ / "none.svg", dir_ / "none.png"), "");
}

TEST_F(SmallMapPictures, PageShowsTheDetailsOfAWordInChromium) {
  if (chromium_program().empty()) GTEST_SKIP() << "chromium is absent";
  write_map_html(*store_, "cosine.html", picture(), build_map_scene(picture()));
  int status = 0;
  const std::string dom = load_page(dir_ / "cosine.html", std::string(kCoverCheck) + kPageCheck, dir_.path(), &status);
  ASSERT_EQ(status, 0) << dom;
  const size_t from = dom.find("<pre id=\"check-result\">");
  ASSERT_NE(from, std::string::npos) << dom.substr(0, 2000);
  const std::string result = dom.substr(from, dom.find("</pre>", from) - from);
  EXPECT_NE(result.find("legends shown=1 Clusters covered=\n"), std::string::npos) << result;
  EXPECT_NE(result.find("nodes=7\n"), std::string::npos) << result;
  EXPECT_NE(result.find("labels=7\n"), std::string::npos) << result;
  EXPECT_NE(result.find("hidden before=true\nhidden after=false\n"), std::string::npos) << result;
  // The page turns the indices of the neighbour list back into labels. The separators are the line
  // breaks of the details box, replaced by the check script.
  EXPECT_NE(result.find("details=Network | Frequency: 40 | Cluster: 1 | "
                        "Strongest neighbours: Graph (0.6), R&amp;d (0.5), &lt;tag&gt; (0.02)\n"),
            std::string::npos) << result;
  // Both flags come from comparing the viewBox before and after the event: the wheel step must
  // change it, and the drag must change it again.
  EXPECT_NE(result.find("zoomed=true\npanned=true\n"), std::string::npos) << result;
  EXPECT_EQ(result.substr(result.find("errors=")), "errors=") << result;
}

}  // namespace
}  // namespace hl::testing
