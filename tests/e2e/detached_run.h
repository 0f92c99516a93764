#pragma once

#include <chrono>
#include <string>

#include "e2e/child_process.h"

namespace korvalto::e2e {

struct DetachedResult {
  std::string standard_output;
  ChildExit exit;
};

// Runs a program with no terminal at all, as under CI or cron: a new session without a
// controlling terminal, `standard_input` fed through a pipe and then closed, standard output
// collected. The program is killed when it runs longer than `timeout`.
DetachedResult run_detached(const ChildSetup& setup, const std::string& standard_input = {},
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

}  // namespace korvalto::e2e
