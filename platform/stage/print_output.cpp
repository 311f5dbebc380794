/*
 * Keeps at most one output file open, committing and releasing it before the next is created.
 */
#include "platform/stage/print_output.h"

namespace hl {

OutputFile& PrintOutput::name_file(Store& store, std::string name, int create_sub_code) {
  close();
  file_ = std::make_unique<OutputFile>(store, std::move(name), create_sub_code);
  return *file_;
}

void PrintOutput::close() {
  if (file_) file_->commit();
  file_.reset();
}

}  // namespace hl
