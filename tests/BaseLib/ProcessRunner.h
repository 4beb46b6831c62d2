#pragma once
// Runs a program as a child process and collects what it wrote and how it ended.

#include <map>
#include <string>
#include <vector>

namespace TestSupport {

struct ProcessResult {
  int exitStatus = -1;  // the 8-bit exit status, or -1 when the child did not exit normally
  std::string standardOutput;
  std::string standardError;
};

// `arguments` excludes the program name (the program path is passed as argv[0]).
// `environment` is added to the current environment, replacing entries of the same name.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {});

}  // namespace TestSupport
