/*
 * Answers the arguments that main did not match to a command: help and version go to the output
 * stream with status 0, other arguments to the error stream with kUsageStatus. The help is put
 * together on each call from kUsage and the table behind commands(), so a command added there is
 * listed without a change here. An empty argument list gives nullopt, on which main starts the
 * interactive run.
 */
#include "app/arguments.h"

#include <algorithm>
#include <string_view>

#include "app/commands.h"

namespace hl {

namespace {
const char kUsage[] =
    "Usage: hl\n"
    "       hl --help | -h\n"
    "       hl --version\n"
    "\n"
    "Co-word analysis of short texts such as the titles of articles. Run hl in a\n"
    "directory of its own that holds the word list (words.txt, or the file named at\n"
    "the prompt; one word a line) and text.txt (one title a line). hl writes its\n"
    "tables and files there, replacing files of the same names without asking:\n"
    "v2.txt, t.txt, words.dbf, word.ntx, hl.dbf, title.dbf, matrix.dbf, matrix.mtx,\n"
    "matrix2.dbf, coocc.dbf, cosine.dbf, coocc.dat, cosine.dat, labels.sps,\n"
    "matrix.txt; the maps\n"
    "cosine.net, coocc.net, cosine.graphml, vosviewer_map.txt,\n"
    "vosviewer_network.txt, clusters.csv, themes.csv, cosine.svg, themes.svg,\n"
    "cosine.html, documents.csv, correspondence.csv, correspondence.svg (and\n"
    "with the titles' years terms_by_year.csv, cosine_years.svg, bursts.csv,\n"
    "bursts.svg); chisq.dbf,\n"
    "expected.dbf, obs_exp.dbf, tfidf.dbf,\n"
    "word_statistics.csv, temp.dbf; and on request obsexp.dbf, obsexp2.dbf,\n"
    "coocc2.dbf, cosine2.dbf, coocc_oe.dat, cos_oe.dat, obsexp.txt, cos_oe.net,\n"
    "coocc_oe.net, cos_oe.graphml, cos_oe.svg.\n"
    "\n"
    "Keys: any key goes on from a screen; Enter at the prompt takes words.txt;\n"
    "y or n answers the last question; Alt-C or Ctrl-C cancels the run.\n"
    "\n"
    "With standard input from a pipe, hl reads its keys from there and prints each\n"
    "screen as plain text when it waits for a key, for example:\n"
    "    printf '\\n\\n\\nn' | hl\n"
    "\n"
    "To script hl, use hl run: the same analysis without screens or keys.\n"
    "\n"
    "Exit status: 0 after a run or a cancel, 1 after Quit on an error screen,\n"
    "2 after an unknown argument, 3 when a word occurs in no title (the run\n"
    "stops), 4 when data width errors took Default. The manual: man hl.\n";
}  // namespace

std::string usage_text() {
  std::string text = kUsage;
  if (commands().empty()) return text;
  const std::string versions = "       hl --version\n";
  // The --version line must stand in kUsage character for character: were it not found, npos plus
  // the length would wrap to a small offset and the insertion would split an earlier line.
  text.insert(text.find(versions) + versions.size(), "       hl COMMAND [OPTIONS]\n");
  text += "\nCommands (hl COMMAND --help tells more):\n";
  for (const Command& c : commands()) {
    std::string name = "    hl " + std::string(c.name);
    // Lines the summaries up at column 16, with at least two spaces before them: "    hl run" has
    // 10 characters and grows to 16, while a name of 12 letters makes 19 and grows to 21.
    name.resize(std::max<size_t>(name.size() + 2, 16), ' ');
    text += name + std::string(c.summary) + "\n";
  }
  return text;
}

// HL_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
std::string version_line() { return "hl " HL_VERSION "\n"; }

std::optional<int> answer_arguments(std::span<const char* const> arguments, std::ostream& out,
                                    std::ostream& err) {
  if (arguments.empty()) return std::nullopt;
  const std::string_view first = arguments[0];
  if (arguments.size() == 1 && (first == "--help" || first == "-h")) {
    out << usage_text();
    out.flush();
    return 0;
  }
  if (arguments.size() == 1 && first == "--version") {
    out << version_line();
    out.flush();
    return 0;
  }
  const bool known = first == "--help" || first == "-h" || first == "--version";
  // A known option that stood alone has returned above, so here arguments[1] exists: "hl --help x"
  // reports x as unexpected, "hl x --help" reports x as unknown.
  const std::string_view wrong = known ? std::string_view(arguments[1]) : first;
  err << "hl: " << (known ? "unexpected argument '" : "unknown argument '") << wrong
      << "'\n"
      << usage_text();
  err.flush();
  return kUsageStatus;
}

}  // namespace hl
