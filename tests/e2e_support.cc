#include "e2e_support.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "convert/card_tag.h"
#include "convert/rules.h"

namespace cardtag::e2e {

namespace {

struct BinaryCopy {
  std::string dir, binary, reason;
  explicit BinaryCopy(const std::string& program) {
    char tmpl[] = "/tmp/cardtag-bin-XXXXXX";
    // mkdtemp makes the directory with mode 0700, which would keep uid 65534 from reaching the
    // copy; 0755 lets it in.
    if (mkdtemp(tmpl) == nullptr || ::chmod(tmpl, 0755) != 0) {
      reason = "no directory for a copy of the binary under /tmp";
      return;
    }
    dir = tmpl;
    // The substring keeps its slash, so /build/cardtag gives /cardtag to append to the directory.
    // The program's path has to contain a slash.
    const std::string copy = dir + program.substr(program.rfind('/'));
    std::ifstream in(program, std::ios::binary);
    // The unnamed stream closes at the end of this statement, so the whole copy is on file before
    // its mode and size are looked at.
    std::ofstream(copy, std::ios::binary) << in.rdbuf();
    struct stat st;
    if (!in || ::chmod(copy.c_str(), 0755) != 0 || ::stat(copy.c_str(), &st) != 0 ||
        st.st_size == 0) {
      reason = "the binary could not be copied to " + copy;
      return;
    }
    binary = copy;
  }
  ~BinaryCopy() {
    if (!dir.empty()) {
      ::unlink(binary.c_str());
      ::rmdir(dir.c_str());
    }
  }
};

#ifdef CARDTAG_WINE
// Wine starts the services of a prefix with its first program, and they
// inherit that program's standard output and error: its pipes then stay
// open until they end, seconds after the program.  A server kept up for the
// whole test run, its services started with nothing open, spares every run
// that wait.
class WineServer : public ::testing::Environment {
 public:
  void SetUp() override {
    // -p is refused while another server holds the prefix, as one does for
    // a moment after any run of Wine there (the unit tests', just before);
    // that one ends with its programs, and each run would then start its
    // own, and the services with it.
    run(server() + " -k");
    bool kept = run(server() + " -p");
    for (int tries = 0; !kept && tries < 3; ++tries) {
      run("timeout 10 " + server() + " -w");
      kept = run(server() + " -p");
    }
    ASSERT_TRUE(kept) << "no Wine server kept up for the tests in " CARDTAG_WINEPREFIX;
    ASSERT_TRUE(run("WINEDEBUG=-all " CARDTAG_WINE " cmd /c exit")) << "Wine's services did not start";
  }
  void TearDown() override { run(server() + " -k"); }

 private:
  static std::string server() {
    const std::string wine = CARDTAG_WINE;
    return wine.substr(0, wine.rfind('/') + 1) + "wineserver";
  }
  static bool run(const std::string& command) {
    const std::string line =
        "WINEPREFIX='" CARDTAG_WINEPREFIX "' " + command + " </dev/null >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
  }
};

::testing::Environment* const kWineServer = ::testing::AddGlobalTestEnvironment(new WineServer);
#endif

}  // namespace

const std::string& unprivilegedBinary(std::string& reason, const std::string& program) {
  // Made once per program, removed when the tests end.
  static std::map<std::string, BinaryCopy> copies;
  // try_emplace builds the copy inside the map, and only for a program not yet there. Map nodes do
  // not move, so the returned reference stays good while other programs are added.
  const BinaryCopy& copy = copies.try_emplace(program, program).first->second;
  reason = copy.reason;
  return copy.binary;
}

Running startCardtag(const Sandbox& sandbox, const std::vector<std::string>& args,
                     const Options& options, const std::string& stdoutFile) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> envText;
  for (const auto& [name, value] : options.env)
    envText.push_back((kUnderWine && name == "PATH" ? "WINEPATH" : name) + "=" + value);
  const bool dropRoot = !kUnderWine && options.unprivileged && geteuid() == 0;
  std::string binary = options.binary != nullptr ? options.binary : CARDTAG_BINARY;
  if (dropRoot) {
    std::string reason;
    binary = unprivilegedBinary(reason, binary);
    if (binary.empty()) throw std::runtime_error(reason);
    sandbox.chmod("", 0777);
  }
  std::vector<std::string> command{binary};
#ifdef CARDTAG_WINE
  if (!options.hostProgram) {
    command.insert(command.begin(), CARDTAG_WINE);
    envText.push_back("WINEPREFIX=" CARDTAG_WINEPREFIX);
    envText.push_back("WINEDEBUG=-all");
  }
#endif
  command.insert(command.end(), args.begin(), args.end());
  std::string peakFile;
  if (options.peakOnly) {
    // Outside the sandbox, whose files the tests compare.
    char name[] = "/tmp/cardtag-peak-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("no file for the peak under /tmp");
    ::close(fd);
    peakFile = name;
    command.insert(command.begin(), {CARDTAG_PEAK_LAUNCHER, peakFile});
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (dropRoot && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(126);
    if (options.fileSizeLimit > 0) {
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                         static_cast<rlim_t>(options.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
    }
    if (options.addressSpaceLimit > 0) {
      const rlimit limit{static_cast<rlim_t>(options.addressSpaceLimit),
                         static_cast<rlim_t>(options.addressSpaceLimit)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(124);
    }
    if (chdir(sandbox.path("").c_str()) != 0) _exit(125);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    // As a shell starts a program, whatever the test process ignores.
    signal(SIGPIPE, SIG_DFL);
    if (options.stdoutFd >= 0) {
      dup2(options.stdoutFd, STDOUT_FILENO);
    } else if (stdoutFile.empty()) {
      dup2(out[1], STDOUT_FILENO);
    } else {
      const int file = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (file < 0) _exit(124);
      dup2(file, STDOUT_FILENO);
    }
    dup2(options.stderrFd >= 0 ? options.stderrFd : err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1], options.stdoutFd, options.stderrFd}) {
      if (fd > STDERR_FILENO) close(fd);
    }
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (!stdoutFile.empty() || options.stdoutFd >= 0) {
    close(out[0]);
    out[0] = -1;
  }
  if (options.stderrFd >= 0) {
    close(err[0]);
    err[0] = -1;
  }
  return {pid, out[0], err[0], peakFile};
}

Result finish(Running& running) {
  Result result;
  // Both pipes at once: either may fill while the other is being read.
  pollfd fds[2] = {{running.output, POLLIN, 0}, {running.errors, POLLIN, 0}};
  std::string* into[2] = {&result.screen, &result.errors};
  int status = 0;
  rusage usage{};
  bool ended = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // Until the child is reaped, a quiet 50 ms leads to a check on whether it has ended. After
    // that the wait is 0, which empties what is left in the pipes without waiting for more.
    const int ready = poll(fds, 2, ended ? 0 : 50);
    if (ready < 0) continue;
    if (ready == 0) {
      // Once the program has ended and its pipes hold nothing more, what
      // keeps them open is another process that inherited them (Wine's
      // services, started by a program): all the program wrote is read.
      if (ended) break;
      ended = wait4(running.pid, &status, WNOHANG, &usage) == running.pid;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event counts, not just POLLIN: a hang-up may come without data, and the read that
      // follows then returns 0 and closes the pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  // With both pipes closed before the child was seen to end, this waits for it. A child already
  // reaped must not be waited for again, as its status would be lost.
  if (!ended) wait4(running.pid, &status, 0, &usage);
  // Death by a signal is reported as a shell does it: SIGKILL, 9, gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.peakKb = usage.ru_maxrss;
  if (!running.peakFile.empty()) {
    result.peakKb = -1;  // no figure: the launcher failed
    std::ifstream(running.peakFile) >> result.peakKb;
    ::unlink(running.peakFile.c_str());
  }
  return result;
}

Result finishWithin(Running& running, std::chrono::milliseconds limit) {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!ended.wait_for(lock, limit, [&] { return done; })) kill(running.pid, SIGKILL);
  });
  // The run's pipes close when it ends; only then may it be reaped.
  Result r = finish(running);
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  ended.notify_one();
  watchdog.join();
  return r;
}

Result runCardtag(const Sandbox& sandbox, const std::vector<std::string>& args,
                  const Options& options, const std::string& stdoutFile) {
  Running running = startCardtag(sandbox, args, options, stdoutFile);
  return finish(running);
}

std::string shellCommand(bool ownConsole) {
#ifdef CARDTAG_WINE
  const std::string wine = "WINEPREFIX='" CARDTAG_WINEPREFIX "' WINEDEBUG=-all " CARDTAG_WINE;
  return ownConsole ? wine + " " CARDTAG_BINARY
                    : wine + " cmd /c '" + windowsName(CARDTAG_BINARY) + "'";
#else
  (void)ownConsole;
  return CARDTAG_BINARY;
#endif
}

Result runRedirected(const Sandbox& sandbox, const std::string& program,
                     const std::vector<std::string>& args,
                     const std::vector<std::string>& redirections) {
  char folder[] = "/tmp/cardtag-redirected-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("no folder under /tmp");
  const std::string out = std::string(folder) + "/out", err = std::string(folder) + "/err";
  const auto quoted = [](const std::string& word) { return "'" + word + "'"; };
  std::string command = "cd " + quoted(sandbox.path("")) + " && env -i ";
#ifdef CARDTAG_WINE
  command += "WINEPREFIX='" CARDTAG_WINEPREFIX "' WINEDEBUG=-all " CARDTAG_WINE " cmd /c " +
             quoted(windowsName(program));
  for (const std::string& word : args) command += " " + quoted(word);
  // cmd's own, after the words.
  for (const std::string& word : redirections) command += " " + quoted(word);
  command += " > " + out + " 2> " + err + " < /dev/null";
#else
  command += quoted(program);
  for (const std::string& word : args) command += " " + quoted(word);
  // The shell's, after those that read the streams back: the last one wins.
  command += " > " + out + " 2> " + err + " < /dev/null";
  for (const std::string& word : redirections) command += " " + word;
#endif
  const int status = std::system(command.c_str());
  Result result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  for (const auto& [path, into] : {std::pair{out, &result.screen}, std::pair{err, &result.errors}}) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    *into = text.str();
    ::unlink(path.c_str());
  }
  ::rmdir(folder);
  return result;
}

std::string windowsName(const std::string& hostPath) {
  // With Wine's usual Z: drive for the host's root, /tmp/deck becomes Z:\tmp\deck.
  std::string name = "Z:" + hostPath;
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

std::string capture(const std::string& command) {
  std::string out;
  // When the command cannot be started the result is empty, the same as for one that prints
  // nothing; its exit status is not passed on.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

std::string normalized(const std::string& screen) {
  std::istringstream in(screen);
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) {
    // For a row of blanks the search gives npos, and npos + 1 is 0, so the whole row is erased.
    // Such rows at the end of the screen are then dropped, while those between others stay.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

// An empty tag stands for a card without a match, whose own columns 81 to 98 are kept: a card of
// 85 characters gives its last 5 and 13 blanks. A tag that is given has to be 18 characters long
// for the line to come to 100 bytes.
std::string lrnLine(const std::string& card, const std::string& tag) {
  std::string line = card.substr(0, 80);
  line.resize(80, ' ');
  line += tag.empty() ? card.size() > 80
                            ? (card.substr(80, 18) + std::string(18, ' ')).substr(0, 18)
                            : std::string(18, ' ')
                      : tag;
  return line + "\r\n";
}

const std::vector<std::string> kSmallTableNames = [] {
  std::vector<std::string> names(kAssignedNames.begin(), kAssignedNames.end());
  names.emplace_back(switchRow(FormatSwitch::er).word);
  std::sort(names.begin(), names.end());
  return names;
}();

std::string smallTableTag(const std::string& name) {
  const auto at = std::find(kSmallTableNames.begin(), kSmallTableNames.end(), name);
  EXPECT_NE(at, kSmallTableNames.end()) << name << " is not in the small table";
  const CardTag tag = buildCardTag(static_cast<int>(at - kSmallTableNames.begin()) + 1, name);
  return std::string(tag.begin(), tag.end());
}

bool waitFor(const std::function<bool()>& done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

namespace {

// A file of /proc about the main thread of `pid`.
std::string threadFile(pid_t pid, const std::string& name) {
  return "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/" + name;
}

// The value after `key` in a /proc file of "key: value" lines; -1 when
// the file or the line is not there.
long long procValue(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(key)) return std::stoll(line.substr(key.size()));
  }
  return -1;
}

// A /proc stat file: the process's name, and the state letter with the
// fields after it; empty when the process has gone.
struct ProcStat {
  std::string name;
  std::vector<std::string> fields;  // fields[0] is the state
};

ProcStat procStat(const std::string& file) {
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  const std::size_t open = text.find('('), close = text.rfind(')');
  ProcStat stat;
  if (open == std::string::npos || close == std::string::npos || close < open) return stat;
  stat.name = text.substr(open + 1, close - open - 1);
  std::istringstream rest(text.substr(close + 1));
  for (std::string field; rest >> field;) stat.fields.push_back(field);
  return stat;
}

}  // namespace

bool hasEnded(pid_t pid) {
  siginfo_t ended{};
  if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0)
    return ended.si_pid != 0;
  if (errno != ECHILD) return false;
  // Not a child of this process: ended once it is gone or a zombie.
  const ProcStat stat = procStat("/proc/" + std::to_string(pid) + "/stat");
  return stat.fields.empty() || stat.fields[0] == "Z";
}

std::string waitChannel(pid_t pid) {
  std::ifstream in(threadFile(pid, "wchan"));
  std::string channel;
  std::getline(in, channel);
  return channel == "0" ? std::string() : channel;
}

bool mainThreadSleeps(pid_t pid) {
  const ProcStat stat = procStat(threadFile(pid, "stat"));
  return !stat.fields.empty() && stat.fields[0] == "S";
}

long long bytesRead(pid_t pid) { return procValue("/proc/" + std::to_string(pid) + "/io", "rchar:"); }

bool holdsOpen(pid_t pid, const std::filesystem::path& path) {
  std::error_code error;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
  }
  return false;
}

bool pipeFull(int fd) {
  int held = 0;
  const int capacity = fcntl(fd, F_GETPIPE_SZ);
  return capacity > 0 && ioctl(fd, FIONREAD, &held) == 0 && capacity - held < PIPE_BUF;
}

int openFifoEnd(const std::string& fifo, int flags, pid_t pid, std::string& failure,
                std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  const std::string limit = " within " + std::to_string(within.count()) + " ms";
  const bool writer = (flags & O_ACCMODE) == O_WRONLY;
  const std::string side = writer ? "to read" : "to write";
  const auto giveUp = [&](const std::string& why) {
    failure = why;
    if (pid > 0 && !hasEnded(pid)) kill(pid, SIGKILL);
    return -1;
  };
  const auto blocking = [&](int fd) {
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      ::close(fd);
      return giveUp(fifo + ": " + std::strerror(errno));
    }
    return fd;
  };
  if (writer) {
    // A blocking open returns the moment the run opens its end, so that the
    // run's first look at the pipe finds a writer there, as it would behind a
    // shell.  It waits in a thread of its own, and is let go, once the run has
    // ended or the time has passed, by opening the other end here.
    std::atomic<int> opened{-2};
    std::atomic<int> openError{0};
    std::thread opener([&] {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      openError = errno;
      opened = fd;
    });
    std::string why;
    while (opened == -2 && why.empty()) {
      if (pid > 0 && hasEnded(pid)) why = "the run ended before it opened " + fifo + " " + side;
      if (std::chrono::steady_clock::now() > deadline)
        why = "nothing opened " + fifo + " " + side + limit;
      if (why.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (opened == -2) {
      const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      opener.join();
      if (release >= 0) ::close(release);
      if (opened >= 0) ::close(opened);
      return giveUp(why);
    }
    opener.join();
    if (opened < 0) return giveUp(fifo + ": " + std::strerror(openError));
    return opened;
  }
  // An end to read opens at once.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return giveUp(fifo + ": " + std::strerror(errno));
  // A read before any writer has come would find the pipe's end.  Until one
  // has come and gone, poll() tells only of data; the run that holds the
  // pipe open may write nothing for a while.
  std::error_code error;
  const std::filesystem::path path = std::filesystem::canonical(fifo, error);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2) > 0 || (pid > 0 && (holdsOpen(pid, path) || hasEnded(pid))))
      return blocking(fd);
    if (std::chrono::steady_clock::now() > deadline) {
      ::close(fd);
      return giveUp("nothing came through " + fifo + limit);
    }
  }
}

namespace {

// How often the main thread of `pid` has given up the processor to wait:
// a count that stands still while the thread sleeps in one wait.
long long voluntarySwitches(pid_t pid) {
  return procValue(threadFile(pid, "status"), "voluntary_ctxt_switches:");
}

// The process named `name` (/proc's comm: at most 15 bytes of the
// program's file name) whose controlling terminal is `tty`; 0 when none is.
pid_t processOnTerminal(const std::string& tty, const std::string& name) {
  struct stat st;
  if (::stat(tty.c_str(), &st) != 0) return 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename();
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    const ProcStat stat = procStat(entry.path() / "stat");
    // After the state: the parent, the group, the session, the terminal.
    if (stat.name != name || stat.fields.size() < 5 || stat.fields[0] == "Z") continue;
    const unsigned long long device = std::stoull(stat.fields[4]);
    const unsigned long long high = (device >> 8) & 0xfff;
    const unsigned long long low = (device & 0xff) | ((device >> 12) & 0xfff00);
    if (high == major(st.st_rdev) && low == minor(st.st_rdev)) return std::stoi(id);
  }
  return 0;
}

// The name /proc gives the process that runs `program` (a path).
std::string processName(const std::string& program) {
  return program.substr(program.rfind('/') + 1).substr(0, 15);
}

// The terminal's settings, read through a descriptor of the test's own.
bool terminalSettings(const std::string& tty, termios& settings) {
  const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = tcgetattr(fd, &settings) == 0;
  ::close(fd);
  return read;
}

}  // namespace

bool TmuxServer::openServer(const std::string& name) {
  if (system("command -v tmux >/dev/null 2>&1") != 0) return false;
  socket_ = name + "-" + std::to_string(getpid());
  // A session of its own keeps the server up between the test's windows:
  // a server that exits with its last session can still be going away
  // when the next window asks for it, and that window never starts.
  tmux("new-session -d -s keep 'sleep 3600'");
  return true;
}

void TmuxServer::closeServer() {
  if (!socket_.empty()) tmux("kill-server >/dev/null 2>&1");
}

std::string TmuxServer::tmux(const std::string& args) {
  return capture("tmux -L " + socket_ + " -f /dev/null " + args);
}

void TmuxServer::startWindow(const std::string& size, const std::string& command) {
  const std::size_t x = size.find('x');
  tmux("new-session -d -x " + size.substr(0, x) + " -y " + size.substr(x + 1) + " -s run \"" +
       command + "\"");
}

std::string TmuxServer::pane() { return normalized(tmux("capture-pane -p -t run")); }

void TmuxServer::closeWindow() { tmux("kill-session -t run"); }

std::string TmuxServer::terminal() {
  std::string tty = tmux("display -p -t run '#{pane_tty}'");
  while (!tty.empty() && std::isspace(static_cast<unsigned char>(tty.back()))) tty.pop_back();
  return tty;
}

bool TmuxServer::inLineMode() {
  termios settings{};
  return terminalSettings(terminal(), settings) && (settings.c_lflag & ICANON) != 0;
}

TmuxServer::Queues TmuxServer::queues() {
  Queues held;
  const int fd = ::open(terminal().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return held;
  if (ioctl(fd, TIOCINQ, &held.typed) != 0) held.typed = -1;
  if (ioctl(fd, TIOCOUTQ, &held.unshown) != 0) held.unshown = -1;
  ::close(fd);
  return held;
}

bool TmuxServer::showsAll() {
  return queues().unshown == 0 && processOnTerminal(terminal(), "conhost.exe") == 0;
}

bool TmuxServer::waitForKeyWait(const std::string& program, int seconds) {
  const std::string tty = terminal(), name = processName(program);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Under Wine: since when, and after how many switches, the main thread has
  // been seen in the wait it sleeps in.
  std::optional<std::pair<std::chrono::steady_clock::time_point, long long>> inWait;
  // Asked once the window shows the program's prompt: a program not there
  // has ended without a wait.
  const pid_t pid = processOnTerminal(tty, name);
  if (pid == 0) return false;
  for (;;) {
    if (hasEnded(pid)) return false;
    if (!kUnderWine) {
      // The key wait takes the terminal from its line mode, throws away what
      // was typed, and only then polls standard input.
      termios settings{};
      if (terminalSettings(tty, settings) && (settings.c_lflag & ICANON) == 0 &&
          waitChannel(pid).find("poll") != std::string::npos)
        return true;
    } else {
      // Wine shows no mark of the key wait: its pause sleeps in select(), and
      // every console call, the throwing away of keys among them, is a wait
      // on the server's reply that returns within a millisecond.  The key
      // wait waits for the console's input in slices of 100 ms: a wait the
      // main thread sleeps in, unwoken, for 50 ms is the key wait's.
      const auto now = std::chrono::steady_clock::now();
      const long long switches = voluntarySwitches(pid);
      if (waitChannel(pid).find("pipe_read") == std::string::npos) {
        inWait.reset();
      } else if (!inWait || inWait->second != switches) {
        inWait.emplace(now, switches);
      } else if (now - inWait->first >= std::chrono::milliseconds(50)) {
        return true;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace cardtag::e2e
