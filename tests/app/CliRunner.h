#pragma once
// Runs orza-cli as a program for the tests: the binary of this build, its
// output, error output and exit code.

#include "support/TestSupport.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace orza::test {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The program of this build: from ORZA_BIN_DIR, or beside the folder this
// test program was built in (it sits in its "tests" folder).
inline std::filesystem::path CliProgram()
{
    namespace fs = std::filesystem;
    if (const char* bin = std::getenv("ORZA_BIN_DIR"))
        return fs::path(bin) / "orza-cli";
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "orza-cli";
}

// Error output goes through a file in scratch, a folder of the test's own.
inline RunResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& scratch)
{
    std::string command = ShellQuote(CliProgram().string());
    for (const std::string& arg : args)
        command += " " + ShellQuote(arg);
    const std::filesystem::path errFile = scratch / "stderr.txt";
    command += " 2>" + ShellQuote(errFile.string());
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadFileBytes(errFile);
    return result;
}

} // namespace orza::test
