// Checks of the pictures and pages that a run writes, by the programs people view them
// with: rsvg-convert renders an SVG file (and fails on a malformed one), Python's XML
// parser counts its elements by class, and headless Chromium loads a page, points at a
// word and reports what the page then shows and any error on its console.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace hl::testing {

/// Whether `program` is on the path.
inline bool have_program(const std::string& program) {
  return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

/// Runs a shell command; returns its standard output and error, and its exit status.
inline std::string run_command(const std::string& command, int* status) {
  char name[] = "/tmp/hl-command-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  *status = std::system((command + " > '" + name + "' 2>&1").c_str());
  std::ifstream in(name, std::ios::binary);
  std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(name);
  return out;
}

/// Renders `svg` to `png` with rsvg-convert; "" when it worked, else what went wrong.
inline std::string render_svg(const std::filesystem::path& svg, const std::filesystem::path& png) {
  int status = 0;
  const std::string out =
      run_command("rsvg-convert -o '" + png.string() + "' '" + svg.string() + "'", &status);
  if (status != 0) return "rsvg-convert failed: " + out;
  if (!std::filesystem::exists(png) || std::filesystem::file_size(png) == 0) return "no PNG";
  return "";
}

/// Elements of an XML file counted as "tag.class" (and "tag" for those of no class), by
/// Python's own XML parser; "error" holds its message for a malformed file.
inline std::map<std::string, int> count_elements(const std::filesystem::path& file) {
  const std::string script =
      "import sys, collections, xml.etree.ElementTree as ET\n"
      "try:\n"
      "    root = ET.parse(sys.argv[1]).getroot()\n"
      "except Exception as e:\n"
      "    print('error', 1); sys.exit(0)\n"
      "c = collections.Counter()\n"
      "for g in root.iter():\n"
      "    tag = g.tag.split('}')[-1]\n"
      "    c[tag + ('.' + g.get('class') if g.get('class') else '')] += 1\n"
      "    if g.get('class') and tag == 'g':\n"
      "        c['in.' + g.get('class')] += sum(1 for x in g if x.tag.split('}')[-1] == 'text')\n"
      "for k, v in sorted(c.items()): print(k, v)\n";
  const std::filesystem::path program = file.string() + ".count.py";
  std::ofstream(program) << script;
  int status = 0;
  const std::string out =
      run_command("/usr/bin/python3 '" + program.string() + "' '" + file.string() + "'", &status);
  std::filesystem::remove(program);
  std::map<std::string, int> counts;
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const size_t space = line.rfind(' ');
    if (space != std::string::npos) counts[line.substr(0, space)] = std::atoi(line.c_str() + space + 1);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (status != 0) counts["error"] = 1;
  return counts;
}

/// Where Chromium is, or "" when it is absent.
inline std::string chromium_program() {
  for (const char* name : {"chromium", "chromium-browser"})
    if (have_program(name)) return name;
  return "";
}

/// Loads `page` in headless Chromium with `script` run first in its <head> (before the
/// page's own scripts) and returns the DOM after the page has loaded. Chromium gets a
/// fresh profile and none of its background network traffic.
inline std::string load_page(const std::filesystem::path& page, const std::string& script,
                             const std::filesystem::path& scratch, int* status) {
  std::ifstream in(page, std::ios::binary);
  std::string html{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t head = html.find("<head>");
  if (head != std::string::npos) html.insert(head + 6, "\n<script>\n" + script + "\n</script>");
  const std::filesystem::path copy = scratch / "checked-page.html";
  std::ofstream(copy, std::ios::binary) << html;
  const std::filesystem::path profile = scratch / "chromium-profile";
  std::filesystem::create_directories(profile);
  std::string command = "timeout 120 " + chromium_program() +
                        " --headless --disable-gpu --disable-quic --no-first-run"
                        " --disable-background-networking --disable-component-update"
                        " --disable-sync --user-data-dir='" + profile.string() + "'";
  if (geteuid() == 0) command += " --no-sandbox";  // Chromium's sandbox refuses root
  command += " --virtual-time-budget=3000 --dump-dom 'file://" + copy.string() + "' 2>/dev/null";
  return run_command(command, status);
}

}  // namespace hl::testing
