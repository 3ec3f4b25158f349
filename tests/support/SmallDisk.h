// A small file system for a test, to fill up: a tmpfs of a given size, mounted in a mount
// namespace private to the calling process and the processes it starts afterwards, so the
// machine's own mounts are never touched and the mount vanishes with the process. Needs root
// or unprivileged user namespaces; without either, the caller skips its test.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace test {

/// Moves this process into a mount namespace of its own and mounts a tmpfs of `bytes` at
/// `folder` (created). Empty on success, else why it could not be done.
inline std::string mountSmallDisk(const std::string& folder, std::size_t bytes) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNS) != 0) {
        // Not root: a user namespace of our own makes us root inside it.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace could be made: ") + std::strerror(errno);
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts could not be made private: ") + std::strerror(errno);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return std::string("mounting a tmpfs was refused: ") + std::strerror(errno);
    return {};
}

/// Writes `file` until the file system it is on is full: every later write that needs space
/// fails with ENOSPC. Returns the bytes written.
inline std::size_t fillDisk(const std::string& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return 0;
    std::size_t total = 0;
    static const char block[4096] = {};
    for (std::size_t size = sizeof block; size > 0; size /= 2)
        for (ssize_t got; (got = write(fd, block, size)) > 0;)
            total += static_cast<std::size_t>(got);
    close(fd);
    return total;
}

} // namespace test
