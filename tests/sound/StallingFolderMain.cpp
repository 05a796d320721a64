// SPDX-License-Identifier: MIT
// A share that stalls, for the tests of the real game (tests/harness/test_exit.py): the
// files of SOURCE served read-only at MOUNTPOINT, every read answered DELAY_MS after it
// came, a byte added to READS_FILE as each comes. Ends, unmounting, at SIGTERM or SIGINT.
// Run as root, for any user to read (Python has no FUSE binding in every Debian release).
//   pazuno-stalling-folder SOURCE MOUNTPOINT DELAY_MS READS_FILE
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "StallingFolder.h"

namespace {

std::map<std::string, std::string> FilesOf(const std::string& folder) {
    std::map<std::string, std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return files;
    while (dirent* entry = readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        std::ifstream file(path, std::ios::binary);
        files[entry->d_name].assign(std::istreambuf_iterator<char>(file), {});
    }
    closedir(dir);
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: pazuno-stalling-folder SOURCE MOUNTPOINT DELAY_MS READS_FILE\n";
        return 2;
    }
    // The signals that end it wait for the main thread, which the server's threads leave to it.
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ends, nullptr);

    std::ofstream reads(argv[4], std::ios::binary | std::ios::app);
    StallingFolder folder(FilesOf(argv[1]), {argv[2], std::chrono::milliseconds(std::stoi(argv[3])),
                                             true, [&reads] { reads.put('.').flush(); }});
    if (!folder.Unavailable().empty()) {
        std::cerr << folder.Unavailable() << "\n";
        return 1;
    }
    std::cout << "serving " << argv[1] << " at " << folder.Path() << std::endl;
    int signal = 0;
    sigwait(&ends, &signal);
    return 0;
}
