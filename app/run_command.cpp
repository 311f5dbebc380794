// `hl run` drives the same run as `hl`, through a console whose key source is empty from
// the start: every key wait is answered as when a pipe's keys have run out, with the
// options' answers for the routine's question and the data width errors. The screens are
// drawn into the console's model only.
#include "app/run_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/run_estimate.h"
#include "app/run_summary.h"
#include "platform/console/console.h"
#include "platform/console/signals.h"

namespace hl {

namespace {

constexpr const char* kCommand = "hl run";

constexpr const char* kHelp =
    "Usage: hl run [OPTIONS]\n"
    "Runs the whole analysis of text.txt in the current directory without screens or keys,\n"
    "and prints a summary.\n"
    "\n"
    "  --words FILE           the word file (default: words.txt)\n"
    "  --routine              run the observed/expected routine\n"
    "  --no-routine           do not run it (the default, as on its screen)\n"
    "  --width-errors POLICY  default: a value too wide for its field is stored as\n"
    "                         asterisks and the run goes on (the default);\n"
    "                         quit: the run ends there with status 1\n"
    "  --tables SET           all: write every table (the default); words: keep only the\n"
    "                         tables and files of the words, removing each table with one\n"
    "                         row per title as soon as no later stage reads it\n"
    "  --line-bytes N         with --tables words: count the first N bytes of each line\n"
    "                         (999 to 1048576; default 999, what the title tables hold),\n"
    "                         for long lines such as abstracts\n"
    "  --dry-run              print the estimate of the bytes the run writes, and end\n"
    "  --no-space-check       write even when the file system holds less than the estimate\n"
    "  -h, --help             this text\n"
    "\n"
    "Exit status: 0 complete; 1 error; 2 bad usage; 3 stopped, some words occur in no\n"
    "title; 4 complete, with data width errors taken as Default; 130 cancelled.\n";

/// No key ever: the console answers every wait as at the end of its input.
class NoKeys : public KeySource {
 public:
  std::optional<Key> read_key() override { return std::nullopt; }
  bool cancel_pending() override { return false; }
};

/// Shows nothing of the screens; the progress of long work goes to `err` on one line
/// when it is a terminal.
class ProgressOnly : public Display {
 public:
  // The stream is held by reference and must outlive the display. With `terminal` false nothing is
  // ever written to it, since shown_ then stays false.
  ProgressOnly(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
  // Also covers an exception that leaves run_run_command, so no half-written progress line stays
  // on the terminal.
  ~ProgressOnly() override { clear_progress(); }
  void refresh(const Screen&) override {}
  void awaiting_key(const Screen&) override {}
  void show_progress(std::string_view line) override {
    if (!terminal_) return;
    // The carriage return goes back to the start of the line and the escape sequence erases the
    // rest, so a short text leaves no tail of a longer one. Without a newline the flush is needed
    // to make it appear.
    err_ << '\r' << line << "\x1b[K";
    err_.flush();
    shown_ = true;
  }
  void clear_progress() override {
    if (!shown_) return;
    err_ << "\r\x1b[K";
    err_.flush();
    shown_ = false;
  }

 private:
  std::ostream& err_;
  bool terminal_;
  bool shown_ = false;
};

struct Options {
  std::string words = std::string(catalogue::kWordText);
  bool routine = false;
  bool no_routine = false;
  std::string width_errors = "default";
  std::string tables = "all";
  bool dry_run = false;
  bool no_space_check = false;
  std::string line_bytes = std::to_string(catalogue::kTitleWidth);
};

// The most bytes of a line that a run without title tables counts.
constexpr long long kMostLineBytes = 1 << 20;

int usage(const CommandContext& context, const std::string& message) {
  context.err << kCommand << ": " << message << "\n"
              << "Try 'hl run --help'.\n";
  return kCommandUsage;
}

/// An input that cannot be read is an error before anything is written. A pipe or
/// another file that is not regular is only looked for: opening it could wait for a
/// writer, and reading it would take the lines the run needs.
bool readable(StoreEnv& env, const std::filesystem::path& file, const CommandContext& context) {
  struct stat st {};
  const bool exists = env.stat(kNoDirectory, file, &st, 0) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    context.err << kCommand << ": " << file.string() << ": Is a directory\n";
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) return true;
  const int fd = env.open(file, O_RDONLY);
  if (fd < 0) {
    context.err << kCommand << ": cannot read " << file.string() << ": " << std::strerror(errno)
                << '\n';
    return false;
  }
  env.close(fd);
  return true;
}

// The cancel flag goes first because run_hl can return 0 for a cancelled run: status 0 with the
// flag set becomes 130.
int exit_status(int run_status, const RunReport& report) {
  return report.cancelled ? kRunInterrupted : run_status;
}

}  // namespace

int run_run_command(std::span<const char* const> arguments, const CommandContext& context) {
  Options o;
  OptionParser parser(kCommand);
  parser.value("--words", &o.words);
  parser.flag("--routine", &o.routine);
  parser.flag("--no-routine", &o.no_routine);
  parser.value("--width-errors", &o.width_errors);
  parser.value("--tables", &o.tables);
  parser.flag("--dry-run", &o.dry_run);
  parser.flag("--no-space-check", &o.no_space_check);
  parser.value("--line-bytes", &o.line_bytes);
  std::vector<std::string> operands;
  if (!parser.parse(arguments, &operands))
    return usage(context, parser.error().substr(std::strlen(kCommand) + 2));
  if (parser.help()) {
    context.out << kHelp;
    return kCommandOk;
  }
  if (!operands.empty()) return usage(context, "unexpected operand '" + operands[0] + "'");
  if (o.routine && o.no_routine)
    return usage(context, "--routine and --no-routine exclude each other");
  if (o.width_errors != "default" && o.width_errors != "quit")
    return usage(context, "--width-errors takes default or quit, not '" + o.width_errors + "'");
  if (o.tables != "all" && o.tables != "words")
    return usage(context, "--tables takes all or words, not '" + o.tables + "'");
  const bool keep_title_tables = o.tables == "all";
  long long line_bytes = 0;
  if (!parse_count(o.line_bytes, catalogue::kTitleWidth, kMostLineBytes, &line_bytes))
    return usage(context, "--line-bytes takes a count of bytes from " + std::to_string(catalogue::kTitleWidth) +
                              " to " + std::to_string(kMostLineBytes) + ", not '" + o.line_bytes + "'");
  if (keep_title_tables && line_bytes != catalogue::kTitleWidth)
    return usage(context, "--line-bytes needs --tables words: the title tables hold " +
                              std::to_string(catalogue::kTitleWidth) + " bytes of a line");

  const std::filesystem::path word_file = context.dir / o.words;
  const std::filesystem::path title_file = context.dir / catalogue::kTitleText;
  StoreEnv& env = default_store_env();
  if (!readable(env, word_file, context) || !readable(env, title_file, context)) return kCommandFailed;
  // Without the copy t.txt the titles are read twice, for the counts and for documents.csv:
  // a pipe or a device gives them only once.
  struct stat title_status {};
  if (!keep_title_tables && env.stat(kNoDirectory, title_file, &title_status, 0) == 0 &&
      !S_ISREG(title_status.st_mode)) {
    context.err << kCommand << ": " << title_file.string()
                << " is not a regular file; --tables words reads it twice, so copy it to a file first\n";
    return kCommandFailed;
  }

  const RunEstimate estimate = estimate_run(env, word_file, title_file, o.routine, keep_title_tables);
  if (o.dry_run) {
    write_estimate(context.out, estimate);
    return kCommandOk;
  }
  if (!o.no_space_check) {
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(context.dir, ec);
    if (!ec && space.available < estimate.bytes) {
      context.err << kCommand << ": the run writes about " << estimate.bytes
                  << " bytes, but the file system holds " << space.available
                  << " bytes free; free space, or use --no-space-check\n";
      return kCommandFailed;
    }
  }

  NoKeys keys;
  ProgressOnly display(context.err, ::isatty(STDERR_FILENO) == 1);
  Console console(keys, display, context.err);
  EndOfInputAnswers answers;
  answers.entry = o.routine ? 'y' : (o.no_routine ? 'n' : 0);
  answers.width_errors_default = o.width_errors == "default";
  console.set_end_of_input_answers(answers);

  RunOptions run_options;
  run_options.word_file = word_file;
  run_options.keep_title_tables = keep_title_tables;
  run_options.routine_declined = !o.routine;
  run_options.line_bytes = static_cast<size_t>(line_bytes);
  RunReport report;
  const DirectorySnapshot before = snapshot_directory(context.dir);
  int status = kCommandFailed;
  try {
    status = run_hl(context.dir, console, env, run_options, &report);
  } catch (const RunSignalled& s) {
    display.clear_progress();
    context.err.flush();
    restore_default_signal_handlers();
    std::raise(s.signal_number);
    return 128 + s.signal_number;
  }
  display.clear_progress();
  write_missing_words(context.err, report.missing_words);
  if (status == 1 || report.cancelled) return exit_status(status, report);

  RunSummary summary;
  summary.titles = keep_title_tables ? table_records(env, context.dir / catalogue::kTitles) : report.titles;
  summary.words = table_records(env, context.dir / catalogue::kWords);
  summary.written = files_written(before, snapshot_directory(context.dir));
  summary.estimate = estimate.bytes;
  summary.line_bytes = static_cast<size_t>(line_bytes);
  write_summary(context.out, summary, report, console.width_defaults());
  return exit_status(status, report);
}

}  // namespace hl
