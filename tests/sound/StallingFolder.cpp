// SPDX-License-Identifier: MIT
#define FUSE_USE_VERSION 31
#include "StallingFolder.h"

#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

// Serves a map of file bytes as a FUSE folder whose reads are held for a set delay or until
// destruction. The constructor mounts the folder and starts one thread in fuse_loop, which calls
// the static callbacks; these find their object through Self and the bytes through File. If
// mounting fails, the reason is kept in unavailable and no thread starts. The mutex guards ended
// and reads, and the destructor sets ended to release held reads before it joins the thread.
StallingFolder::StallingFolder(std::map<std::string, std::string> files)
    : StallingFolder(std::move(files), Options{}) {}

StallingFolder::StallingFolder(std::map<std::string, std::string> files, Options options)
    : files(std::move(files)), options(std::move(options)) {
    // The parameter of the same name has been moved from, so the member is read through this.
    path = this->options.at;
    if (path.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pazuno-stalling-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            unavailable = "no temporary folder: " + std::string(std::strerror(errno));
            return;
        }
        path = pattern;
        // Only a folder made here is removed at the end; a mount point given by the caller stays.
        madeFolder = true;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        unavailable = "/dev/fuse cannot be opened here: " + std::string(std::strerror(errno));
        return;
    }
    fuse_operations operations{};
    operations.getattr = &StallingFolder::GetAttributes;
    operations.open = &StallingFolder::Open;
    operations.read = &StallingFolder::Read;
    std::vector<std::string> args = {"pazuno-stalling-folder"};
    if (this->options.shared) args.insert(args.end(), {"-o", "allow_other"});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    fuse_args fuseArgs = FUSE_ARGS_INIT(static_cast<int>(argv.size()), argv.data());
    // Passing this makes it the private_data that Self gets back in each callback.
    session = fuse_new(&fuseArgs, &operations, sizeof operations, this);
    fuse_opt_free_args(&fuseArgs);
    if (!session || fuse_mount(session, path.c_str()) != 0) {
        // As a user, mounting needs fusermount3 (Debian package fuse3).
        unavailable = "a FUSE folder cannot be mounted here (as root, or with fusermount3)";
        if (session) fuse_destroy(session);
        // A null session tells the destructor that there is nothing to unmount and no thread to
        // join.
        session = nullptr;
        return;
    }
    // fuse_loop handles one request at a time, so a held read also holds the requests behind it.
    serving = std::thread([this] { fuse_loop(session); });
}

StallingFolder::~StallingFolder() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so a read about to wait cannot miss the notification.
        ended = true;
    }
    ending.notify_all();
    if (session) {
        fuse_exit(session);
        fuse_unmount(session);
        serving.join();
        fuse_destroy(session);
    }
    if (madeFolder) rmdir(path.c_str());
}

int StallingFolder::Reads() const {
    std::lock_guard lock(mutex);
    return reads;
}

StallingFolder& StallingFolder::Self() {
    return *static_cast<StallingFolder*>(fuse_get_context()->private_data);
}

// FUSE passes paths from the mount's root: "/a.wav" is looked up as "a.wav".
const std::string* StallingFolder::File(const char* name) const {
    if (*name != '/') return nullptr;
    const auto found = files.find(name + 1);
    return found == files.end() ? nullptr : &found->second;
}

int StallingFolder::GetAttributes(const char* name, struct stat* info, fuse_file_info*) {
    *info = {};
    if (std::strcmp(name, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
        return 0;
    }
    const std::string* file = Self().File(name);
    if (!file) return -ENOENT;
    info->st_mode = S_IFREG | 0644;
    info->st_nlink = 1;
    info->st_size = static_cast<off_t>(file->size());
    return 0;
}

int StallingFolder::Open(const char* name, fuse_file_info* file) {
    if (!Self().File(name)) return -ENOENT;
    return (file->flags & O_ACCMODE) == O_RDONLY ? 0 : -EACCES;
}

int StallingFolder::Read(const char* name, char* to, size_t size, off_t offset, fuse_file_info*) {
    StallingFolder& self = Self();
    // Called before the mutex is taken, so the callback may itself call Reads, which does not
    // count this read yet.
    if (self.options.eachRead) self.options.eachRead();
    {
        std::unique_lock lock(self.mutex);
        ++self.reads;
        if (self.options.delay.count() < 0)
            self.ending.wait(lock, [&] { return self.ended; });
        else
            self.ending.wait_for(lock, self.options.delay, [&] { return self.ended; });
    }
    const std::string* file = self.File(name);
    if (!file) return -ENOENT;
    if (offset < 0 || static_cast<size_t>(offset) >= file->size()) return 0;
    // For a 5000-byte file, 4096 bytes asked at offset 4096 give the remaining 904.
    const size_t n = std::min(size, file->size() - static_cast<size_t>(offset));
    std::memcpy(to, file->data() + offset, n);
    return static_cast<int>(n);
}
