// Start-up time of the window program against a bare Qt program that shows one
// empty main window, from launch until the X server maps the program's window
// (and, as a second figure, until the program first draws into it):
//   BM_BareWindow     bare_window, built beside this program (or MXV316_BARE_PROGRAM);
//   BM_ConfigWindow   mxv316-config, beside this program (or MXV316_CONFIG_PROGRAM);
//   BM_StartUpRatio   both in turn, launch after launch; counters are the medians
//                     and their ratio, which is also printed at the end.
// It needs an X display (run it under xvfb-run); without DISPLAY it says so and
// measures nothing. MXV316_LAUNCHER names a program that starts both, the
// Windows build's .exe files under Wine for instance ("wine"); it is part of
// both launches, so the ratio is the programs' own.
//
// The clock is kept by this program, not by the ones it starts: it listens to
// the X server before it launches a program and stops at the first window that
// process (_NET_WM_PID) maps; the DAMAGE extension, where the server has it,
// tells when the program first draws into that window. So both programs run
// unchanged, are measured the same way, and the clock stops when the server
// sees it happen rather than when a poller next looks. The program is then
// ended with SIGTERM.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLaunches = 15;
constexpr int kWindowTimeoutMs = 20000;

std::string BesideThisProgram(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

std::string BareProgram() {
  if (const char* path = std::getenv("MXV316_BARE_PROGRAM")) return path;
  return BesideThisProgram("bare_window");
}

std::string ConfigProgram() {
  if (const char* path = std::getenv("MXV316_CONFIG_PROGRAM")) return path;
  return BesideThisProgram("mxv316-config");
}

// What the X server saw of one launch, in seconds from the launch.
struct Shown {
  double Mapped = 0;
  double Drawn = 0;  // first drawing into the mapped window; 0 without DAMAGE
};

// One connection to the X server that hears every top-level window being
// created, mapped and first drawn into (DAMAGE).
class Watcher {
 public:
  Watcher() {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_))
      throw std::runtime_error("cannot open the X display");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    root_ = it.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
    if (atom == nullptr) throw std::runtime_error("cannot intern _NET_WM_PID");
    pidAtom_ = atom->atom;
    std::free(atom);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage != nullptr && damage->present) {
      std::free(xcb_damage_query_version_reply(
          connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
      damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    }
    xcb_flush(connection_);
  }
  ~Watcher() { xcb_disconnect(connection_); }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  bool SeesDrawing() const { return damageEvent_ >= 0; }

  // Forgets what happened before a launch.
  void Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    for (const auto& [window, damage] : damages_) xcb_damage_destroy(connection_, damage);
    damages_.clear();
    xcb_flush(connection_);
  }

  // Waits until process pid maps a top-level window and, where the server
  // reports drawing, until the first drawing into it.
  Shown WaitForWindow(pid_t pid, Clock::time_point start) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWindowTimeoutMs);
    Shown shown;
    xcb_window_t ours = XCB_NONE;
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const double heard = std::chrono::duration<double>(Clock::now() - start).count();
        const int type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
          Watch(reinterpret_cast<xcb_create_notify_event_t*>(event)->window);
        } else if (type == XCB_MAP_NOTIFY && ours == XCB_NONE) {
          const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
          if (!map->override_redirect && WindowPid(map->window) == pid) {
            ours = map->window;
            shown.Mapped = heard;
          }
        } else if (type == damageEvent_ && ours != XCB_NONE) {
          if (reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable == ours) {
            shown.Drawn = heard;
          }
        }
        std::free(event);
        if (ours != XCB_NONE && (shown.Drawn > 0 || !SeesDrawing())) return shown;
      }
      if (xcb_connection_has_error(connection_)) throw std::runtime_error("X connection lost");
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        throw std::runtime_error("the program ended before it showed a window");
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) throw std::runtime_error("no window drawn within the time limit");
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::min<long long>(left, 50)));
    }
  }

 private:
  // A new top-level window: hear its own mapping (a window manager may
  // reparent it, and then the root no longer hears it) and its drawing.
  void Watch(xcb_window_t window) {
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    if (!SeesDrawing()) return;
    const xcb_damage_damage_t damage = xcb_generate_id(connection_);
    xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    damages_.emplace_back(window, damage);
    xcb_flush(connection_);
  }

  pid_t WindowPid(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    pid_t pid = -1;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
      pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    }
    std::free(reply);
    return pid;
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t pidAtom_ = 0;
  int damageEvent_ = -1;
  std::vector<std::pair<xcb_window_t, xcb_damage_damage_t>> damages_;
};

Watcher& TheWatcher() {
  static Watcher watcher;
  return watcher;
}

// The environment of the launched program: this one's, on the X display,
// with a stored-settings file of its own, so the runs neither read nor change
// the user's stored language.
std::vector<char*> ChildEnvironment() {
  static std::vector<std::string> strings = [] {
    std::vector<std::string> s;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 &&
          std::strncmp(*e, "MXV316_REGISTRY=", 16) != 0)
        s.emplace_back(*e);
    }
    // A launched Windows program takes its own platform.
    if (std::getenv("MXV316_LAUNCHER") == nullptr) s.emplace_back("QT_QPA_PLATFORM=xcb");
    s.emplace_back("MXV316_REGISTRY=" +
                   (std::filesystem::temp_directory_path() / "mxv316-startup-bench.reg").string());
    return s;
  }();
  std::vector<char*> env;
  for (std::string& s : strings) env.push_back(s.data());
  env.push_back(nullptr);
  return env;
}

// Launches the program, times its window, and ends it.
Shown Launch(const std::string& program) {
  Watcher& watcher = TheWatcher();
  watcher.Drain();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Its chatter (Qt's warnings) stays out of the report.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string path = program;
  std::vector<char*> argv;
  std::string launcher;
  if (const char* name = std::getenv("MXV316_LAUNCHER"); name != nullptr && *name != '\0') {
    launcher = name;
    argv.push_back(launcher.data());
  }
  argv.push_back(path.data());
  argv.push_back(nullptr);
  std::vector<char*> env = ChildEnvironment();
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  Shown shown;
  try {
    shown = watcher.WaitForWindow(pid, start);
  } catch (...) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    throw;
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return shown;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Fastest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

// The launches of BM_StartUpRatio, for the line printed at the end.
struct Samples {
  std::vector<double> Mapped;
  std::vector<double> Drawn;
  void Add(const Shown& shown) {
    Mapped.push_back(shown.Mapped);
    if (shown.Drawn > 0) Drawn.push_back(shown.Drawn);
  }
};
Samples bareSamples;
Samples configSamples;

void TimeProgram(benchmark::State& state, const std::string& program) {
  Samples samples;
  for (auto _ : state) {
    try {
      samples.Add(Launch(program));
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
    state.SetIterationTime(samples.Mapped.back());
  }
  state.counters["mapped_ms"] = Median(samples.Mapped) * 1000;
  if (!samples.Drawn.empty()) state.counters["drawn_ms"] = Median(samples.Drawn) * 1000;
}

void BM_BareWindow(benchmark::State& state) { TimeProgram(state, BareProgram()); }
BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLaunches);

void BM_ConfigWindow(benchmark::State& state) { TimeProgram(state, ConfigProgram()); }
BENCHMARK(BM_ConfigWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLaunches);

// Launch after launch in turn, so a machine that slows down or speeds up
// meanwhile weighs on both alike.
void BM_StartUpRatio(benchmark::State& state) {
  for (auto _ : state) {
    try {
      bareSamples.Add(Launch(BareProgram()));
      configSamples.Add(Launch(ConfigProgram()));
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
    state.SetIterationTime(configSamples.Mapped.back());
  }
  state.counters["bare_ms"] = Median(bareSamples.Mapped) * 1000;
  state.counters["config_ms"] = Median(configSamples.Mapped) * 1000;
  state.counters["ratio"] = Ratio(Median(configSamples.Mapped), Median(bareSamples.Mapped));
  // The fastest launches show the programs' own cost with the least of
  // whatever else the machine was doing meanwhile.
  state.counters["ratio_fastest"] =
      Ratio(Fastest(configSamples.Mapped), Fastest(bareSamples.Mapped));
  if (!configSamples.Drawn.empty() && !bareSamples.Drawn.empty()) {
    state.counters["drawn_ratio"] = Ratio(Median(configSamples.Drawn), Median(bareSamples.Drawn));
  }
}
BENCHMARK(BM_StartUpRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLaunches);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (std::getenv("DISPLAY") == nullptr) {
    std::cout << "startup_bench: skipped, it needs an X display and DISPLAY is unset "
                 "(run it under xvfb-run)\n";
    return 0;
  }
  try {
    // One untimed launch each, so the first timed one does not read the disk.
    Launch(BareProgram());
    Launch(ConfigProgram());
  } catch (const std::exception& e) {
    std::cerr << "startup_bench: " << e.what() << "\n";
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::vector<double>& bare = bareSamples.Mapped;
  const std::vector<double>& config = configSamples.Mapped;
  if (!bare.empty() && !config.empty()) {
    std::printf(
        "Start-up until the window is mapped, medians of %zu launches in turn: "
        "mxv316-config %.1f ms, bare Qt window %.1f ms, ratio %.2f "
        "(fastest launches: %.1f ms, %.1f ms, ratio %.2f)\n",
        config.size(), Median(config) * 1000, Median(bare) * 1000,
        Ratio(Median(config), Median(bare)), Fastest(config) * 1000, Fastest(bare) * 1000,
        Ratio(Fastest(config), Fastest(bare)));
  }
  const std::vector<double>& bareDrawn = bareSamples.Drawn;
  const std::vector<double>& configDrawn = configSamples.Drawn;
  if (!bareDrawn.empty() && !configDrawn.empty()) {
    std::printf(
        "Until the first drawing into it: mxv316-config %.1f ms, bare Qt window %.1f ms, "
        "ratio %.2f\n",
        Median(configDrawn) * 1000, Median(bareDrawn) * 1000,
        Ratio(Median(configDrawn), Median(bareDrawn)));
  }
  return 0;
}
