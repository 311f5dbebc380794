// NTX index files: the key order of a character index and the file that holds it.
// Byte layout: doc/file-formats.md, "NTX indexes".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hl {

namespace ntx {
inline constexpr size_t kPageSize = 1024;
inline constexpr uint16_t kSignature = 6;
inline constexpr uint16_t kFreshVersion = 1;
inline constexpr size_t kItemHeader = 8;  ///< left child u32, record number u32
inline constexpr size_t kExpressionOffset = 22;
inline constexpr size_t kExpressionBytes = 256;
/// Pages refer to each other by u32 file offsets, so the last page starts below 4 GiB.
inline constexpr uint64_t kMaxFileSize = uint64_t(1) << 32;
}  // namespace ntx

/// The most items a page holds for keys of `key_size` bytes (even, as writers of the
/// format make it); 0 when such keys are too long for a page.
int ntx_max_items(size_t key_size);

/// The size in bytes of the file ntx_file() writes for `key_count` keys of `key_size`
/// bytes; 0 when such keys are too long for a page.
uint64_t ntx_file_size(uint64_t key_count, size_t key_size);

/// Record numbers (1-based) of the keys in `keys` (record i at bytes (i-1)*key_size),
/// ordered by unsigned key bytes, equal keys by record number.
std::vector<int64_t> ntx_key_order(std::string_view keys, size_t key_size);

/// The whole NTX file for those keys in that order: the header page, then the leaves
/// left to right, then each higher level, the root last. Every non-root page is at least
/// half full. Throws std::invalid_argument when the keys are too long for a page, and
/// std::length_error when the file would pass ntx::kMaxFileSize.
std::string ntx_file(std::string_view keys, size_t key_size, const std::vector<int64_t>& order,
                     std::string_view expression);

}  // namespace hl
