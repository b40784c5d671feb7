/*
 * Real file-system faults for tests that run as root, where permissions
 * stop nothing: a read-only bind mount and a tiny tmpfs.  The test process
 * first moves into a mount namespace of its own, with nothing propagated
 * out, so its mounts are seen by nothing else and vanish with it.  Where
 * that is not allowed (no CAP_SYS_ADMIN, a locked-down container) the
 * helpers say so and the tests skip.
 */
#pragma once

#include <string>

// Moves the process into a private mount namespace, once; false when the
// system does not allow it.
bool private_mounts();

// Mounts a tmpfs of `kib` KiB on the existing folder `dir`.
bool mount_tmpfs(const std::string &dir, int kib);

// Bind-mounts the folder `dir` on itself, read-only.
bool mount_read_only(const std::string &dir);

// Unmounts what was mounted on `dir`.
void unmount(const std::string &dir);

// Unmounts `dir` when it goes out of scope.
struct MountGuard {
    std::string dir;
    ~MountGuard() {
        if (!dir.empty())
            unmount(dir);
    }
};
