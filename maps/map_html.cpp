// cosine.html: the word map on one page that needs nothing else, with no network access:
// the map as inline SVG, a style sheet and a short script for panning, zooming and the
// details of the word under the pointer. The tools have their own bar above the map and
// the help its own line below it, so neither covers the map or its legend.
#include <cstdio>
#include <string>
#include <vector>

#include "maps/map_drawing.h"
#include "maps/map_markup.h"
#include "platform/store/output_file.h"

namespace hl {

namespace {

// @OPTIONS@ and @COLOUR@ are filled in by write_map_html and have to stay in this text, since
// replace() throws std::out_of_range when find() has no match. The script in kTail looks up the
// ids search, filter and titles, and toggles the classes dragging, hot, found and dim, so a rename
// has to be made in both strings. touch-action: none lets a finger drag the map instead of
// scrolling the page. pointer-events: none keeps the details box from taking the pointer off its
// word. A fill rule for .node would override the fill attribute by which the script recolours the
// circles.
constexpr const char* kHead = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="hl-map" content="@OPTIONS@">
<title>Word map</title>
<style>
html, body { margin: 0; height: 100%; background: #ffffff; font-family: "DejaVu Sans", Verdana, Arial, sans-serif; }
body { display: flex; flex-direction: column; }
#map { display: block; flex: 1 1 0; min-height: 0; width: 100%; cursor: grab; touch-action: none; }
#map.dragging { cursor: grabbing; }
#map .node:hover, #map .node.hot { stroke: #000000; stroke-width: 2; }
#details { position: fixed; top: 12px; left: 12px; max-width: 380px; padding: 8px 11px; background: rgba(255, 255, 255, 0.95); border: 1px solid #a0a0a0; border-radius: 4px; box-shadow: 0 1px 4px rgba(0, 0, 0, 0.2); font-size: 13px; line-height: 1.45; pointer-events: none; }
#details[hidden] { display: none; }
#details .word { font-weight: bold; font-size: 15px; }
#help { flex: none; font-size: 12px; color: #555555; padding: 3px 12px; border-top: 1px solid #d0d0d0; }
#tools { flex: none; padding: 6px 12px; background: #f4f4f4; border-bottom: 1px solid #a0a0a0; font-size: 13px; }
#tools input, #tools select { font: inherit; margin-left: 4px; }
#titles { position: fixed; bottom: 36px; right: 12px; max-width: 460px; max-height: 40%; overflow: auto; padding: 8px 11px; background: rgba(255, 255, 255, 0.95); border: 1px solid #a0a0a0; border-radius: 4px; font-size: 13px; line-height: 1.45; }
#titles[hidden] { display: none; }
#titles ol { margin: 4px 0 0 0; padding-left: 20px; }
#map .dim { opacity: 0.12; }
#map .node.found { stroke: #d40000; stroke-width: 3; }
</style>
</head>
<body>
<div id="tools"><label>Find <input id="search" type="search" placeholder="a word" autocomplete="off"></label><label> Cluster <select id="filter"><option value="">all</option></select></label>@COLOUR@</div>
<div id="titles" hidden></div>
)page";

// Put in place of @COLOUR@ only where the picture has years. The script compares the chosen value
// with "year" and takes anything else as the colours by cluster; without this control it finds no
// element with the id colour and sets up no recolouring.
constexpr const char* kColourChoice =
    "<label> Colour <select id=\"colour\"><option value=\"cluster\">by cluster</option>"
    "<option value=\"year\">by mean year</option></select></label>";

// The script runs as it is parsed, so the SVG and the JSON stand before it. The browser fits the
// viewBox whole and centred, hence where() takes the larger ratio: a 1000 by 500 view in 500 by
// 500 pixels gives s = 2 and leaves (500 * 2 - 500) / 2 = 250 units above the map. The wheel keeps
// the point under the pointer in place: zooming in at x = 300 from a left edge of 0 moves the edge
// to 300 - 300 * 0.8 = 60. A drag measures from the view at its start.
constexpr const char* kTail = R"page(<div id="details" hidden></div>
<div id="help">Drag to pan, use the wheel to zoom, double-click to see the whole map. Point at a word for its details; click it for its cluster's typical titles.</div>
<script>
(function () {
  "use strict";
  var svg = document.getElementById("map");
  var details = document.getElementById("details");
  var box = svg.viewBox.baseVal;
  var home = [box.x, box.y, box.width, box.height];
  var view = home.slice();
  svg.removeAttribute("width");
  svg.removeAttribute("height");

  function show() { svg.setAttribute("viewBox", view.join(" ")); }
  /* Map units per screen pixel, and the map point under the pointer. */
  function where(e) {
    var r = svg.getBoundingClientRect();
    var s = Math.max(view[2] / r.width, view[3] / r.height);
    return { s: s,
             x: view[0] - (r.width * s - view[2]) / 2 + (e.clientX - r.left) * s,
             y: view[1] - (r.height * s - view[3]) / 2 + (e.clientY - r.top) * s };
  }
  svg.addEventListener("wheel", function (e) {
    e.preventDefault();
    var p = where(e), f = e.deltaY < 0 ? 1 / 1.25 : 1.25;
    view = [p.x - (p.x - view[0]) * f, p.y - (p.y - view[1]) * f, view[2] * f, view[3] * f];
    show();
  }, { passive: false });
  var drag = null;
  svg.addEventListener("pointerdown", function (e) {
    drag = { x: e.clientX, y: e.clientY, view: view.slice(), s: where(e).s };
    svg.classList.add("dragging");
  });
  svg.addEventListener("pointermove", function (e) {
    if (!drag) return;
    view = [drag.view[0] - (e.clientX - drag.x) * drag.s, drag.view[1] - (e.clientY - drag.y) * drag.s,
            drag.view[2], drag.view[3]];
    show();
  });
  function end() { drag = null; svg.classList.remove("dragging"); }
  svg.addEventListener("pointerup", end);
  svg.addEventListener("pointerleave", end);
  svg.addEventListener("dblclick", function () { view = home.slice(); show(); });

  function nodeOf(target) {
    var i = target && target.getAttribute ? target.getAttribute("data-i") : null;
    return i === null ? null : document.getElementById("n" + i);
  }
  function line(text, cls) {
    var div = document.createElement("div");
    if (cls) div.className = cls;
    div.textContent = text;
    details.appendChild(div);
  }
  var hot = null;
  function describe(node, e) {
    if (hot) hot.classList.remove("hot");
    hot = node;
    node.classList.add("hot");
    details.textContent = "";
    line(node.getAttribute("data-label"), "word");
    line("Frequency: " + node.getAttribute("data-freq"), "frequency");
    line("Cluster: " + node.getAttribute("data-cluster"), "cluster");
    if (node.hasAttribute("data-share"))
      line("Stays with its cluster in " + Math.round(100 * node.getAttribute("data-share")) +
           "% of the resamples (cluster stability " + node.getAttribute("data-stability") + ")", "stability");
    var names = node.getAttribute("data-nb").split(" ").filter(Boolean).map(function (pair) {
      var parts = pair.split(":"), other = document.getElementById("n" + parts[0]);
      return (other ? other.getAttribute("data-label") : parts[0]) + " (" + parts[1] + ")";
    });
    line("Strongest neighbours: " + (names.length ? names.join(", ") : "none"), "neighbours");
    details.hidden = false;
    if (e && typeof e.clientX === "number") {
      details.style.left = Math.min(e.clientX + 16, window.innerWidth - details.offsetWidth - 8) + "px";
      details.style.top = Math.min(e.clientY + 16, window.innerHeight - details.offsetHeight - 8) + "px";
    }
  }
  svg.addEventListener("mouseover", function (e) {
    var node = nodeOf(e.target);
    if (node) describe(node, e);
  });
  svg.addEventListener("mouseout", function (e) {
    if (!nodeOf(e.target)) return;
    details.hidden = true;
    if (hot) hot.classList.remove("hot");
    hot = null;
  });

  /* Find a word, show one cluster, colour by year, a cluster's typical titles. */
  var nodes = Array.prototype.slice.call(svg.querySelectorAll("circle.node"));
  var labels = {};
  Array.prototype.forEach.call(svg.querySelectorAll("text.label"), function (t) { labels[t.getAttribute("data-i")] = t; });
  var search = document.getElementById("search"), filter = document.getElementById("filter");
  var edges = svg.querySelector("g.edges");
  var clusters = {};
  nodes.forEach(function (n) { clusters[n.getAttribute("data-cluster")] = true; });
  Object.keys(clusters).map(Number).filter(function (c) { return c > 0; }).sort(function (a, b) { return a - b; })
    .forEach(function (c) {
      var o = document.createElement("option");
      o.value = String(c);
      o.textContent = String(c);
      filter.appendChild(o);
    });
  function apply() {
    var q = search.value.trim().toLowerCase(), c = filter.value, found = 0;
    nodes.forEach(function (n) {
      var hit = q !== "" && n.getAttribute("data-label").toLowerCase().indexOf(q) >= 0;
      var dim = (c !== "" && n.getAttribute("data-cluster") !== c) || (q !== "" && !hit);
      found += hit ? 1 : 0;
      n.classList.toggle("found", hit);
      n.classList.toggle("dim", dim);
      var t = labels[n.getAttribute("data-i")];
      if (t) t.classList.toggle("dim", dim);
    });
    if (edges) edges.classList.toggle("dim", q !== "" || c !== "");
    search.setAttribute("data-found", String(found));
  }
  search.addEventListener("input", apply);
  filter.addEventListener("change", apply);
  var colour = document.getElementById("colour");
  var byCluster = document.getElementById("cluster-legend"), byYear = document.getElementById("year-legend");
  if (colour) colour.addEventListener("change", function () {
    var year = colour.value === "year";
    nodes.forEach(function (n) { n.setAttribute("fill", n.getAttribute(year ? "data-yc" : "data-cc")); });
    if (byCluster && byYear) {
      byCluster.setAttribute("display", year ? "none" : "inline");
      byYear.setAttribute("display", year ? "inline" : "none");
    }
  });
  var typical = JSON.parse(document.getElementById("typical").textContent);
  var panel = document.getElementById("titles");
  svg.addEventListener("click", function (e) {
    var node = nodeOf(e.target);
    if (!node) { panel.hidden = true; return; }
    var c = node.getAttribute("data-cluster"), list = typical[c] || [];
    panel.textContent = "";
    var head = document.createElement("div");
    head.className = "word";
    head.textContent = "Cluster " + c + ": its most typical titles";
    panel.appendChild(head);
    var ol = document.createElement("ol");
    list.forEach(function (title) {
      var li = document.createElement("li");
      li.textContent = title;
      ol.appendChild(li);
    });
    if (!list.length) head.textContent = "Cluster " + c + ": no titles at hand";
    panel.appendChild(ol);
    panel.hidden = false;
  });
})();
</script>
</body>
</html>
)page";

// Each cluster's typical titles as JSON: {"1": ["title", ...], ...}. Every character that
// could end the script element or is not plain ASCII text is escaped.
std::string typical_titles_script(const MapPicture& picture) {
  // The type application/json makes this a data block that the browser does not run; the page
  // script finds it by its id and hands the text to JSON.parse. Without titles it is still
  // written, as {}, because the script parses it unconditionally. A cluster missing from it is
  // shown with "no titles at hand".
  std::string out = "<script type=\"application/json\" id=\"typical\">{";
  if (picture.typical_titles != nullptr) {
    bool first = true;
    // Slot c holds the titles of cluster c, and clusters count from 1, so slot 0 is passed over. A
    // vector of three slots gives the keys "1" and "2"; one with no slot or only slot 0 gives {}.
    for (size_t c = 1; c < picture.typical_titles->size(); ++c) {
      if (!first) out += ',';
      first = false;
      out += "\"" + std::to_string(c) + "\":[";
      // A cluster with an empty list still gets its key, with [] as value, which the page treats
      // like a missing one.
      const std::vector<std::string>& titles = (*picture.typical_titles)[c];
      for (size_t t = 0; t < titles.size(); ++t) {
        if (t > 0) out += ',';
        out += '"';
        for (char ch : titles[t]) {
          // Where char is signed, a byte from 0x80 up is negative and would pass the test for
          // control characters below. As unsigned it reaches the last branch, so the bytes of a
          // UTF-8 letter go out unchanged, in the charset that the page declares.
          const auto u = static_cast<unsigned char>(ch);
          if (ch == '"' || ch == '\\') out += '\\', out += ch;
          else if (u < 0x20 || ch == '<' || ch == '>' || ch == '&') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
          } else out += ch;
        }
        out += '"';
      }
      out += ']';
    }
  }
  out += "}</script>\n";
  return out;
}

}  // namespace

// Joins four pieces in page order: the filled-in head, the map, the titles as JSON, and the tail
// with the script. The picture may come without options, years, stability or typical titles; each
// of these null pointers has its fallback, and the script copes with the elements and attributes
// that are then absent.
void write_map_html(Store& store, const std::string& file, const MapPicture& picture,
                    const MapScene& scene) {
  OutputFile out(store, file);
  std::string head = kHead;
  // 9 is the length of the placeholder and has to change with it; a wrong count would leave part
  // of it behind or eat into the markup after it. Without options the page records the defaults.
  head.replace(head.find("@OPTIONS@"), 9, map_options_text(picture.options ? *picture.options : MapOptions{}, picture.stability != nullptr));
  // The condition is the one by which map_svg_markup adds the year legend to the page, so the
  // choice and the legend it switches to come together or not at all.
  head.replace(head.find("@COLOUR@"), 8, picture.years != nullptr ? kColourChoice : "");
  out.write(head);
  // kPage adds what the script works with: the id map, circles with the ids n0, n1 and so on and
  // their data attributes, and data-i on the labels, by which pointing at a label finds its
  // circle.
  out.write(map_svg_markup(picture, scene, MarkupFor::kPage));
  // Has to come before kTail, whose script looks for this element while the page is still being
  // parsed.
  out.write(typical_titles_script(picture));
  out.write(kTail);
  // Reached only when all pieces were built and written; an exception on the way leaves the
  // function without a commit.
  out.commit();
}

}  // namespace hl
