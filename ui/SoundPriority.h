// SPDX-License-Identifier: MIT
// The sound thread above ordinary work, as the sound servers raise their own threads: with
// both cores busy, a thread of ordinary priority may wait tens of milliseconds for a core
// after the click has woken it.
#pragma once

#include <sys/types.h>

// Real-time scheduling for the thread `tid` of this process, or else a raised nice level,
// each the first way that works: by its own rights (root, or RLIMIT_RTPRIO and
// RLIMIT_NICE set for the user), else through the desktop's RealtimeKit on the system bus.
// Changes nothing outside this process, and leaves the thread as it was where nothing
// works. May wait for the system bus, a second at most for each call: not for the window's
// thread.
void RaiseSoundThread(pid_t tid);
