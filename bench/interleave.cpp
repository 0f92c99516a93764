// Times programs run by run, interleaved: each round starts every program once per turn, in
// an order that rotates from turn to turn, so that a machine's changing load falls on all of
// them alike (running each program in a block of its own lets the load pick a winner). Each
// program runs in DIRECTORY with standard input, output and error on /dev/null.
//
//   interleave RUNS ROUNDS DIRECTORY PROGRAM...
//
// The wall and CPU times come from runs started with posix_spawn (the cheapest start, and the
// same for every program). The peak memory comes from runs of their own started with fork:
// the kernel counts the memory a process had before its exec into its peak, and a child of
// posix_spawn shares the runner's own memory until then, while a forked child holds only the
// few pages of the runner it has written.
//
// Prints, for each program and round, the median wall time, CPU time and peak memory of its
// runs, then one summary line a program: the median over the rounds of each, and its ratios
// to the first program (the median over the rounds of the ratio of the two medians).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs of each program per round that measure its peak memory.
constexpr int memory_runs = 25;

struct Run {
  double wall_us = 0;
  double cpu_us = 0;
  double peak_kib = 0;
};

struct Summary {
  double wall_us = 0;
  double cpu_us = 0;
  double peak_kib = 0;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double microseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e6 + static_cast<double>(time.tv_usec);
}

enum class Start { spawn, fork };

// A forked child: standard descriptors on /dev/null, then the program.
[[noreturn]] void become(const std::string& program) {
  const int input = open("/dev/null", O_RDONLY);
  const int output = open("/dev/null", O_WRONLY);
  dup2(input, 0);
  dup2(output, 1);
  dup2(output, 2);
  if (input > 2) close(input);
  if (output > 2) close(output);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  execve(program.c_str(), argv, environ);
  _exit(127);
}

Run run_once(const std::string& program, int& failures, Start how = Start::spawn) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = -1;
  if (how == Start::fork) {
    child = fork();
    if (child == 0) become(program);
  } else if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ) != 0) {
    std::perror(program.c_str());
    std::exit(2);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
  }
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  Run run;
  run.wall_us = std::chrono::duration<double, std::micro>(end - start).count();
  run.cpu_us = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
  run.peak_kib = static_cast<double>(usage.ru_maxrss);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s RUNS ROUNDS DIRECTORY PROGRAM...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int rounds = std::atoi(argv[2]);
  if (chdir(argv[3]) != 0) {
    std::perror(argv[3]);
    return 2;
  }
  std::vector<std::string> programs(argv + 4, argv + argc);
  const std::size_t count = programs.size();
  std::vector<std::vector<Summary>> per_round(count);
  std::vector<int> failures(count, 0);

  // The page cache and the dynamic loader's cache warmed before anything counts.
  for (int i = 0; i < 20; ++i) {
    for (std::size_t p = 0; p < count; ++p) run_once(programs[p], failures[p]);
  }
  std::fill(failures.begin(), failures.end(), 0);

  for (int round = 1; round <= rounds; ++round) {
    std::vector<std::vector<Run>> results(count);
    for (int turn = 0; turn < runs; ++turn) {
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t p = (static_cast<std::size_t>(turn) + k) % count;
        results[p].push_back(run_once(programs[p], failures[p]));
      }
    }
    for (std::size_t p = 0; p < count; ++p) {
      std::vector<double> wall, cpu, peak;
      for (const Run& run : results[p]) {
        wall.push_back(run.wall_us);
        cpu.push_back(run.cpu_us);
      }
      for (int i = 0; i < memory_runs; ++i) {
        peak.push_back(run_once(programs[p], failures[p], Start::fork).peak_kib);
      }
      const Summary summary{median(wall), median(cpu), median(peak)};
      per_round[p].push_back(summary);
      std::printf("round %d %s wall_us %.1f cpu_us %.1f peak_kib %.0f\n", round,
                  programs[p].c_str(), summary.wall_us, summary.cpu_us, summary.peak_kib);
    }
  }
  for (std::size_t p = 0; p < count; ++p) {
    std::vector<double> wall, cpu, peak, ratio, peak_ratio;
    for (int r = 0; r < rounds; ++r) {
      wall.push_back(per_round[p][r].wall_us);
      cpu.push_back(per_round[p][r].cpu_us);
      peak.push_back(per_round[p][r].peak_kib);
      ratio.push_back(per_round[p][r].wall_us / per_round[0][r].wall_us);
      peak_ratio.push_back(per_round[p][r].peak_kib / per_round[0][r].peak_kib);
    }
    std::printf(
        "summary %s wall_us %.1f cpu_us %.1f peak_kib %.0f wall_ratio %.3f "
        "peak_ratio %.3f failures %d\n",
        programs[p].c_str(), median(wall), median(cpu), median(peak), median(ratio),
        median(peak_ratio), failures[p]);
  }
  return 0;
}
