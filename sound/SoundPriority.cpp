// SPDX-License-Identifier: MIT
#include "SoundPriority.h"

#include <dbus/dbus.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <utility>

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
// Each call on the system bus, the greeting that opens the connection included; the
// thread that asks waits for nothing else.
constexpr auto BusTimeout = std::chrono::seconds(1);
// How often a wait for the bus looks whether it is to stop.
constexpr int StopCheckMs = 20;
// How long the raiser's owner waits for a thread told to stop.
constexpr auto StopGrace = std::chrono::milliseconds(200);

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
// servers. The connection is opened and greeted by hand, and every answer waited for in
// short turns, so that a system bus that does not answer costs a bounded wait that a stop
// cuts short: libdbus's own blocking calls wait for the connection's authentication
// without any limit.
class RealtimeKit {
  public:
    explicit RealtimeKit(std::stop_token stop) : stop(std::move(stop)) {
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

    // Takes the message; true when it was answered without an error within BusTimeout.
    bool Call(DBusMessage* message) {
        if (!message) return false;
        dbus_uint32_t serial = 0;
        const bool sent = dbus_connection_send(bus, message, &serial);
        dbus_message_unref(message);
        if (!sent) return false;
        const auto deadline = std::chrono::steady_clock::now() + BusTimeout;
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
            // Writes what waits to be written (the greeting first), then reads what came.
            if (!dbus_connection_read_write(bus, StopCheckMs)) return false;
            while (DBusMessage* reply = dbus_connection_pop_message(bus)) {
                const bool answer = dbus_message_get_reply_serial(reply) == serial;
                const bool error = dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR;
                dbus_message_unref(reply);
                if (answer) return !error;
            }
        }
        return false;
    }

    void Close() {
        if (!bus) return;
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        bus = nullptr;
    }

    std::stop_token stop;
    DBusConnection* bus = nullptr;
};

}  // namespace

void RaiseSoundThread(pid_t tid, const std::stop_token& stop) {
    const bool bounded = BoundRealtimeBudget();
    if (bounded && SetRealtime(tid)) return;
    RealtimeKit kit(stop);
    if (bounded && kit.MakeThreadRealtime(tid)) return;
    if (stop.stop_requested() || SetNice(tid)) return;
    kit.MakeThreadHighPriority(tid);
}

SoundThreadRaiser::SoundThreadRaiser(pid_t tid) {
    std::promise<void> finished;
    done = finished.get_future();
    asking = std::jthread([tid, finished = std::move(finished)](std::stop_token stop) mutable {
        RaiseSoundThread(tid, stop);
        finished.set_value();
    });
}

SoundThreadRaiser::~SoundThreadRaiser() {
    asking.request_stop();
    if (done.wait_for(StopGrace) != std::future_status::ready) asking.detach();
}
