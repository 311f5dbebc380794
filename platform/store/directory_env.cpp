/*
 * Turns names under the held directory into a descriptor and a relative path, then lets the base
 * do the call. Each override that takes a name goes through place() first; until hold() is called,
 * place() returns its arguments unchanged.
 */
#include "platform/store/directory_env.h"

namespace hl {

DirectoryEnv::DirectoryEnv(StoreEnv& base, const std::filesystem::path& dir)
    : base_(base), dir_(dir.lexically_normal()) {
  // A trailing slash leaves an empty last part: "/a/b/" becomes "/a/b", while "/" stays.
  if (!dir_.has_filename() && dir_.has_relative_path()) dir_ = dir_.parent_path();
}

std::pair<int, std::filesystem::path> DirectoryEnv::place(
    int dir, const std::filesystem::path& name) const {
  if (dir != kNoDirectory || dir_fd_ < 0) return {dir, name};
  std::filesystem::path inside = name.lexically_normal().lexically_relative(dir_);
  // Against "/a/b", "/a/x" gives "../x" and the directory itself gives "."; neither is a name
  // inside it.
  if (inside.empty() || inside == "." || *inside.begin() == "..") return {dir, name};
  return {dir_fd_, std::move(inside)};
}

int DirectoryEnv::open(int dir, const std::filesystem::path& name, int flags) {
  auto [at, inside] = place(dir, name);
  return base_.open(at, inside, flags);
}

int DirectoryEnv::stat(int dir, const std::filesystem::path& name, struct stat* st, int flags) {
  auto [at, inside] = place(dir, name);
  return base_.stat(at, inside, st, flags);
}

int DirectoryEnv::access(int dir, const std::filesystem::path& name, int mode) {
  auto [at, inside] = place(dir, name);
  return base_.access(at, inside, mode);
}

int DirectoryEnv::rename(int dir, const std::filesystem::path& from,
                         const std::filesystem::path& to) {
  auto [from_at, from_inside] = place(dir, from);
  auto [to_at, to_inside] = place(dir, to);
  // Both names must resolve against the same descriptor, since the base takes one for the pair.
  if (from_at == to_at) return base_.rename(from_at, from_inside, to_inside);
  return base_.rename(dir, from, to);  // one name outside the directory: as given
}

int DirectoryEnv::unlink(int dir, const std::filesystem::path& name) {
  auto [at, inside] = place(dir, name);
  return base_.unlink(at, inside);
}

}  // namespace hl
