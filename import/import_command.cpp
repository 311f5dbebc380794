/*
 * Turns the arguments of hl import into ImportOptions, checks them and hands them to
 * import::run_import, whose status becomes the command's. Bad usage is answered here, before an
 * export is opened; what concerns the files themselves is left to the importer. The importer only
 * polls a stop callback, and a signal is turned into the command's end after it has returned.
 */
#include "import/import_command.h"

#include "import/importer.h"
#include "platform/base/batch_host.h"
#include "platform/base/signal_flags.h"

namespace hl {

namespace {

// The 999 in this text is written out by hand, while importer.cpp takes its limit from
// catalogue::kTitleWidth, so the two have to change together.
constexpr char kHelp[] = R"(Usage: hl import [OPTIONS] FILE...

Reads database exports and writes text.txt, one record a line for hl's analysis, and
records.csv (line, file, format, record, id, year, title, field), one row per line of
text.txt; its field column names what the lines hold.
The format of each file is found from its content: Web of Science plain text and
tab-delimited, Scopus CSV, RIS, BibTeX, PubMed MEDLINE, OpenAlex CSV and JSON (one work a
line, a page of results or an array of works), Dimensions CSV, Lens CSV and Crossref JSON. Files may be UTF-8
(with or without a byte order mark), UTF-16 with a byte order mark, or Windows-1252.

Options:
  --field FIELD       what goes on a line: title (the default), keywords, abstract or
                      title+abstract; records without it are counted and left out;
                      keywords are separated by '; '
  --output DIR        write the two files into DIR instead of the current directory
  --thesaurus FILE    replace terms first: a header line 'label<TAB>replace by', then one
                      pair a line (an empty replacement deletes the term)
  --keep-accents      keep letters with diacritics instead of folding them to ASCII
  --keep-duplicates   keep every copy of a record (by default records with the same DOI,
                      or the same title and year where one lacks a DOI, are one: the
                      longest text stays, or the copy with a DOI)
  --skip-unreadable   leave out the files that cannot be read and import the rest (by
                      default such a file is an error and nothing is written)
  --force             replace an existing text.txt or records.csv
  -h, --help          show this help

A summary goes to standard error: per file the format, its records, those without the
field, the duplicates dropped and the lines longer than the 999 bytes hl reads; then the
duplicates merged between each two databases.
Exit status: 0 done, 1 an error (nothing was written), 2 bad usage.
)";

// Matches the whole word, case included, and leaves *field alone when it returns false. These are
// the words field_name in importer.cpp writes to records.csv, so a new field needs an entry in
// both.
bool parse_field(const std::string& text, import::Field* field) {
  if (text == "title") *field = import::Field::kTitle;
  else if (text == "keywords") *field = import::Field::kKeywords;
  else if (text == "abstract") *field = import::Field::kAbstract;
  else if (text == "title+abstract") *field = import::Field::kTitleAbstract;
  else return false;
  return true;
}

}  // namespace

int run_import_command(std::span<const char* const> arguments, const CommandContext& context) {
  import::ImportOptions options;
  // The default goes through parse_field like a given value, so there is one path from word to
  // enum.
  std::string field = "title";
  OptionParser parser("hl import");
  parser.value("--field", &field);
  parser.value("--output", &options.output);
  parser.value("--thesaurus", &options.thesaurus);
  parser.flag("--keep-accents", &options.keep_accents);
  parser.flag("--keep-duplicates", &options.keep_duplicates);
  parser.flag("--force", &options.force);
  parser.flag("--skip-unreadable", &options.skip_unreadable);
  if (!parser.parse(arguments, &options.files)) {
    context.err << parser.error() << "\nTry 'hl import --help'.\n";
    return kCommandUsage;
  }
  // Help comes after parsing but before the checks on the field and the files, so --help works
  // with no FILE given.
  if (parser.help()) {
    context.out << kHelp;
    return kCommandOk;
  }
  if (!parse_field(field, &options.field)) {
    context.err << "hl import: --field must be title, keywords, abstract or title+abstract, not '" << field
                << "'\n";
    return kCommandUsage;
  }
  if (options.files.empty()) {
    context.err << "hl import: no file given\nUsage: hl import [OPTIONS] FILE...\n";
    return kCommandUsage;
  }
  // hl's signal handlers only set flags: the import looks at them. A signal that stopped
  // it ends the command as it ends hl run (130, 128 + the signal); one that came after
  // the files were whole changes nothing.
  options.stop_requested = [] { return interrupt_pending() || terminate_signal() != 0; };
  const int status = import::run_import(options, context.dir, context.err, default_store_env());
  // A failure with a signal flag set leaves here by an exception (RunCancelled for SIGINT,
  // RunSignalled for SIGTERM); without a flag the call returns and the status is passed on.
  if (status != kCommandOk) end_if_signalled();
  return status;
}

}  // namespace hl
