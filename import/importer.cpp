/*
 * Finds the format of every input first, then reads the records one by one into two scratch files,
 * a text line and a CSV row for each, and only then settles which duplicates stay. The outputs are
 * made from the scratch files and take their place together, so a failure before that leaves
 * earlier outputs as they were. What ties the steps together is the zero-based number of a line in
 * the scratch text: the files' ranges, the list of long lines and the duplicates table all use it,
 * so lines must be numbered in the order they are written.
 */
#include "import/importer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "import/byte_scan.h"
#include "import/duplicates.h"
#include "import/format.h"
#include "import/reader_thread.h"
#include "import/scratch_writer.h"
#include "import/text.h"
#include "import/thesaurus.h"
#include "platform/base/batch_host.h"
#include "platform/base/command_line.h"
#include "platform/store/catalogue.h"
#include "platform/store/io_status.h"
#include "platform/store/output_file.h"
#include "platform/store/scratch_file.h"
#include "platform/store/table.h"
#include "values/csv_cell.h"
#include "values/number_text.h"

namespace hl::import {

namespace {

constexpr std::string_view kCommand = "hl import";
constexpr size_t kLineLimit = catalogue::kTitleWidth;  // the bytes of a line that hl's analysis reads
constexpr std::string_view kKeywordSeparator = "; ";

// These words go into the field column of records.csv and into the summary, and are spelled as
// --field accepts them.
std::string_view field_name(Field field) {
  switch (field) {
    case Field::kTitle: return "title";
    case Field::kKeywords: return "keywords";
    case Field::kAbstract: return "abstract";
    case Field::kTitleAbstract: return "title+abstract";
  }
  return "title";
}

// What one input contributed. The ranges follow each other in the order of the files: 3 lines from
// the first and 2 from the second give [0,3) and [3,5). An unreadable file has an empty range.
struct FileSummary {
  std::string name;
  std::string csv_name;  // the name as records.csv gives it, on one line
  Detected detected;
  Encoding encoding = Encoding::kUtf8;
  int64_t windows1252_lines = 0;
  int64_t records = 0;
  // Records without the chosen field; they are counted in `records` too, so records - missing is
  // the length of the line range. Malformed ones are in neither count.
  int64_t missing = 0;
  int64_t malformed = 0;
  int64_t duplicates = 0;
  int64_t long_lines = 0;  // longer than kLineLimit
  bool unreadable = false;
  uint32_t first_line = 0;  // its lines in the scratch files: [first_line, end_line)
  uint32_t end_line = 0;
};

std::string plural(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The raw text of the chosen field, empty when the record has none.
std::string_view raw_field(const Record& r, Field field, std::string* both) {
  // The result is a view into the record or into *both, so it lasts only as long as they stay
  // unchanged.
  switch (field) {
    case Field::kTitle: return r.title;
    // The database's own keywords stand in only when the author gave none; the two lists are never
    // merged.
    case Field::kKeywords: return r.author_keywords.empty() ? r.keywords : r.author_keywords;
    case Field::kAbstract: return r.abstract;
    case Field::kTitleAbstract:
      // A record without a title counts as lacking the field even if it has an abstract; one
      // without an abstract gives its title alone.
      if (r.title.empty()) return {};
      *both = r.title;
      if (!r.abstract.empty()) *both += " " + r.abstract;
      return *both;
  }
  return {};
}

// Keywords as whole terms, each once apart: split at `;`, trimmed, the empty ones left out,
// joined by "; " so that `hl terms` can split them back.
void join_keywords(std::string_view text, std::string* out) {
  // `text` must not view *out, which is emptied before it is read. Example: " a ;; b c;" becomes
  // "a; b c". Repeated keywords are kept.
  out->clear();
  while (!text.empty()) {
    const size_t end = std::min(text.find(';'), text.size());
    std::string_view keyword = text.substr(0, end);
    // The last keyword may have no `;` after it; then end + 1 is past the end and the min keeps
    // remove_prefix within the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!keyword.empty() && keyword.front() == ' ') keyword.remove_prefix(1);
    while (!keyword.empty() && keyword.back() == ' ') keyword.remove_suffix(1);
    if (keyword.empty()) continue;
    if (!out->empty()) out->append(kKeywordSeparator);
    out->append(keyword);
  }
}

// Holds the state of a single import: run is called once, as the line counter and the duplicates
// are not reset. The options, stream and environment are references and must outlive it.
class Importer {
 public:
  Importer(const ImportOptions& options, std::ostream& err, StoreEnv& env, const std::filesystem::path& out_dir)
      : options_(options), err_(err), env_(env), host_(std::string(kCommand), err), out_dir_(out_dir) {}

  int run(const std::filesystem::path& dir);

 private:
  void message(const std::string& text) { err_ << kCommand << ": " << text << '\n'; }
  // An output's name as the user gave its directory.
  std::string shown(std::string_view name) const {
    return options_.output.empty() ? std::string(name) : (std::filesystem::path(options_.output) / name).string();
  }
  // An empty stop_requested means the import cannot be stopped; it is tested first because calling
  // an empty std::function throws.
  bool stopped() const { return options_.stop_requested && options_.stop_requested(); }
  int stopped_message() {
    message("stopped by a signal; nothing was written");
    return kCommandFailed;
  }
  void take(Record& record, FileSummary& file);
  void write_outputs(const std::vector<uint32_t>& stays);
  void report_merged(const std::vector<FileSummary>& files, const std::vector<uint32_t>& stays);

  const ImportOptions& options_;
  std::ostream& err_;
  StoreEnv& env_;
  BatchHost host_;
  std::filesystem::path out_dir_;
  Thesaurus thesaurus_;
  Duplicates duplicates_;
  // Optional because the scratch files are opened only after the checks and the format detection
  // in run.
  std::optional<ScratchWriter> text_;
  std::optional<ScratchWriter> rows_;
  // Zero-based numbers of lines over the limit, ascending because take appends them as it writes;
  // run relies on that order.
  std::vector<uint32_t> long_lines_;
  // Lines written so far, which is also the zero-based number of the next one.
  uint32_t lines_ = 0;
  // Buffers reused from record to record to save allocations. Views into them hold only until the
  // buffer is next written.
  std::string line_, clean_, both_, row_, doi_, keywords_;
};

// Thrown by take to get out of the reader's callback; run catches it and reports the stop.
struct Stopped {};

// Writes one record as a line of text and a row of the table, or only counts it when nothing is
// left to write. Both writes or neither must happen, since write_outputs matches the two files by
// position.
void Importer::take(Record& record, FileSummary& file) {
  // The stop is polled at every 1024th record. The count includes records later found missing, so
  // the record column may skip: if the second of three lacks the field, the rows say 1 and 3.
  if ((++file.records & 1023) == 0 && stopped()) throw Stopped{};
  both_.clear();
  const std::string_view raw = raw_field(record, options_.field, &both_);
  clean_.clear();
  clean_text(raw, &clean_);
  std::string_view line = clean_;  // plain ASCII text needs no folding and no copy
  if (options_.field == Field::kKeywords) {
    join_keywords(line, &keywords_);
    line = keywords_;
  }
  if (!options_.keep_accents && !is_ascii(line)) line = line_ = fold_to_ascii(line);
  // Comes after folding, and load is given the same keep_accents setting. `line` may view line_
  // here, which works because apply has finished before line_ is assigned.
  if (!thesaurus_.empty()) line = line_ = thesaurus_.apply(line);
  // Tested only now because the thesaurus can delete the last term of a line; such a record counts
  // as missing and is not entered among the duplicates.
  if (line.empty()) {
    ++file.missing;
    return;
  }
  // Pushed before lines_ goes up, so the number is zero-based. The line is still written whole,
  // and one of exactly kLineLimit bytes is not long.
  if (line.size() > kLineLimit) long_lines_.push_back(lines_);
  normalize_doi(record.doi, &doi_);
  const std::string& doi = doi_;
  // One entry for each line written, in the same order, so that an entry's index is its line
  // number. Title and year are taken from the record, not the output line, so neither --field nor
  // the thesaurus changes what counts as a duplicate.
  if (!options_.keep_duplicates)
    duplicates_.add(identity_hash(doi, {}, {}), identity_hash({}, title_key(record.title), record.year));
  // From here lines_ is the one-based number of this line, as the row gives it.
  ++lines_;
  text_->write(line);
  text_->write("\n");
  // records.csv: the title with its accents, on one line.
  if (options_.field != Field::kTitle) {
    // `line` may view clean_, but it has been written by now. With --field title, clean_ still
    // holds the accented title, because folding and the thesaurus store their results in line_.
    clean_.clear();
    clean_text(record.title, &clean_);
  }
  row_.clear();
  append_integer(row_, lines_);
  row_.push_back(',');
  append_csv_cell(row_, file.csv_name);
  row_.push_back(',');
  row_.append(format_id(file.detected.format));
  row_.push_back(',');
  append_integer(row_, file.records);
  row_.push_back(',');
  // The id column is the DOI, or the database's own key for a record without one.
  if (!doi.empty()) append_csv_cell(row_, doi);
  else {
    std::string key;
    clean_text(record.key, &key);
    // 21 is the length of the prefix just tested, so an OpenAlex key ending in /W300 is written as
    // W300.
    if (key.starts_with("https://openalex.org/")) key.erase(0, 21);
    append_csv_cell(row_, key);
  }
  row_.push_back(',');
  row_.append(record.year);
  row_.push_back(',');
  append_csv_cell(row_, clean_);
  row_.push_back(',');
  row_.append(field_name(options_.field));
  row_.push_back('\n');
  rows_->write(row_);
}

// stays[l] is the line kept in place of line l; a line is kept itself when stays[l] == l or when l
// is past the end of the vector.
void Importer::write_outputs(const std::vector<uint32_t>& stays) {
  OutputFile text(env_, host_, out_dir_, std::string(catalogue::kTitleText));
  OutputFile rows(env_, host_, out_dir_, std::string(catalogue::kRecordsCsv));
  bool any = false;
  for (uint32_t l = 0; l < stays.size() && !any; ++l) any = stays[l] != l;
  auto dropped = [&](uint32_t l) { return l < stays.size() && stays[l] != l; };
  // With nothing dropped the row numbers are already right, so the scratch files become the
  // outputs without a copy. They are flushed first so that the adopted descriptor and size cover
  // the buffered bytes, and released only after adopt has taken their values.
  if (!any) {
    text_->flush();
    rows_->flush();
    text.adopt(text_->fd(), text_->path(), text_->size());
    text_->release();
    rows.adopt(rows_->fd(), rows_->path(), rows_->size());
    rows_->release();
  } else {
    uint32_t at = 0;
    text_->each_line([&](std::string_view line) {
      if (!dropped(at++)) {
        text.write(line);
        text.write("\n");
      }
    });
    // Counts rows without the header, so that `at` means the same line here as in the text.
    at = 0;
    uint32_t kept = 0;
    bool header = true;
    rows_->each_line([&](std::string_view row) {
      if (header) {
        header = false;
        rows.write(row);
        rows.write("\n");
        return;
      }
      if (dropped(at++)) return;
      // Rows are renumbered to match the lines that stay: if the second of three lines is dropped,
      // the row "3,a.csv,..." becomes "2,a.csv,...". The substring starts at the first comma,
      // which ends the number.
      const std::string number = std::to_string(++kept);
      rows.write(number);
      rows.write(row.substr(row.find(',')));
      rows.write("\n");
    });
  }
  // text.txt and records.csv describe each other: both take their place, or neither.
  OutputFile::commit_together({&text, &rows});
}

// The order matters: directory, lock, existing outputs, thesaurus and formats are checked before a
// scratch file is opened.
int Importer::run(const std::filesystem::path& dir) {
  struct stat st;
  // The output directory has to exist, it is not created here; a symbolic link to a directory is
  // accepted.
  if (env_.stat(kNoDirectory, out_dir_, &st, 0) != 0 || !S_ISDIR(st.st_mode)) {
    message(out_dir_.string() + ": not a directory");
    return kCommandFailed;
  }
  // One command at a time writes in a directory: the run's lock, held to the end.
  Store store(out_dir_, host_, env_);
  store.hold_directory();
  try {
    store.claim_directory(catalogue::kTitleText);
  } catch (const RunQuit&) {
    // The host has already put the in-use error on err, so only the status is left to give.
    return kCommandFailed;
  }
  if (!options_.force) {
    for (std::string_view name : {catalogue::kTitleText, catalogue::kRecordsCsv}) {
      // Checked under the lock, so another hl command cannot add the files in between. Links are
      // not followed, so a dangling link also counts as an existing output.
      if (env_.stat(kNoDirectory, out_dir_ / name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        message(shown(name) + " exists; nothing was written (--force replaces it)");
        return kCommandFailed;
      }
    }
  }
  if (!options_.thesaurus.empty()) {
    std::string error;
    if (!thesaurus_.load(env_, dir / options_.thesaurus, options_.stop_requested, options_.keep_accents, &error)) {
      // A stop also makes load fail, so it is looked at first; otherwise the user would see a
      // thesaurus error for a signal.
      if (stopped()) return stopped_message();
      message(options_.thesaurus + ": " + error);
      return kCommandFailed;
    }
  }
  // Every file's format first, so that an unknown one writes nothing.
  std::vector<FileSummary> files;
  for (const std::string& name : options_.files) {
    FileSummary file;
    file.name = name;
    // Cleaned so that a line end in a file name cannot split a row of records.csv.
    clean_text(name, &file.csv_name);
    std::unique_ptr<TextSource> source = TextSource::open(env_, dir / name, options_.stop_requested);
    if (!source) {
      if (stopped()) return stopped_message();
      message(name + ": " + (errno == EISDIR ? std::string("is a directory") : std::strerror(errno)));
      file.unreadable = true;
    } else if (!detect_format(*source, &file.detected)) {
      if (stopped()) return stopped_message();
      message(name + ": " + (source->read_error().empty()
                                 ? "not an export hl can read (tried " + all_format_names() + ")"
                                 : source->read_error()));
      // The loop goes on after a bad file, so one run names all the inputs that have a problem.
      file.unreadable = true;
    }
    files.push_back(std::move(file));
  }
  try {
    text_.emplace(env_, host_, out_dir_ / catalogue::kTitleText);
    rows_.emplace(env_, host_, out_dir_ / catalogue::kRecordsCsv);
    rows_->write("line,file,format,record,id,year,title,field\n");
    for (FileSummary& file : files) {
      if (stopped()) throw Stopped{};
      // Set before the file is skipped or opened, so that a file without lines has an empty range
      // and the loops below pass over it.
      file.first_line = file.end_line = lines_;
      if (file.unreadable) continue;
      // Opened again because detection has already read from the first source.
      std::unique_ptr<TextSource> source = TextSource::open(env_, dir / file.name, options_.stop_requested);
      if (!source) {
        message(file.name + ": " + std::strerror(errno));
        file.unreadable = true;
        continue;
      }
      Sinks sinks;
      // Tells the readers which of the larger fields this import will use.
      sinks.needs.abstract = options_.field == Field::kAbstract || options_.field == Field::kTitleAbstract;
      sinks.needs.keywords = options_.field == Field::kKeywords;
      sinks.record = [&](Record& record) { take(record, file); };
      sinks.malformed = [&](int64_t line, std::string_view what) {
        ++file.malformed;
        message(file.name + ":" + std::to_string(line) + ": record skipped: " + std::string(what));
      };
      read_on_thread([&](const Sinks& found) { read_records(*source, file.detected, found); }, sinks);
      // The source polls the same stop and may simply end early, so this check keeps a half-read
      // file from being taken for a whole one.
      if (stopped()) throw Stopped{};
      if (!source->read_error().empty()) {
        // Its lines are written already: this one ends the import, whatever the option.
        message(file.name + ": " + source->read_error() + "; nothing was written");
        return kCommandFailed;
      }
      file.end_line = lines_;
      file.encoding = source->encoding();
      file.windows1252_lines = source->windows1252_lines();
      // Counts records, not lines: a file whose records all lack the field is still readable.
      if (file.records == 0) {
        message(file.name + ": no record could be read");
        file.unreadable = true;
      }
    }
    std::string good, bad;
    for (const FileSummary& file : files) {
      std::string& list = file.unreadable ? bad : good;
      if (!list.empty()) list += ", ";
      list += file.name;
    }
    // One bad file is enough to fail without --skip-unreadable, and with it at least one good file
    // is needed. The good files were read all the same, so that the message can say which ones
    // work.
    if (!bad.empty() && (!options_.skip_unreadable || good.empty())) {
      message(good.empty() ? "no file could be read; nothing was written"
                           : "nothing was written; these files read well: " + good +
                                 " (--skip-unreadable imports them without " + bad + ")");
      return kCommandFailed;
    }
    if (!bad.empty()) message("skipped, as they could not be read: " + bad);
    const std::vector<uint32_t> stays = duplicates_.resolve([&](const std::vector<uint32_t>& wanted) {
      std::vector<uint32_t> lengths;
      uint32_t at = 0;
      text_->each_line([&](std::string_view line) {
        if (lengths.size() < wanted.size() && wanted[lengths.size()] == at)
          lengths.push_back(uint32_t(std::min<size_t>(line.size(), UINT32_MAX)));
        ++at;
      });
      // Gives the caller one length for each line asked for, with 0 for those not met.
      lengths.resize(wanted.size());
      return lengths;
    });
    uint32_t written = 0;
    size_t next_long = 0;
    for (FileSummary& file : files) {
      for (uint32_t l = file.first_line; l < file.end_line; ++l) {
        const bool dropped = l < stays.size() && stays[l] != l;
        if (dropped) ++file.duplicates;
        else ++written;
        // Walks long_lines_ alongside the line numbers. The position moves on for a dropped line
        // too, or it would stick there and later long lines would go uncounted.
        if (next_long < long_lines_.size() && long_lines_[next_long] == l) {
          if (!dropped) ++file.long_lines;
          ++next_long;
        }
      }
    }
    // The summary follows the commit, so "written" is never shown for an import whose outputs
    // failed.
    write_outputs(stays);
    const std::string field(field_name(options_.field));
    int64_t long_lines = 0;
    for (const FileSummary& file : files) {
      if (file.unreadable) continue;
      long_lines += file.long_lines;
      std::string line = file.name + ": " + std::string(format_name(file.detected.format));
      if (file.encoding == Encoding::kUtf16Le || file.encoding == Encoding::kUtf16Be) line += " (UTF-16)";
      line += ", " + plural(file.records, "record", "records") + ", " + std::to_string(file.missing) +
              " without " + field + ", " + plural(file.duplicates, "duplicate", "duplicates") + " dropped, " +
              plural(file.long_lines, "line", "lines") + " past " + std::to_string(kLineLimit) + " bytes";
      if (file.malformed > 0) line += ", " + plural(file.malformed, "malformed record", "malformed records") + " skipped";
      if (file.windows1252_lines > 0)
        line += "; not UTF-8: " + plural(file.windows1252_lines, "line", "lines") + " read as Windows-1252";
      message(line);
    }
    report_merged(files, stays);
    std::string done = plural(written, "line", "lines") + " written to " + shown(catalogue::kTitleText) +
                       " and " + shown(catalogue::kRecordsCsv);
    if (options_.field == Field::kKeywords)
      done += "; each line holds a record's keywords, separated by '" + std::string(kKeywordSeparator) +
              "' (records.csv: field keywords)";
    message(done);
    if (long_lines > 0)
      message(plural(long_lines, "line is", "lines are") + " longer than the " + std::to_string(kLineLimit) +
              " bytes of a line that hl's analysis reads; it reads the first " + std::to_string(kLineLimit) +
              " of each");
    return kCommandOk;
  } catch (const RunQuit&) {
    // Raised by the store classes after the host has shown the error, so nothing is added here.
    return kCommandFailed;
  } catch (const Stopped&) {
    return stopped_message();
  }
}

// The duplicates dropped, counted by the databases of the copy dropped and the copy kept:
// "merged: 64 duplicates between Scopus CSV and Web of Science tab-delimited".
void Importer::report_merged(const std::vector<FileSummary>& files, const std::vector<uint32_t>& stays) {
  // Finds the file whose range holds the line. The ranges do not overlap and a kept line lies in
  // one of them, so the final return is only a formal fallback.
  auto format_of = [&](uint32_t line) {
    for (const FileSummary& file : files)
      if (line >= file.first_line && line < file.end_line) return file.detected.format;
    return Format::kWosPlain;
  };
  std::vector<std::pair<std::pair<Format, Format>, int64_t>> pairs;
  for (const FileSummary& file : files) {
    for (uint32_t l = file.first_line; l < file.end_line; ++l) {
      if (l >= stays.size() || stays[l] == l) continue;
      Format a = file.detected.format, b = format_of(stays[l]);
      // Makes the pair independent of which copy was dropped: Scopus dropped for Web of Science
      // and the reverse add to the same count.
      if (format_name(b) < format_name(a)) std::swap(a, b);  // in the order of their names
      auto found = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == std::pair(a, b); });
      if (found == pairs.end()) pairs.push_back({{a, b}, 1});
      else ++found->second;
    }
  }
  for (const auto& [formats, n] : pairs) {
    const auto [a, b] = formats;
    message("merged: " + plural(n, "duplicate", "duplicates") +
            (a == b ? " within " + std::string(format_name(a))
                    : " between " + std::string(format_name(a)) + " and " + std::string(format_name(b))));
  }
}

}  // namespace

int run_import(const ImportOptions& options, const std::filesystem::path& dir, std::ostream& err, StoreEnv& env) {
  // Joining with an absolute --output gives that path alone; a relative one is taken from `dir`,
  // as the input names are.
  const std::filesystem::path out_dir = options.output.empty() ? dir : dir / options.output;
  Importer importer(options, err, env, out_dir);
  return importer.run(dir);
}

}  // namespace hl::import
