/*
 * Runs the game as a child process and returns its exit status with everything it printed. Both
 * output streams share one pipe, which is drained before waitpid, since a child blocked on a full
 * pipe would never exit.
 */
#include "game_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>

extern char** environ;

GameRun RunGame(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment) {
  std::vector<std::string> args{MERGEFORGE_EXE};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Pointers are taken only once args is complete, as growth could move the strings.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& entry : environment) {
    // "NAME=value" replaces an inherited variable; a bare "NAME" only removes it.
    std::string name = entry.substr(0, entry.find('='));
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
    if (name.size() < entry.size()) env.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipeFds[2];
  GameRun run;
  if (pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this end open, the read loop would never see end of file.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    run.output = std::string("spawn failed: ") + std::strerror(spawned);
    return run;
  }
  std::array<char, 4096> buffer;
  ssize_t n;
  while ((n = read(pipeFds[0], buffer.data(), buffer.size())) > 0) {
    run.output.append(buffer.data(), static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by signal 11 gives 139, as in a shell.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
