#pragma once
// Running an outside program as a hidden child process and capturing what it
// writes. The program gets an argument list (never a shell command line), an
// empty standard input, the given working folder and a time limit after which
// it is killed.

#include <string>
#include <vector>

namespace orza {

struct ProcessRun {
    bool started = false;  // false: the program could not be started at all
    bool timedOut = false; // killed at the time limit; the output so far is kept
    bool crashed = false;  // ended by a signal
    int exitCode = 0;
    std::string out; // standard output, bytes as written
    std::string err; // error output, bytes as written
};

class ProcessRunner {
public:
    static constexpr int DefaultTimeoutMs = 60000;

    virtual ~ProcessRunner() = default;

    // Blocks until the program ends or the time limit passes.
    virtual ProcessRun Run(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workingFolder, int timeoutMs = DefaultTimeoutMs) = 0;
};

} // namespace orza
