// A plain file that a run writes in its working directory: the copies of the inputs, the
// network, label and export files.
//
// The bytes go to a fresh file beside the final name and are renamed over it on commit(),
// so that a file or symlink of that name is replaced whole, nothing outside the directory
// changes, and until the commit the old file stays as it was. Every failure goes to the
// Host's error screen: the create error, the write error (also for a failed rename), each
// with Retry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/base/host.h"
#include "platform/store/scratch_file.h"
#include "platform/store/store_env.h"

namespace hl {

class Store;

class OutputFile {
 public:
  static constexpr int kCreateSubCode = 1004;
  static constexpr int kWriteSubCode = 1011;

  /// Creates the scratch file for `name` in `dir`; a file of that name that may not be
  /// replaced, or a scratch file that cannot be made, raises the create error, whose Retry
  /// tries again.
  OutputFile(StoreEnv& env, Host& host, std::filesystem::path dir, std::string name,
             int create_sub_code = kCreateSubCode, int write_sub_code = kWriteSubCode);
  /// The same in the store's directory, through the store's file access.
  OutputFile(Store& store, std::string name, int create_sub_code = kCreateSubCode,
             int write_sub_code = kWriteSubCode);
  /// An uncommitted file is removed: the old file of the name stays as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& name() const { return name_; }
  /// Appends bytes; they are written in large blocks.
  void write(std::string_view bytes);
  /// Writes what is buffered, so that a commit that follows can fail only in its rename.
  void finish() { flush(); }
  /// Writes what is buffered and puts the file in place under its name.
  void commit();
  /// Before anything is written: takes over `fd`, a fresh file made beside this file's name
  /// (create_scratch) that already holds `size` bytes, as the file to go on with; the one
  /// made by the constructor is removed. The file then commits under this file's name.
  void adopt(int fd, std::filesystem::path scratch, int64_t size);

  /// Puts files that describe each other in place together, in the order given: all, or
  /// none. Every byte is written before the first rename, and the old file of each name but
  /// the last waits under a scratch name until the last is in place, so that a failed
  /// rename puts the old files back. The failure goes to the error screen, as commit's.
  static void commit_together(std::initializer_list<OutputFile*> files);

 private:
  void flush();
  void write_out(const char* data, size_t size);
  RunError write_failure(const IoStatus& failed) const;

  StoreEnv& env_;
  Host& host_;
  std::filesystem::path dir_;
  std::string name_;
  int write_sub_code_;
  ScratchFile file_;
  int64_t offset_ = 0;
  std::string buffer_;
};

}  // namespace hl
