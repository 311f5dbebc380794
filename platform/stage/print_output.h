// The shared print output of the DL and Pajek writers: one file at a time. Naming a new
// file closes the previous one; the last file stays open until the run ends. A writer
// commits its file when it has written it, so the file is complete and in place whatever
// ends the run afterwards; closing adds nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/store/output_file.h"
#include "platform/store/table.h"

namespace hl {

class PrintOutput {
 public:
  /// Closes the open file, if any, and creates `name` in the store's directory (the create
  /// error carries `create_sub_code`); the returned file is the open print output.
  OutputFile& name_file(Store& store, std::string name, int create_sub_code);
  /// Closes the open file, if any. Closing adds nothing to it.
  void close();

 private:
  std::unique_ptr<OutputFile> file_;
};

}  // namespace hl
