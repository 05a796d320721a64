// SPDX-License-Identifier: MIT
// A folder as a stalled share serves it: its files are listed and opened at once, but
// every read of them waits, as a network share whose server has stopped answering, or all
// but stopped, holds its readers. Served by FUSE from a thread of this process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct fuse;

class StallingFolder {
  public:
    struct Options {
        // Where it is mounted: empty for a new temporary folder.
        std::string at;
        // Each read is answered this long after it came; a negative delay holds every
        // read until the folder ends.
        std::chrono::milliseconds delay{-1};
        // Other users may read it too (mounted by root for a desktop user).
        bool shared = false;
        // Told of each read as it comes, on the folder's own thread.
        std::function<void()> eachRead;
    };

    // The files by name, with their bytes. Mounts the folder; see Unavailable.
    explicit StallingFolder(std::map<std::string, std::string> files);
    StallingFolder(std::map<std::string, std::string> files, Options options);
    // Lets every read go, then unmounts.
    ~StallingFolder();
    StallingFolder(const StallingFolder&) = delete;
    StallingFolder& operator=(const StallingFolder&) = delete;

    // Why the folder could not be mounted here; empty when it is.
    const std::string& Unavailable() const { return unavailable; }
    const std::string& Path() const { return path; }
    // How many reads have come.
    int Reads() const;

  private:
    static StallingFolder& Self();
    static int GetAttributes(const char* name, struct stat* info, struct fuse_file_info*);
    static int Open(const char* name, struct fuse_file_info* file);
    static int Read(const char* name, char* to, size_t size, off_t offset, struct fuse_file_info*);
    const std::string* File(const char* name) const;

    const std::map<std::string, std::string> files;
    const Options options;
    bool madeFolder = false;
    std::string path;
    std::string unavailable;
    struct fuse* session = nullptr;
    std::thread serving;

    mutable std::mutex mutex;
    std::condition_variable ending;
    bool ended = false;
    int reads = 0;
};
