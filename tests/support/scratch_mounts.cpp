/*
 * Scratch mounts in a private mount namespace.
 */
#include "scratch_mounts.h"

#include <sched.h>
#include <sys/mount.h>

// Makes mounts inside a mount namespace private to the test process. Call private_mounts first and
// mount only if it returns true; it remembers the outcome, so a refusal is not tried again.
bool private_mounts() {
    static int state = 0; // 0 not tried, 1 done, -1 not allowed
    if (state == 0) {
        bool ok = unshare(CLONE_NEWNS) == 0 &&
                  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        state = ok ? 1 : -1;
    }
    return state == 1;
}

bool mount_tmpfs(const std::string &dir, int kib) {
    std::string options = "size=" + std::to_string(kib) + "k";
    return mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

bool mount_read_only(const std::string &dir) {
    if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    // Linux does not apply MS_RDONLY while making a bind mount, so it takes this second,
    // remounting step. If that fails, the writable bind is taken off again.
    if (mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        umount2(dir.c_str(), MNT_DETACH);
        return false;
    }
    return true;
}

void unmount(const std::string &dir) { umount2(dir.c_str(), MNT_DETACH); }
