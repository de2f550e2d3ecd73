#pragma once
// Which processes hold a flock() lock on a file: the kernel lists every lock in /proc/locks,
// readable by every user, with the process that took it and the file's device and inode. A
// lock of flock() (unlike fcntl()'s) cannot be asked for its holder through the descriptor.

#include <sys/types.h>
#include <vector>

// The processes that hold a flock() lock on the file of device and inode (as fstat gives them),
// waiters not counted; nothing when /proc/locks cannot be read.
std::vector<pid_t> FlockHolders(dev_t device, ino_t inode);
