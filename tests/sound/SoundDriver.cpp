// SPDX-License-Identifier: MIT
// Plays a row of the game's sounds through the desktop sound player while recording what
// the sound server actually renders, so a script can measure each sound as heard.
//   pazuno-sound-driver OUT_DIR MONITOR_SOURCE NAME@SECONDS...
// Each NAME is played, then the next one follows SECONDS later. The sounds are read from
// the working folder, where the game looks first. Writes OUT_DIR/rec.raw (signed
// 16-bit mono at 44100 Hz, the server's monitor) and OUT_DIR/events.txt, one line per
// play: the name, the samples recorded before Play was called, and how long the
// call took in microseconds. Prints how the player's sound thread is scheduled.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Sound.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double Rate = 44100.0;

double Seconds(Clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// parec with a short fragment, so each piece of the monitor reaches us soon after the
// server rendered it. Every read is stamped with the clock, which ties a Play call to the
// last sample the server had rendered before it: the sound cannot start earlier than that,
// and how far after it the sound starts is the delay a player hears (plus the device's own
// output latency, which a null sink does not have). The server may render ahead of time in
// blocks, so the recording's samples are not a clock of their own.
// Late stamps would make the delay look longer than it is, so the recorder and its reader
// run in real time where the driver may ask for it (as root), and a load beside the game
// does not stretch them.
void RaiseRecorder(pid_t pid) {
    sched_param param{};
    param.sched_priority = 1;
    sched_setscheduler(pid, SCHED_FIFO, &param);
}

class Recorder {
  public:
    explicit Recorder(const std::string& source) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> args = {"parec",        "-d",
                                         source,         "--rate=44100",
                                         "--channels=1", "--format=s16le",
                                         "--raw",        "--latency-msec=5"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int failed = posix_spawnp(&pid, "parec", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (failed != 0) throw std::runtime_error("cannot start parec");
        RaiseRecorder(pid);
        fd = fds[0];
        reader = std::thread([this] { Read(); });
    }

    ~Recorder() { Stop(); }

    bool WaitForData(std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            {
                std::lock_guard lock(mutex);
                if (!data.empty()) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void Stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (reader.joinable()) reader.join();
        if (fd >= 0) close(fd), fd = -1;
    }

    // Samples received before the given time on the clock.
    long SampleAt(double seconds) const {
        long count = 0;
        for (const auto& [when, total] : stamps) {
            if (when > seconds) break;
            count = total;
        }
        return count;
    }
    const std::vector<char>& Data() const { return data; }

  private:
    void Read() {
        RaiseRecorder(0);
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            const double now = Seconds(Clock::now());
            std::lock_guard lock(mutex);
            data.insert(data.end(), buffer, buffer + n);
            stamps.emplace_back(now, static_cast<long>(data.size() / 2));
        }
    }

    pid_t pid = -1;
    int fd = -1;
    std::thread reader;
    std::mutex mutex;
    std::vector<char> data;
    std::vector<std::pair<double, long>> stamps;
};

// How the player's sound thread is scheduled, as the kernel has it: "real time N",
// "nice N", or "ordinary" (the player raises it in the background, so this is asked again
// for a moment while it reads ordinary).
std::string SoundThreadScheduling() {
    std::string seen = "no sound thread";
    for (int tries = 0; tries < 40; ++tries) {
        DIR* tasks = opendir("/proc/self/task");
        if (!tasks) return seen;
        while (dirent* entry = readdir(tasks)) {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            if (!std::getline(comm, name) || name != "pazuno-sound") continue;
            const pid_t tid = std::stoi(entry->d_name);
            sched_param param{};
            const int policy = sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK;
            sched_getparam(tid, &param);
            const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
            if (policy == SCHED_RR || policy == SCHED_FIFO)
                seen = "real time " + std::to_string(param.sched_priority);
            else if (nice < 0)
                seen = "nice " + std::to_string(nice);
            else
                seen = "ordinary";
        }
        closedir(tasks);
        if (seen != "ordinary" && seen != "no sound thread") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return seen;
}

struct Event {
    std::string name;
    double pause = 0;  // seconds to the next event
    double calledAt = 0;
    double callSeconds = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::cerr << "usage: pazuno-sound-driver OUT_DIR MONITOR_SOURCE NAME@SECONDS...\n";
        return 2;
    }
    const std::string out = argv[1];
    std::vector<Event> events;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto at = arg.find('@');
        if (at == std::string::npos) {
            std::cerr << "not NAME@SECONDS: " << arg << "\n";
            return 2;
        }
        events.push_back({arg.substr(0, at), std::stod(arg.substr(at + 1))});
    }

    Recorder recorder(argv[2]);
    if (!recorder.WaitForData(std::chrono::seconds(5))) {
        std::cerr << "the monitor gives no samples\n";
        return 1;
    }

    const auto made = Clock::now();
    auto player = MakeDesktopSoundPlayer(
        {"Pazuno", "org.example.pazuno", {QDir::currentPath().toStdString()}, [] {
             QApplication::beep();
         }});
    player->Open();
    // The server answers in its own time, as it does for the game's window.
    int outputs = player->OutputDeviceCount();
    if (outputs == 0) {
        QEventLoop answer;
        player->WhenOutputsFound(&answer, [&](int count) {
            outputs = count;
            answer.quit();
        });
        QTimer::singleShot(10000, &answer, &QEventLoop::quit);
        answer.exec();
    }
    std::cout << "audio outputs: " << outputs << ", known after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - made).count()
              << " ms\n";
    if (outputs == 0) return 1;
    std::cout << "sound thread: " << SoundThreadScheduling() << "\n";

    // Each play is timed from the one before, so a late timer (a busy machine) never
    // brings two sounds closer together than the row asks.
    std::function<void(size_t, Clock::time_point)> playFrom = [&](size_t i,
                                                                  Clock::time_point when) {
        if (i == events.size()) {
            QTimer::singleShot(1000, &app, &QApplication::quit);
            return;
        }
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
        QTimer::singleShot(std::max<long>(0, wait.count()), Qt::PreciseTimer, &app, [&, i, when] {
            while (Clock::now() < when) {
            }
            Event& event = events[i];
            const auto before = Clock::now();
            player->Play(event.name);
            const auto after = Clock::now();
            event.calledAt = Seconds(before);
            event.callSeconds = Seconds(after) - Seconds(before);
            playFrom(i + 1, before + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(event.pause)));
        });
    };
    playFrom(0, Clock::now() + std::chrono::milliseconds(500));
    app.exec();
    player.reset();
    recorder.Stop();

    std::ofstream(out + "/rec.raw", std::ios::binary)
        .write(recorder.Data().data(), static_cast<std::streamsize>(recorder.Data().size()));
    std::ofstream list(out + "/events.txt");
    for (const auto& event : events) {
        list << event.name << ' ' << recorder.SampleAt(event.calledAt) << ' '
             << static_cast<long>(event.callSeconds * 1e6) << '\n';
    }
    return 0;
}
