// SPDX-License-Identifier: MIT
// The sound files' bytes, read by a process of its own. A file on a share that stalls
// holds the thread reading it in the kernel until the share answers, where no signal
// reaches it, and a process with such a thread cannot end: the game's window would close
// and the game stay. A reading process held so is left to the share; the game goes on
// without the sound, and ends when it is closed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// The bytes of "NAME.wav" for each name in turn, from the first of the folders where that
// is a regular file (as the game looks for its files).
class ClipFileReader {
  public:
    // Starts the reading process. A file larger than `limit` bytes is refused.
    ClipFileReader(const std::vector<std::string>& names, const std::vector<std::string>& folders,
                   std::size_t limit);
    // Ends the reading process, waiting for nothing: one held by the share ends when the
    // share answers, and is reaped then.
    ~ClipFileReader();
    ClipFileReader(const ClipFileReader&) = delete;
    ClipFileReader& operator=(const ClipFileReader&) = delete;

    // The next name's file: its bytes, or none where no folder has it, it cannot be read or
    // it is too large. False once nothing more comes: the reading process failed, or
    // `stop` was requested while waiting for it.
    bool Next(std::optional<std::string>& file, const std::stop_token& stop);

  private:
    bool Receive(void* to, std::size_t size, const std::stop_token& stop);

    std::size_t limit;
    pid_t pid = -1;
    int in = -1;
};
