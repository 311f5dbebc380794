// The constants of the dBASE III table format (no memo file), as this store writes it.
// Byte layout: doc/file-formats.md, "dBASE III tables".
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/formats/end_of_file.h"

namespace hl::dbf {

inline constexpr uint8_t kVersion = 0x03;          ///< table without memo file
inline constexpr uint8_t kVersionWithMemo = 0x83;  ///< accepted when reading
inline constexpr size_t kFileHeaderSize = 32;
inline constexpr size_t kDescriptorSize = 32;
inline constexpr uint8_t kHeaderTerminator = 0x0D;
using hl::kEndOfFile;  ///< after the last record
/// Code page 437 (US MS-DOS), written into every table.
inline constexpr uint8_t kLanguageDriver = 0x01;

// Offsets inside the file header.
inline constexpr size_t kYearOffset = 1;          ///< year - 1900, then month, day
inline constexpr size_t kRecordCountOffset = 4;   ///< u32
inline constexpr size_t kHeaderLengthOffset = 8;  ///< u16
inline constexpr size_t kRecordLengthOffset = 10; ///< u16
inline constexpr size_t kLanguageDriverOffset = 29;

// Offsets inside a field descriptor.
inline constexpr size_t kNameBytes = 11;  ///< name padded with 0x00
inline constexpr size_t kTypeOffset = 11;
inline constexpr size_t kWidthOffset = 16;
inline constexpr size_t kDecimalsOffset = 17;

inline constexpr char kLiveFlag = ' ';
inline constexpr char kDeletedFlag = '*';

inline constexpr int kMaxNameLength = 10;
inline constexpr int kMaxCharacterWidth = 999;
inline constexpr int kMaxNumericWidth = 255;
inline constexpr size_t kMaxLength = 65535;  ///< header and record length are u16
inline constexpr int64_t kMaxRecordCount = 0xFFFFFFFF;  ///< the record count is a u32

/// Header length for n fields: header, descriptors, terminator.
constexpr size_t header_length(size_t fields) {
  return kFileHeaderSize + kDescriptorSize * fields + 1;
}

}  // namespace hl::dbf
