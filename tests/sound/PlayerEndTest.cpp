// SPDX-License-Identifier: MIT
// The player ends at once, whatever the world outside does: a system bus that never
// answers, sound files on a share that stalls, a sound server that is frozen. The game's
// process must be gone within a second of its window's closing, and the player's end is
// the part of it that talks to all three.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Sound.h"
#include "StallingFolder.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The claim itself: the window closed, the game is gone within a second.
constexpr auto EndsWithin = 1s;
// How long the player may take to reach the wait it is to be caught in, on a busy machine.
constexpr auto ReachesTheWaitWithin = 20s;

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pazuno-end-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// An environment variable set for the case's length.
class Setting {
  public:
    Setting(const char* name, const std::string& value) : name(name) {
        if (const char* had = std::getenv(name)) saved = had;
        setenv(name, value.c_str(), 1);
    }
    ~Setting() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

  private:
    const char* name;
    std::optional<std::string> saved;
};

// A listening socket that nobody ever answers on: connections wait in its queue, and what
// they send is never read.
class SilentSocket {
  public:
    // `queue` new connections fit; with `filled`, the queue is full before anyone comes.
    SilentSocket(const std::string& path, int queue, bool filled) : path(path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd, queue) != 0)
            return;
        listening = true;
        // Connections made here until the queue takes no more.
        while (filled) {
            const int c = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (connect(c, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                close(c);
                break;
            }
            fillers.push_back(c);
        }
    }
    ~SilentSocket() {
        for (int c : fillers) close(c);
        if (fd >= 0) close(fd);
        unlink(path.c_str());
    }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

    bool Listening() const { return listening; }
    std::string Address() const { return "unix:path=" + path; }
    // Someone has connected and waits.
    bool Waiting() const {
        pollfd ready{fd, POLLIN, 0};
        return poll(&ready, 1, 0) > 0;
    }

  private:
    std::string path;
    int fd = -1;
    bool listening = false;
    std::vector<int> fillers;
};

// True while a thread of this process is inside the system call `number`.
bool SomeThreadIn(long number) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return false;
    bool found = false;
    while (dirent* entry = readdir(tasks)) {
        std::ifstream call(std::string("/proc/self/task/") + entry->d_name + "/syscall");
        long seen = -1;
        if (call >> seen && seen == number) found = true;
    }
    closedir(tasks);
    return found;
}

// The calling thread, and the threads it starts, without the rights to raise a thread's
// priority by themselves, as any ordinary user: the player must ask the system bus.
class WithoutRaisingRights {
  public:
    WithoutRaisingRights() {
        for (int resource : {RLIMIT_RTPRIO, RLIMIT_NICE}) {
            rlimit limit{};
            getrlimit(resource, &limit);
            limits.push_back({resource, limit});
            limit.rlim_cur = 0;
            setrlimit(resource, &limit);
        }
        if (syscall(SYS_capget, &header, saved) != 0) return;
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        lowered[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
        lowered_ = syscall(SYS_capset, &header, lowered) == 0;
    }
    // The rights are gone indeed: a thread started now cannot raise itself.
    bool Ordinary() const {
        bool raised = true;
        std::thread([&] {
            sched_param param{};
            param.sched_priority = 1;
            raised = sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0 ||
                     setpriority(PRIO_PROCESS, 0, -1) == 0;
        }).join();
        return !raised;
    }
    ~WithoutRaisingRights() {
        if (lowered_) syscall(SYS_capset, &header, saved);
        for (const auto& [resource, limit] : limits) setrlimit(resource, &limit);
    }
    WithoutRaisingRights(const WithoutRaisingRights&) = delete;
    WithoutRaisingRights& operator=(const WithoutRaisingRights&) = delete;

  private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
    bool lowered_ = false;
    std::vector<std::pair<int, rlimit>> limits;
};

// The world outside the player, in one state of trouble.
class World {
  public:
    virtual ~World() = default;
    // Why this case cannot be set up here; empty when it can.
    virtual std::string Unavailable() const { return {}; }
    // Where the player looks for its sounds.
    virtual std::vector<std::string> Folders() const { return {PAZUNO_SOUNDS_DIR}; }
    // Drives the player, if need be, and tells once it waits on the trouble.
    virtual bool Caught(SoundPlayer& player) = 0;
};

// No sound server and no system bus, unless a case sets one.
class Quiet : public World {
  protected:
    Quiet()
        : folder(TemporaryFolder()),
          noServer("PULSE_SERVER", "unix:" + folder + "/no-server"),
          noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + folder + "/no-bus") {}
    ~Quiet() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    const std::string folder;
    Setting noServer;
    Setting noBus;
};

// A system bus that takes the connection and never answers its greeting: the player's
// raiser waits for it, as an ordinary user's does. With its queue full, libdbus waits
// already in connecting.
class SilentBus : public Quiet {
  public:
    explicit SilentBus(bool full)
        : full(full),
          bus(folder + "/system_bus", full ? 0 : 16, full),
          onBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address()) {}
    std::string Unavailable() const override {
        if (!bus.Listening()) return "cannot listen on a socket here";
        return ordinaryUser.Ordinary() ? std::string()
                                       : "this process keeps the rights to raise its threads";
    }
    bool Caught(SoundPlayer&) override { return full ? SomeThreadIn(SYS_connect) : bus.Waiting(); }

  private:
    const bool full;
    SilentSocket bus;
    Setting onBus;
    WithoutRaisingRights ordinaryUser;
};

// The sound files on a share whose every read stalls: the player reads them as it opens.
class StallingShare : public Quiet {
  public:
    StallingShare() : share(Files()) {}
    std::string Unavailable() const override { return share.Unavailable(); }
    std::vector<std::string> Folders() const override { return {share.Path()}; }
    bool Caught(SoundPlayer&) override { return share.Reads() > 0; }

  private:
    static std::map<std::string, std::string> Files() {
        std::map<std::string, std::string> files;
        for (const char* name : {SoundOk, SoundNg, SoundHelp}) {
            std::ifstream file(std::string(PAZUNO_SOUNDS_DIR "/") + name + ".wav",
                               std::ios::binary);
            files[std::string(name) + ".wav"].assign(std::istreambuf_iterator<char>(file), {});
        }
        return files;
    }

    StallingFolder share;
};

// A sound server that takes the connection and never answers, as one frozen before the
// player came.
class SilentServer : public Quiet {
  public:
    SilentServer() : server(folder + "/native", 16, false), onServer("PULSE_SERVER", Address()) {}
    std::string Unavailable() const override {
        return server.Listening() ? std::string() : "cannot listen on a socket here";
    }
    bool Caught(SoundPlayer&) override { return server.Waiting(); }

  private:
    std::string Address() const { return "unix:" + folder + "/native"; }
    SilentSocket server;
    Setting onServer;
};

// A private PulseAudio server, frozen in the middle of a game: the player has counted its
// output and played on it, and more sounds are asked for while it is stopped.
class FrozenServer : public Quiet {
  public:
    FrozenServer() : onServer("PULSE_SERVER", "unix:" + folder + "/native") {
        std::ofstream(folder + "/default.pa")
            << "load-module module-native-protocol-unix socket=" << folder
            << "/native auth-anonymous=1\n"
            << "load-module module-null-sink sink_name=test rate=44100 channels=2\n"
            << "set-default-sink test\n";
        mkdir((folder + "/run").c_str(), 0700);
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "-F",
                                         folder + "/default.pa",
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--use-pid-file=no"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> settings = {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder + "/run",
                                             "PATH=" + std::string(std::getenv("PATH") ?: "")};
        std::vector<char*> env;
        for (std::string& setting : settings) env.push_back(setting.data());
        env.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, "pulseaudio", &quiet, nullptr, argv.data(), env.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&quiet);
        // The player is opened once the server listens: one it finds absent it never
        // looks for again.
        const auto deadline = Clock::now() + 10s;
        while (pid > 0 && !ready && Clock::now() < deadline) {
            ready = Listens(folder + "/native");
            if (!ready) std::this_thread::sleep_for(20ms);
        }
    }
    ~FrozenServer() override {
        if (pid > 0) {
            kill(pid, SIGCONT);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string Unavailable() const override {
        if (pid <= 0) return "PulseAudio is not installed";
        return ready ? std::string() : "the PulseAudio server did not start";
    }
    bool Caught(SoundPlayer& player) override {
        if (player.OutputDeviceCount() == 0) return false;
        player.Play(SoundOk);
        kill(pid, SIGSTOP);
        for (const char* name : {SoundNg, SoundOk, SoundHelp}) player.Play(name);
        return true;
    }

  private:
    static bool Listens(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int c = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool listens = connect(c, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(c);
        return listens;
    }

    pid_t pid = -1;
    bool ready = false;
    Setting onServer;
};

struct Trouble {
    const char* name;
    std::function<std::unique_ptr<World>()> make;
};

// The case's name where a test's name shows its parameter.
void PrintTo(const Trouble& trouble, std::ostream* out) { *out << trouble.name; }

class PlayerEnd : public testing::TestWithParam<Trouble> {};

TEST_P(PlayerEnd, WaitsForNothingOutside) {
    std::unique_ptr<World> world = GetParam().make();
    if (!world->Unavailable().empty()) GTEST_SKIP() << world->Unavailable();
    auto player = MakeDesktopSoundPlayer({"Pazuno", "org.example.pazuno", world->Folders(), {}});
    player->Open();
    const auto deadline = Clock::now() + ReachesTheWaitWithin;
    while (!world->Caught(*player)) {
        ASSERT_LT(Clock::now(), deadline) << "the player never came to the trouble";
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(10ms);
    }
    const auto start = Clock::now();
    player.reset();
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    std::printf("the player ended in %.1f ms\n", took.count());
    EXPECT_LT(took, EndsWithin);
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, PlayerEnd,
    testing::Values(
        Trouble{"SystemBusNeverAnswers", [] { return std::make_unique<SilentBus>(false); }},
        Trouble{"SystemBusQueueFull", [] { return std::make_unique<SilentBus>(true); }},
        Trouble{"SoundFilesStall", [] { return std::make_unique<StallingShare>(); }},
        Trouble{"ServerNeverAnswers", [] { return std::make_unique<SilentServer>(); }},
        Trouble{"ServerFrozenMidGame", [] { return std::make_unique<FrozenServer>(); }}),
    [](const testing::TestParamInfo<Trouble>& info) { return std::string(info.param.name); });

}  // namespace
