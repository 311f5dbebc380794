// Reading an NTX index back: the keys in index order, with the checks a reader of files
// from anywhere needs (every page inside the file, no page reached twice, bounded depth).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hl {

struct NtxEntry {
  std::string key;
  uint32_t recno = 0;
};

struct NtxIndex {
  uint16_t key_size = 0;
  uint16_t max_items = 0;
  std::vector<NtxEntry> entries;  ///< in index order
};

/// Walks the index in `file`; nullopt, with the reason in `*why` when given, when it is
/// not a sound NTX file: unknown signature, sizes that do not fit a page, a page offset
/// outside the file or not on a page boundary, a page reached twice, a count above the
/// page's maximum, a slot outside its page, leaves at different depths.
std::optional<NtxIndex> read_ntx(std::string_view file, std::string* why = nullptr);

}  // namespace hl
