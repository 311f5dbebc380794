// hl_table_check DIR [--killed]: reads every .dbf in DIR with the test reader and walks
// every .ntx with read_ntx; prints one line per fault and exits 1 when there is any.
// With --killed (the run was killed with SIGKILL) a table may have bytes behind its
// counted records, but its header may count no record the file lacks, and a reader that
// reads up to the first 0x1A flag must find the records the header counts.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/formats/ntx_read.h"
#include "tests/dbf_reader.h"

namespace {

std::string whole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string killed_table_fault(const std::string& bytes) {
  if (bytes.size() < 32) return "shorter than a header";
  const size_t header = hl::testing::dbf_u16(bytes, 8), length = hl::testing::dbf_u16(bytes, 10);
  const size_t count = hl::testing::dbf_u32(bytes, 4);
  if (length == 0 || header > bytes.size()) return "header longer than the file";
  const size_t present = (bytes.size() - header) / length;
  if (count > present)
    return "header counts " + std::to_string(count) + " records, file holds " + std::to_string(present);
  size_t until_end_byte = 0;
  for (size_t at = header; at + length <= bytes.size() && bytes[at] != '\x1A'; at += length)
    ++until_end_byte;
  if (until_end_byte != count)
    return "header counts " + std::to_string(count) + ", " + std::to_string(until_end_byte) +
           " records before the end byte";
  // The counted part must be a well-formed table on its own.
  std::string counted = bytes.substr(0, header + count * length) + '\x1A';
  hl::testing::DbfTable t = hl::testing::parse_dbf(counted);
  return t.ok() ? "" : t.error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hl_table_check DIR [--killed]\n");
    return 2;
  }
  const bool killed = argc > 2 && std::string(argv[2]) == "--killed";
  int faults = 0;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    const std::string ext = entry.path().extension().string();
    const std::string name = entry.path().filename().string();
    std::string fault;
    if (ext == ".dbf") {
      const std::string bytes = whole(entry.path());
      if (killed) {
        fault = killed_table_fault(bytes);
      } else {
        hl::testing::DbfTable t = hl::testing::parse_dbf(bytes);
        fault = t.error;
      }
    } else if (ext == ".ntx") {
      if (!hl::read_ntx(whole(entry.path()), &fault)) fault = "index: " + fault;
      else fault.clear();
    } else {
      continue;
    }
    if (!fault.empty()) {
      std::printf("%s: %s\n", name.c_str(), fault.c_str());
      ++faults;
    }
  }
  return faults == 0 ? 0 : 1;
}
