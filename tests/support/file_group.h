#pragma once
// A group a test can give a file that is not the test process's own group, so that a check
// that a rewritten file kept its group sees a change if the group was lost. Header-only.

#include <sys/types.h>
#include <unistd.h>

namespace TestEnv {

// "nogroup" for the super-user; otherwise another group of the process, or its own when it
// has no other.
inline gid_t GroupOtherThanOwn() {
  if (::geteuid() == 0) return 65534;
  gid_t groups[64];
  const int count = ::getgroups(64, groups);
  for (int i = 0; i < count; ++i)
    if (groups[i] != ::getegid()) return groups[i];
  return ::getegid();
}

}  // namespace TestEnv
