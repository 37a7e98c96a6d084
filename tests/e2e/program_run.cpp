#include "program_run.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

std::vector<std::string> FullCommand(const std::string& storage,
                                     const std::vector<std::string>& args) {
  std::vector<std::string> command = {DOZEZE_BINARY, "--headless", "--storage", storage};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

int Spawn(const std::vector<std::string>& command, const std::string& errorsPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(failed, 0) << "cannot start " << argv[0];
  return failed == 0 ? pid : -1;
}

}  // namespace

std::string FreshFolder(const std::string& name) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "dozeze-e2e" /
                                 (std::string(info->test_suite_name()) + "." + info->name()) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ProgramRun RunProgram(const std::string& storage, const std::vector<std::string>& args) {
  const std::string tracePath = storage + ".trace.jsonl";
  const std::string errorsPath = storage + ".stderr.txt";
  std::vector<std::string> withTrace = args;
  withTrace.insert(withTrace.begin(), {"--trace", tracePath});
  ProgramRun run;
  int pid = Spawn(FullCommand(storage, withTrace), errorsPath);
  run.exitCode = WaitProgram(pid);
  run.errors = ReadBytes(errorsPath);
  run.trace = ReadTrace(tracePath);
  return run;
}

int StartProgram(const std::string& storage, const std::vector<std::string>& args) {
  return Spawn(FullCommand(storage, args), storage + "/../stderr-background.txt");
}

int WaitProgram(int pid) {
  if (pid <= 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
