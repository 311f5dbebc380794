/*
 * Finds what a run wrote by comparing two directory snapshots, reads a table's record count from
 * its header, and prints the closing report. files_written needs one snapshot from before the run
 * and one from after it; its map of names and sizes is what write_summary totals and lists. The
 * functions share no state. A figure that is not known travels as -1, or 0 for the estimate, and
 * is left out of the report.
 */
#include "app/run_summary.h"

#include <fcntl.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "platform/formats/dbf_header.h"

namespace hl {

DirectorySnapshot snapshot_directory(const std::filesystem::path& dir) {
  DirectorySnapshot snapshot;
  std::error_code ec;
  // With the error code, a directory that cannot be opened gives the end iterator, so the snapshot
  // comes back empty and no exception leaves this call.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::error_code entry_ec;
    if (!entry.is_regular_file(entry_ec)) continue;
    DirectorySnapshot::Entry e;
    e.size = entry.file_size(entry_ec);
    e.time = entry.last_write_time(entry_ec);
    snapshot.files[entry.path().filename().string()] = e;
  }
  return snapshot;
}

std::map<std::string, std::uintmax_t> files_written(const DirectorySnapshot& before,
                                                   const DirectorySnapshot& after) {
  std::map<std::string, std::uintmax_t> written;
  for (const auto& [name, now] : after.files) {
    auto was = before.files.find(name);
    // A file rewritten at the same size still counts, through its new time. Names found only in
    // `before` are not looked at, so a deleted file is not reported.
    if (was == before.files.end() || was->second.size != now.size || was->second.time != now.time)
      written[name] = now.size;
  }
  return written;
}

int64_t table_records(StoreEnv& env, const std::filesystem::path& file) {
  const int fd = env.open(file, O_RDONLY);
  if (fd < 0) return -1;
  // All of the header, decoded by the table codec: a count of a file that is no table, or
  // whose fields do not add up, is not taken.
  const auto read_at = [&](std::string& bytes, size_t size, int64_t offset) {
    bytes.resize(size);
    // pread may return less than was asked: of 32 bytes, a first read of 20 leaves 12 to fetch at
    // offset + 20. End of file before `size` bytes is a failure, not a short result.
    for (size_t done = 0; done < size;) {
      const ssize_t n = env.pread(fd, bytes.data() + done, size - done, offset + int64_t(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  };
  std::string head;
  std::optional<DecodedHeader> header;
  // Two reads, both from offset 0: the first 32 bytes give the header's full length, then the
  // whole header is read for decoding.
  if (read_at(head, 32, 0)) {
    const std::optional<size_t> length = decode_header_length(head);
    std::string whole;
    if (length && read_at(whole, *length, 0)) header = decode_header(whole);
  }
  // Failed reads leave `header` empty and do not return early, so the descriptor is closed on each
  // path.
  env.close(fd);
  return header ? header->record_count : -1;
}

void write_summary(std::ostream& out, const RunSummary& summary, const RunReport& report,
                   const WidthDefaults& defaults) {
  out << (report.stopped ? "Analysis stopped: words that occur in no title\n"
                         : "Analysis complete\n");
  if (summary.titles >= 0) out << "Titles: " << summary.titles << '\n';
  if (summary.line_bytes != catalogue::kTitleWidth)
    out << "Line bytes counted: " << summary.line_bytes << '\n';
  if (summary.words >= 0) out << "Words: " << summary.words << '\n';
  std::uintmax_t bytes = 0;
  for (const auto& [name, size] : summary.written) bytes += size;
  out << "Files written: " << summary.written.size() << ", " << bytes << " bytes";
  if (summary.estimate > 0) out << " (estimated " << summary.estimate << " bytes)";
  out << '\n';
  for (const auto& [name, size] : summary.written) out << "  " << name << "  " << size << '\n';
  out << "Words that occur in no title: " << report.missing_words.size() << '\n';
  for (const MissingWord& w : report.missing_words) out << "  " << w.varname << "  " << w.word << '\n';
  out << "Data width errors taken as Default: " << defaults.total << '\n';
  for (const auto& [where, place] : defaults.by_field) {
    out << "  " << (where.first.empty() ? std::string("?") : where.first) << "  " << where.second
        << "  " << place.count << " (first at record " << place.first_record << ")\n";
  }
  // The errors are kept by file and field, so the fields of words.dbf are added up: 3 in one and 4
  // in another print as 7.
  int64_t word_cells = 0;
  for (const auto& [where, place] : defaults.by_field)
    if (where.first == "words.dbf") word_cells += place.count;
  if (word_cells > 0) {
    out << "words.dbf: " << word_cells
        << " statistics stored as asterisks; word_statistics.csv holds every value in full\n";
  }
}

}  // namespace hl
