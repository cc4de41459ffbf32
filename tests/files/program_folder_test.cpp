#include "files/program_folder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <string>

#include "core/utf8_path.h"
#include "support/scratch_folder.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace kelvora {
namespace {
namespace fs = std::filesystem;

#ifdef _WIN32
const fs::path kProgramName = "files_tests.exe";
#else
const fs::path kProgramName = "files_tests";
#endif

// Runs the program at `program` with one argument and gives its exit code (-1
// when it could not be started).
int run(const fs::path& program, const std::string& argument) {
#ifdef _WIN32
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + fs::path(argument).wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
#else
  std::string path = program.string();
  std::string arg = argument;
  char* argv[] = {path.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
#endif
}

TEST(ProgramFolder, HoldsTheRunningProgram) {
  const fs::path folder = programFolder();
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_TRUE(fs::is_regular_file(folder / kProgramName)) << folder;
}

// A copy of this program in a folder with a Japanese name finds itself there:
// the folder comes as a wide name on Windows, never through the ANSI code page.
TEST(ProgramFolder, IsFoundUnderAJapaneseFolderName) {
  const fs::path folder = fs::absolute(test::freshTestFolder("files") / pathFromUtf8("試験フォルダー①"));
  fs::create_directory(folder);
  fs::copy_file(programFolder() / kProgramName, folder / kProgramName);
  EXPECT_EQ(run(folder / kProgramName, "--gtest_filter=ProgramFolder.HoldsTheRunningProgram"), 0);
}

}  // namespace
}  // namespace kelvora
