/*
 * Turns the command line into settings, runs the search for terms and writes three files into one
 * directory. run_terms_command() checks and converts the arguments; run_terms() does the work on
 * the StoreEnv it is given. Whatever can refuse the run early comes before an output file is
 * opened: the claim on the directory, the look for words.txt, the stop words, the search and its
 * empty results. Wrong arguments return kCommandUsage, a failed run kCommandFailed.
 */
#include "terms/terms_command.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/catalogue.h"
#include "platform/base/batch_host.h"
#include "platform/base/run_error.h"
#include "platform/store/output_file.h"
#include "platform/store/store_env.h"
#include "platform/store/table.h"
#include "terms/stop_words.h"
#include "terms/terms_files.h"
#include "terms/terms_run.h"

namespace hl {

namespace {

// Begins the messages and the summary, and names the command to the parser and the host.
constexpr const char* kName = "hl terms";

// The limits and defaults here are plain text. The working ones sit in the parse_count() calls,
// kMaxTermWords, TermSettings and default_min_titles(), and a change there must be repeated here.
constexpr const char* kHelp =
    "Usage: hl terms [OPTIONS] [FILE]\n"
    "Makes a word list for hl from the titles of FILE (default: text.txt), one title a line.\n"
    "Writes words.txt (the chosen terms, best first), terms.csv (every candidate of two\n"
    "titles or more: the line, the form hl compares, its label, titles, occurrences,\n"
    "relevance, C-value, whether chosen and why not) and thesaurus.txt (variants of the\n"
    "chosen terms, for hl import --thesaurus).\n"
    "\n"
    "Options:\n"
    "  --top N               at most N terms in words.txt (1 to 1024; default 300)\n"
    "  --max-words N         words per term (1 to 6; default 3)\n"
    "  --min-occurrences M   titles a term must stand in (default: 0.08 times the square\n"
    "                        root of the number of titles, at least 2)\n"
    "  --stop-words FILE     terms to leave out, one word or phrase a line; phrases that\n"
    "                        hold them stay\n"
    "  --keywords            a line is keywords separated by '; ' (hl import --field\n"
    "                        keywords): each keyword is one candidate, whole\n"
    "  --force               replace an existing words.txt\n"
    "  -h, --help            show this help\n";

// Relative names count from the command's directory, not from the working directory of the
// process.
std::filesystem::path in_dir(const std::filesystem::path& dir, const std::string& name) {
  const std::filesystem::path p(name);
  return p.is_absolute() ? p : dir / p;
}

// Returns the exit code, so that a caller can report and leave in one statement.
int usage(const CommandContext& context, const std::string& message) {
  context.err << message << "\n" << "Try 'hl terms --help'.\n";
  return kCommandUsage;
}

}  // namespace

int run_terms_command(std::span<const char* const> arguments, const CommandContext& context) {
  OptionParser parser(kName);
  // Numbers are taken as text first: an empty string means that the option was not given and the
  // default in TermSettings holds.
  std::string top_text, max_words_text, min_text, stop_file;
  bool force = false;
  bool keywords = false;
  parser.value("--top", &top_text);
  parser.value("--max-words", &max_words_text);
  parser.value("--min-occurrences", &min_text);
  parser.value("--stop-words", &stop_file);
  parser.flag("--force", &force);
  parser.flag("--keywords", &keywords);
  std::vector<std::string> operands;
  if (!parser.parse(arguments, &operands)) return usage(context, parser.error());
  // Comes before the checks on operands and numbers, so a number out of range beside --help still
  // prints the help.
  if (parser.help()) {
    context.out << kHelp;
    return kCommandOk;
  }
  if (operands.size() > 1) return usage(context, std::string(kName) + ": one title file at most");

  TermsOptions options;
  TermSettings& settings = options.settings;
  settings.keywords = keywords;
  options.force = force;
  options.stop_words = stop_file;
  if (!operands.empty()) options.input = operands[0];
  long long value = 0;
  if (!top_text.empty()) {
    // The range also keeps the cast to int below from losing anything.
    if (!parse_count(top_text, 1, 1024, &value)) return usage(context, std::string(kName) + ": --top takes 1 to 1024");
    settings.top = static_cast<int>(value);
  }
  if (!max_words_text.empty()) {
    // The check and its message both follow kMaxTermWords.
    if (!parse_count(max_words_text, 1, kMaxTermWords, &value)) {
      return usage(context, std::string(kName) + ": --max-words takes 1 to " + std::to_string(kMaxTermWords));
    }
    settings.max_words = static_cast<int>(value);
  }
  if (!min_text.empty()) {
    // Zero cannot be asked for: in settings.min_titles it stands for the default that depends on
    // the number of titles.
    if (!parse_count(min_text, 1, 1000000000, &value)) {
      return usage(context, std::string(kName) + ": --min-occurrences takes 1 to 1000000000");
    }
    settings.min_titles = value;
  }

  return run_terms(options, context, default_store_env());
}

int run_terms(const TermsOptions& options, const CommandContext& context, StoreEnv& env) {
  // One command at a time writes in a directory: the run's lock, held to the end.
  BatchHost host(kName, context.err);
  // `store` lives to the end of the function. The claim has to cover both the look for words.txt
  // and the renames, or two runs could each find it absent and both write.
  Store store(context.dir, host, env);
  store.hold_directory();
  try {
    store.claim_directory(std::string(catalogue::kWordText));
  } catch (const RunQuit&) {
    return kCommandFailed;
  }

  struct stat st {};
  if (!options.force) {
    // AT_SYMLINK_NOFOLLOW makes a symbolic link named words.txt count as existing even when its
    // target is gone. The other two outputs are not looked for.
    if (env.stat(kNoDirectory, context.dir / catalogue::kWordText, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      context.err << kName << ": words.txt exists; nothing was written (--force replaces it)\n";
      return kCommandFailed;
    }
    // Only ENOENT shows that the file is absent. After another error, such as a denied search of
    // the directory, it may exist, so the run stops.
    if (errno != ENOENT) {
      context.err << kName << ": cannot look for words.txt: " << std::strerror(errno) << "\n";
      return kCommandFailed;
    }
  }

  StopWords stop_words;
  if (!options.stop_words.empty() && !stop_words.add_file(env, in_dir(context.dir, options.stop_words))) {
    // False can also mean that a signal came, so that case is dealt with before the file is
    // blamed.
    end_if_signalled();
    context.err << kName << ": cannot read the stop words of " << options.stop_words << "\n";
    return kCommandFailed;
  }

  const std::string& input_name = options.input;
  TermsResult result;
  std::string error;
  try {
    // Failure comes in two ways: false with the message in `error`, or std::length_error, whose
    // message gets the input's name in front.
    if (!find_terms(env, in_dir(context.dir, input_name), options.settings, stop_words, result, error)) {
      context.err << kName << ": " << error << "\n";
      return kCommandFailed;
    }
  } catch (const std::length_error& e) {
    context.err << kName << ": " << input_name << ": " << e.what() << "\n";
    return kCommandFailed;
  }
  // Tested ahead of the chosen terms, since an input without titles would otherwise be reported as
  // one whose terms miss the minimum.
  if (result.titles == 0) {
    context.err << kName << ": " << input_name << " holds no titles\n";
    return kCommandFailed;
  }
  if (result.chosen.empty()) {
    // Taken from the result, as the minimum in the settings may be 0.
    context.err << kName << ": no term stands in " << result.min_titles
                << " titles or more; nothing was written (--min-occurrences sets the minimum)\n";
    return kCommandFailed;
  }

  // A warning only: the run goes on and still writes the three files.
  if (!result.dictionaries) {
    context.err << kName << ": no English dictionaries in " << kDictionaryDir
                << " (hunspell-en-us, hunspell-en-gb): thesaurus.txt holds only regular plurals\n";
  }

  try {
    // The three are set up before the first write, and a RunQuit from here to the commit leaves by
    // the one handler below.
    OutputFile words(env, host, context.dir, std::string(catalogue::kWordText));
    OutputFile csv(env, host, context.dir, std::string(catalogue::kTermsCsv));
    OutputFile thesaurus(env, host, context.dir, std::string(catalogue::kThesaurusText));
    words.write(words_text(result));
    // Rows pass to the file through the callback, while the other two texts are built whole before
    // they are written.
    write_terms_csv(result, [&](std::string_view row) { csv.write(row); });
    thesaurus.write(thesaurus_text(result));
    // The last moment a signal ends the command with nothing replaced; once the renames
    // begin, the files are whole and it ends as it would have. The three are put in place
    // together, words.txt last: all of them, or none.
    host.poll_cancel();
    OutputFile::commit_together({&csv, &thesaurus, &words});
  } catch (const RunQuit&) {
    return kCommandFailed;
  }
  // Reached only after the commit, so the summary never announces files that were not put in
  // place.
  context.out << kName << ": " << result.titles << " titles, " << result.candidates
              << " candidates, minimum " << result.min_titles << " titles: " << result.chosen.size()
              << " terms in words.txt, " << result.thesaurus.size() << " variants in thesaurus.txt\n";
  return kCommandOk;
}

}  // namespace hl
