#pragma once
// A group a test can give a file that is not the test process's own group, so that a check
// that a rewritten file kept its group sees a change if the group was lost. Header-only.

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace TestEnv {

// A group other than the one the process's new files get: "nogroup" (or the group beside it)
// for the super-user, who may give any; otherwise another group of the process; none when it
// has no other.
inline std::optional<gid_t> OtherFileGroup() {
  if (::geteuid() == 0) return ::getegid() == 65534 ? gid_t(65533) : gid_t(65534);
  std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
  for (const gid_t group : groups)
    if (group != ::getegid()) return group;
  return std::nullopt;
}

// That group, or the process's own when it has no other.
inline gid_t GroupOtherThanOwn() { return OtherFileGroup().value_or(::getegid()); }

}  // namespace TestEnv
