/*
 * Declares a ProcessRunner whose Run takes a program, its arguments, a working folder and a
 * timeout in milliseconds.
 */
#pragma once
// ProcessRunner on QProcess.

#include "platform/ProcessRunner.h"

namespace orza {

class QtProcessRunner final : public ProcessRunner {
public:
    ProcessRun Run(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingFolder, int timeoutMs = DefaultTimeoutMs) override;
};

} // namespace orza
