// SPDX-License-Identifier: MIT
#include "SoundPriority.h"

#include <dbus/dbus.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The lowest real-time priority: above all ordinary work, below every sound server's own
// audio thread (PulseAudio's 5; PipeWire's 88, or 20 through RealtimeKit).
constexpr int RealtimePriority = 1;
// The servers' own main threads run at -11; RealtimeKit grants down to -15.
constexpr int RaisedNice = -11;
// A real-time thread that runs this long without sleeping is stopped by the kernel:
// RealtimeKit grants real time only to processes so bounded, and 200 ms is its own limit.
// The sound thread runs for microseconds at a time.
constexpr rlim_t RealtimeBudgetUs = 200 * 1000;
// Each call on the system bus; the thread that asks waits for nothing else.
constexpr int BusTimeoutMs = 1000;

bool BoundRealtimeBudget() {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return false;
    limit.rlim_cur = std::min(limit.rlim_cur, RealtimeBudgetUs);
    limit.rlim_max = std::min(limit.rlim_max, RealtimeBudgetUs);
    return setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

// By the process's own rights. The thread's children start as ordinary threads.
bool SetRealtime(pid_t tid) {
    sched_param param{};
    param.sched_priority = RealtimePriority;
    return sched_setscheduler(tid, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}

bool SetNice(pid_t tid) {
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), RaisedNice) == 0;
}

// The desktop's RealtimeKit (org.freedesktop.RealtimeKit1), which grants real time or a
// raised nice level to a user's threads within its limits, as it does for the sound
// servers. The connection is opened and greeted by hand so that a system bus that does
// not answer costs a bounded wait.
class RealtimeKit {
  public:
    RealtimeKit() {
        // The system bus's address where the environment names none.
        const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        DBusError error;
        dbus_error_init(&error);
        bus = dbus_connection_open_private(
            address ? address : "unix:path=/var/run/dbus/system_bus_socket", &error);
        dbus_error_free(&error);
        if (bus && !Call(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                      DBUS_INTERFACE_DBUS, "Hello")))
            Close();
    }
    ~RealtimeKit() { Close(); }
    RealtimeKit(const RealtimeKit&) = delete;
    RealtimeKit& operator=(const RealtimeKit&) = delete;

    bool MakeThreadRealtime(pid_t tid) {
        const dbus_uint64_t thread = static_cast<dbus_uint64_t>(tid);
        const dbus_uint32_t priority = RealtimePriority;
        return Ask("MakeThreadRealtime", DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32, &priority,
                   DBUS_TYPE_INVALID);
    }

    bool MakeThreadHighPriority(pid_t tid) {
        const dbus_uint64_t thread = static_cast<dbus_uint64_t>(tid);
        const dbus_int32_t nice = RaisedNice;
        return Ask("MakeThreadHighPriority", DBUS_TYPE_UINT64, &thread, DBUS_TYPE_INT32, &nice,
                   DBUS_TYPE_INVALID);
    }

  private:
    template <typename... Args>
    bool Ask(const char* method, Args... args) {
        if (!bus) return false;
        DBusMessage* message = dbus_message_new_method_call("org.freedesktop.RealtimeKit1",
                                                            "/org/freedesktop/RealtimeKit1",
                                                            "org.freedesktop.RealtimeKit1", method);
        if (message && !dbus_message_append_args(message, args...)) {
            dbus_message_unref(message);
            return false;
        }
        return Call(message);
    }

    // Takes the message; true when it was answered without an error.
    bool Call(DBusMessage* message) {
        if (!message) return false;
        DBusError error;
        dbus_error_init(&error);
        DBusMessage* reply =
            dbus_connection_send_with_reply_and_block(bus, message, BusTimeoutMs, &error);
        dbus_message_unref(message);
        dbus_error_free(&error);
        if (!reply) return false;
        dbus_message_unref(reply);
        return true;
    }

    void Close() {
        if (!bus) return;
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        bus = nullptr;
    }

    DBusConnection* bus = nullptr;
};

}  // namespace

void RaiseSoundThread(pid_t tid) {
    const bool bounded = BoundRealtimeBudget();
    if (bounded && SetRealtime(tid)) return;
    RealtimeKit kit;
    if (bounded && kit.MakeThreadRealtime(tid)) return;
    if (SetNice(tid)) return;
    kit.MakeThreadHighPriority(tid);
}
