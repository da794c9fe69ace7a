/*
 * Starts child processes and looks at them through the Win32 API, with the process handle cast to
 * an integer as the id of a ChildProcess. StartChild hands that handle on still open, and
 * PollChild closes it on the look that reports the end, whether through an exit code or a failed
 * query. After that the id is stale and must not be polled again.
 */
#include <windows.h>

#include "host_process.h"

namespace desktop {

namespace {

std::string LastErrorText() {
  char* text = nullptr;
  const DWORD code = GetLastError();
  FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = text != nullptr ? text : "error " + std::to_string(code);
  // FormatMessageA allocated the text itself, so it is released here, after the copy into result.
  LocalFree(text);
  return result;
}

}  // namespace

StartOutcome StartChild(const std::string& programFile, const std::vector<std::string>& arguments,
                        WindowStyle style) {
  std::vector<std::string> withFile = arguments;
  // The looked-up file takes the place of the name as typed; arguments must therefore hold at
  // least one entry.
  withFile.front() = programFile;
  std::string commandLine = JoinCommandLine(withFile);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = style == WindowStyle::Hidden ? SW_HIDE : SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(programFile.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return {std::nullopt, "Cannot start " + programFile + ": " + LastErrorText()};
  }
  CloseHandle(process.hThread);
  return {ChildProcess{reinterpret_cast<std::intptr_t>(process.hProcess)}, {}};
}

ChildStatus PollChild(const ChildProcess& child) {
  HANDLE process = reinterpret_cast<HANDLE>(child.id);
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) {
    CloseHandle(process);
    return {true, -1, "Cannot read the process status: " + LastErrorText()};
  }
  if (code == STILL_ACTIVE) return {};
  CloseHandle(process);
  return {true, static_cast<int>(code), {}};
}

std::string HostExecutablePath() {
  char buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  // A length equal to the buffer size means the path was cut short, so empty text is returned
  // instead of a partial path.
  if (length == 0 || length == MAX_PATH) return {};
  return std::string(buffer, length);
}

char PathListSeparator() { return ';'; }

}  // namespace desktop
