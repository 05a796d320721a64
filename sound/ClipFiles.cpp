// SPDX-License-Identifier: MIT
#include "ClipFiles.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <thread>

namespace {

// How often a wait for the reading process looks whether it is to stop.
constexpr int StopCheckMs = 20;
// The most bytes the reading process passes on at a time.
constexpr std::size_t ChunkBytes = 64 << 10;

// What the reading process writes for each name in turn: NoFile; or the file's size, as
// the file system gives it, then chunks, each a length and that many bytes, then
// EndOfFile or NoFile, which takes back the chunks before it.
using Length = std::int32_t;
constexpr Length EndOfFile = 0;
constexpr Length NoFile = -1;

// The reading process is a copy of the game taken while other threads run: until it ends
// it makes nothing but the kernel's own calls (no allocation, no lock, no library that
// may take one), on what was made before it was.
namespace child {

// Where the reading process writes.
constexpr int Out = STDERR_FILENO + 1;

bool WriteAll(int out, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(out, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Send(int out, Length value) { return WriteAll(out, &value, sizeof value); }

bool SendChunk(int out, const char* bytes, Length length) {
    return Send(out, length) && WriteAll(out, bytes, static_cast<std::size_t>(length));
}

// False once the game no longer listens. The first candidate that is a regular file
// (links followed) is the sound's, whether it can be read or not.
bool SendFile(int out, const std::vector<std::string>& candidates, std::size_t limit,
              char* buffer) {
    for (const std::string& path : candidates) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit)
            return Send(out, NoFile);
        // Not blocking, in case a pipe took the file's place since it was looked at.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return Send(out, NoFile);
        if (!Send(out, static_cast<Length>(info.st_size))) {
            close(fd);
            return false;
        }
        std::size_t total = 0;
        for (;;) {
            const ssize_t n = read(fd, buffer, ChunkBytes);
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) {
                close(fd);
                return Send(out, EndOfFile);
            }
            // A file that has grown past the limit since it was looked at is refused too.
            if (n < 0 || static_cast<std::size_t>(n) > limit - total) {
                close(fd);
                return Send(out, NoFile);
            }
            total += static_cast<std::size_t>(n);
            if (!SendChunk(out, buffer, static_cast<Length>(n))) {
                close(fd);
                return false;
            }
        }
    }
    return Send(out, NoFile);
}

[[noreturn]] void Read(int out, const std::vector<std::vector<std::string>>& candidates,
                       std::size_t limit, char* buffer) {
    prctl(PR_SET_NAME, "pazuno-read");
    // Nothing of the game's stays open in a process the share may hold: the display, the
    // sound server and the buses see the game go when it goes, and whoever reads its
    // output sees that end. The pipe reaches Out by way of a number above those taken on
    // the way there.
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int pipeEnd = fcntl(out, F_DUPFD_CLOEXEC, 10);
    if (null < 0 || pipeEnd < 0) _exit(1);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
    if (dup2(pipeEnd, Out) < 0) _exit(1);
    close_range(Out + 1, ~0U, 0);
    for (const std::vector<std::string>& paths : candidates)
        if (!SendFile(Out, paths, limit, buffer)) _exit(1);
    _exit(0);
}

}  // namespace child

}  // namespace

ClipFileReader::ClipFileReader(const std::vector<std::string>& names,
                               const std::vector<std::string>& folders, std::size_t limit)
    : limit(std::min<std::size_t>(limit, std::numeric_limits<Length>::max())) {
    std::vector<std::vector<std::string>> candidates;
    for (const std::string& name : names) {
        std::vector<std::string>& paths = candidates.emplace_back();
        for (const std::string& folder : folders) paths.push_back(folder + "/" + name + ".wav");
    }
    std::vector<char> buffer(ChunkBytes);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // Without the handlers others registered for a fork: they may allocate or lock.
    pid = _Fork();
    if (pid == 0) child::Read(fds[1], candidates, limit, buffer.data());
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    in = fds[0];
}

ClipFileReader::~ClipFileReader() {
    if (in >= 0) close(in);
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    if (waitpid(pid, nullptr, WNOHANG) == 0)
        std::thread([child = pid] {
            while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
}

bool ClipFileReader::Next(std::optional<std::string>& file, const std::stop_token& stop) {
    file.reset();
    if (in < 0) return false;
    Length size = 0;
    if (!Receive(&size, sizeof size, stop)) return false;
    if (size == NoFile) return true;
    if (size < 0 || static_cast<std::size_t>(size) > limit) return false;
    // Room for what the file system says the file holds, so that its bytes are held once.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    for (;;) {
        Length length = 0;
        if (!Receive(&length, sizeof length, stop)) return false;
        if (length == EndOfFile) {
            file = std::move(bytes);
            return true;
        }
        if (length == NoFile) return true;
        if (length < 0 || static_cast<std::size_t>(length) > ChunkBytes ||
            static_cast<std::size_t>(length) > limit - bytes.size())
            return false;
        const std::size_t had = bytes.size();
        bytes.resize(had + static_cast<std::size_t>(length));
        if (!Receive(bytes.data() + had, static_cast<std::size_t>(length), stop)) return false;
    }
}

bool ClipFileReader::Receive(void* to, std::size_t size, const std::stop_token& stop) {
    char* at = static_cast<char*>(to);
    while (size > 0) {
        if (stop.stop_requested()) return false;
        pollfd ready{in, POLLIN, 0};
        const int polled = poll(&ready, 1, StopCheckMs);
        if (polled < 0 && errno != EINTR) return false;
        if (polled <= 0) continue;
        const ssize_t n = read(in, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
