// SPDX-License-Identifier: MIT
// A folder as a stalled share serves it: its files are listed and opened at once, but
// every read of them waits until the test lets it go, as a network share whose server has
// stopped answering holds its readers. Served by FUSE from a thread of this process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct fuse;

class StallingFolder {
  public:
    // The files by name, with their bytes. Mounts the folder; see Unavailable.
    explicit StallingFolder(std::map<std::string, std::string> files);
    // Lets every read go, then unmounts.
    ~StallingFolder();
    StallingFolder(const StallingFolder&) = delete;
    StallingFolder& operator=(const StallingFolder&) = delete;

    // Why the folder could not be mounted here; empty when it is.
    const std::string& Unavailable() const { return unavailable; }
    const std::string& Path() const { return path; }
    // A read has come and is held.
    bool Stalled() const;

  private:
    static StallingFolder& Self();
    static int GetAttributes(const char* name, struct stat* info, struct fuse_file_info*);
    static int Open(const char* name, struct fuse_file_info* file);
    static int Read(const char* name, char* to, size_t size, off_t offset, struct fuse_file_info*);
    const std::string* File(const char* name) const;

    const std::map<std::string, std::string> files;
    std::string path;
    std::string unavailable;
    struct fuse* session = nullptr;
    std::thread serving;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool holding = true;
    bool stalled = false;
};
