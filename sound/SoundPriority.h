// SPDX-License-Identifier: MIT
// The sound thread above ordinary work, as the sound servers raise their own threads: with
// both cores busy, a thread of ordinary priority may wait tens of milliseconds for a core
// after the click has woken it.
#pragma once

#include <sys/types.h>

#include <future>
#include <stop_token>
#include <thread>

// Real-time scheduling for the thread `tid` of this process, or else a raised nice level,
// each the first way that works: by its own rights (root, or RLIMIT_RTPRIO and
// RLIMIT_NICE set for the user), else through the desktop's RealtimeKit on the system bus.
// Changes nothing outside this process, and leaves the thread as it was where nothing
// works. May wait for the system bus, a second at most for each call, its greeting
// included, and gives up once `stop` is requested: not for the window's thread.
void RaiseSoundThread(pid_t tid, const std::stop_token& stop);

// RaiseSoundThread on a thread of its own, which its owner never waits for long: its end
// asks the thread to stop, and leaves it to end by itself if it does not at once (libdbus
// waits for a bus whose queue of new connections is full before anything can stop it).
// The thread holds nothing of its owner's.
class SoundThreadRaiser {
  public:
    explicit SoundThreadRaiser(pid_t tid);
    // Stops, and waits a moment at most.
    ~SoundThreadRaiser();
    // Asks the thread to stop, without waiting.
    void Stop() { asking.request_stop(); }
    SoundThreadRaiser(const SoundThreadRaiser&) = delete;
    SoundThreadRaiser& operator=(const SoundThreadRaiser&) = delete;

  private:
    std::future<void> done;
    std::jthread asking;
};
