#include "realwindow/Harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace drill::realwindow {
namespace {

constexpr int kRecordSize = 2642;

std::vector<std::string> ChildEnvironment(const std::vector<EnvChange>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    const bool changed = std::any_of(changes.begin(), changes.end(),
                                     [&](const EnvChange& change) { return change.first == name; });
    if (!changed) result.emplace_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads what a non-blocking pipe holds; closes it at its end.
void Drain(int& fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      close(fd);
      fd = -1;
      return;
    } else if (errno == EAGAIN) {
      return;
    }
  }
}

std::optional<std::string> FindLine(const std::string& text, const std::string& prefix) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) return std::nullopt;  // not complete yet
    if (text.compare(start, prefix.size(), prefix) == 0 && end - start >= prefix.size()) {
      return text.substr(start, end - start);
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Child::Start(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
                  const std::string& folder, std::string* error) {
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  std::vector<std::string> args = argv, environment = ChildEnvironment(env);
  std::vector<char*> argPointers = Pointers(args), envPointers = Pointers(environment);
  pid_ = fork();
  if (pid_ == 0) {
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    if (pendingSignal_ != 0) {
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, pendingSignal_);
      sigprocmask(SIG_BLOCK, &blocked, nullptr);
      raise(pendingSignal_);
    }
    execvpe(argPointers[0], argPointers.data(), envPointers.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  outFd_ = outPipe[0];
  errFd_ = errPipe[0];
  if (pid_ < 0) {
    *error = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  fcntl(outFd_, F_SETFL, O_NONBLOCK);
  fcntl(errFd_, F_SETFL, O_NONBLOCK);
  return true;
}

void Child::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

Child::~Child() {
  Kill();
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

void Child::Collect(double seconds) {
  pollfd fds[2];
  int count = 0;
  for (int fd : {outFd_, errFd_}) {
    if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
  }
  const int ms = std::max(0, static_cast<int>(seconds * 1000.0));
  poll(count > 0 ? fds : nullptr, static_cast<nfds_t>(count), ms);
  if (outFd_ >= 0) Drain(outFd_, out_);
  if (errFd_ >= 0) Drain(errFd_, err_);
}

void Child::Reap(bool block) {
  if (pid_ <= 0 || status_) return;
  int raw = 0;
  if (waitpid(pid_, &raw, block ? 0 : WNOHANG) != pid_) return;
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

std::optional<int> Child::WaitExit(double seconds) {
  const double deadline = Now() + seconds;
  for (;;) {
    Reap(false);
    if (status_) {
      Collect(0);
      return status_;
    }
    const double left = deadline - Now();
    if (left <= 0) return std::nullopt;
    Collect(std::min(left, 0.01));
  }
}

std::optional<std::string> Child::WaitForLine(bool fromStderr, const std::string& prefix,
                                              double seconds) {
  const double deadline = Now() + seconds;
  for (;;) {
    if (auto line = FindLine(fromStderr ? err_ : out_, prefix)) return line;
    const double left = deadline - Now();
    if (left <= 0 || (outFd_ < 0 && errFd_ < 0)) return std::nullopt;
    Collect(std::min(left, 0.05));
  }
}

void Child::Kill() {
  if (!Running()) return;
  kill(pid_, SIGKILL);
  Reap(true);
}

bool VirtualDisplay::Installed() {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool VirtualDisplay::Start(int width, int height, std::string* error) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd: the server picks a free display and names it once it accepts
  // connections, so there is neither a race for a number nor a guessed delay.
  if (!server_.Start(
          {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
          "", error)) {
    return false;
  }
  const auto line = server_.WaitForLine(false, "", 15.0);
  if (!line || line->empty()) {
    *error = "Xvfb did not start: " + server_.Err();
    return false;
  }
  name_ = ":" + *line;
  return true;
}

TempFolder::TempFolder() {
  char pattern[] = "/tmp/drill-realwindow-XXXXXX";
  if (mkdtemp(pattern) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

bool TempFolder::WriteBlankBank(int records) const {
  std::ofstream bank(path_ + "/frage.asc", std::ios::binary);
  bank << std::string(static_cast<size_t>(records) * kRecordSize, ' ');
  return static_cast<bool>(bank);
}

}  // namespace drill::realwindow
