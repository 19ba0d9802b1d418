/*
 * Records, in order, each help context opened and counts CloseAll calls, so that tests can check
 * which help was shown.
 */
#pragma once

#include "platform/Help.h"

#include <string>
#include <vector>

namespace orza {

// For tests: remembers the contexts asked for.
class RecordingHelp final : public Help {
public:
    void Open(int context) override { m_opened.push_back(context); }
    void CloseAll() override { ++m_closeAllCalls; }

    const std::vector<int>& opened() const { return m_opened; }
    int closeAllCalls() const { return m_closeAllCalls; }

private:
    std::vector<int> m_opened;
    int m_closeAllCalls = 0;
};

} // namespace orza
