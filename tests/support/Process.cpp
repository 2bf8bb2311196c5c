#include "support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "support/Files.h"

namespace drill::test {
namespace {

void Redirect(const std::filesystem::path& file, int fd, int flags) {
  const int opened = ::open(file.c_str(), flags | O_CLOEXEC, 0644);
  if (opened < 0 || ::dup2(opened, fd) < 0) _exit(126);
}

// Waits for the child until the limit, then kills it.
Finished Await(pid_t child, std::chrono::seconds limit) {
  Finished finished;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      finished.timedOut = true;
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  finished.peakKilobytes = usage.ru_maxrss;
  return finished;
}

Finished Run(const std::function<void()>& child, const std::string& input,
             std::chrono::seconds limit) {
  const TempDir streams;
  WriteFileBytes(streams.File("in"), input);
  const pid_t pid = ::fork();
  if (pid == 0) {
    Redirect(streams.File("in"), STDIN_FILENO, O_RDONLY);
    Redirect(streams.File("out"), STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    Redirect(streams.File("err"), STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    child();
    _exit(127);
  }
  if (pid < 0) return {};
  Finished finished = Await(pid, limit);
  finished.out = ReadFileBytes(streams.File("out")).value_or("");
  finished.err = ReadFileBytes(streams.File("err")).value_or("");
  return finished;
}

}  // namespace

Finished RunTool(const std::vector<std::string>& args, const std::string& input,
                 std::chrono::seconds limit) {
  return Run(
      [&] {
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::setenv("LC_ALL", "C", 1);
        ::execv(argv[0], argv.data());
      },
      input, limit);
}

Finished RunInChild(const std::function<int()>& body, std::chrono::seconds limit) {
  return Run([&] { _exit(body()); }, "", limit);
}

}  // namespace drill::test
