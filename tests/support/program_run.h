#pragma once

#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mxv::test {

// What the real program gave: exit code, standard output and standard error,
// both as bytes.
struct ProgramRun {
  int Code = -1;
  std::string Out;
  std::string Err;
};

#ifdef _WIN32
// One argument of a command line as the C run-time splits it again: quotes
// around it, a quote escaped, and backslashes doubled only before a quote.
inline std::wstring QuotedArgument(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

inline std::string ReadAll(HANDLE pipe) {
  std::string bytes;
  char buf[4096];
  DWORD n = 0;
  while (::ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
  return bytes;
}
#else
inline std::string ReadAll(int fd) {
  std::string bytes;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    bytes.append(buf, static_cast<std::size_t>(n));
  return bytes;
}
#endif

// Runs program with args (UTF-8), given 10 seconds. zeroFileSizeLimit (Linux
// only) starts it under a file size limit of 0 bytes; its standard output and
// error come through pipes, which no such limit holds back. outFile (Linux
// only) takes the program's standard output instead of the pipe, as "> file" does.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             bool zeroFileSizeLimit = false, const std::string& outFile = {}) {
  ProgramRun run;
#ifdef _WIN32
  (void)zeroFileSizeLimit;
  (void)outFile;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!::CreatePipe(&outRead, &outWrite, &inherit, 0)) return run;
  if (!::CreatePipe(&errRead, &errWrite, &inherit, 0)) return run;
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, 0, nullptr);
  std::wstring line = QuotedArgument(WideFromUtf8(program));
  for (const std::string& a : args) line += L" " + QuotedArgument(WideFromUtf8(a));
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nul;
  start.hStdOutput = outWrite;
  start.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &start, &process);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  ::CloseHandle(nul);
  if (started) {
    std::thread errReader([&] { run.Err = ReadAll(errRead); });
    run.Out = ReadAll(outRead);
    errReader.join();
    if (::WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
      ::TerminateProcess(process.hProcess, 124);
      ::WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    run.Code = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(outRead);
  ::CloseHandle(errRead);
#else
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  if (::pipe2(err, O_CLOEXEC) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    if (!outFile.empty()) {
      const int file = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (file < 0) ::_exit(126);
      ::dup2(file, 1);
    }
    ::dup2(err[1], 2);
    const int nul = ::open("/dev/null", O_RDONLY);
    ::dup2(nul, 0);
    if (zeroFileSizeLimit) {
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 0;
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::alarm(10);  // kept across exec: a program that hangs ends by SIGALRM
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (child > 0) {
    std::thread errReader([&] { run.Err = ReadAll(err[0]); });
    run.Out = ReadAll(out[0]);
    errReader.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  ::close(out[0]);
  ::close(err[0]);
#endif
  return run;
}

}  // namespace mxv::test
