#pragma once
// Fetching over HTTP. Requests are asynchronous: the callback runs later on the
// thread that made the request (the user-interface thread for the windows),
// exactly once, whether the request succeeded, failed or ran out of time.
// Nothing is read from or written to a cache.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orza {

struct HttpReply {
    bool ok = false;       // a reply with a 2xx status arrived in time
    int status = 0;        // HTTP status; 0 when no reply arrived
    std::string body;      // the reply's bytes as sent
    std::string error;     // why it failed, for the user; empty when ok
    bool timedOut = false; // the time limit ended the request
};

class Http {
public:
    using Done = std::function<void(const HttpReply&)>;
    using FormFields = std::vector<std::pair<std::string, std::string>>;

    static constexpr int DefaultTimeoutMs = 30000;

    virtual ~Http() = default;

    virtual void Get(const std::string& url, Done done, int timeoutMs = DefaultTimeoutMs) = 0;

    // An application/x-www-form-urlencoded POST of the fields in order.
    virtual void PostForm(const std::string& url, const FormFields& fields, Done done,
                          int timeoutMs = DefaultTimeoutMs) = 0;
};

// The text between the first `begin` marker and the next `end` marker after it;
// empty when either is missing. An empty `end` takes the rest of the text.
inline std::string TextBetween(std::string_view text, std::string_view begin, std::string_view end)
{
    const auto from = text.find(begin);
    if (from == std::string_view::npos)
        return {};
    const auto start = from + begin.size();
    if (end.empty())
        return std::string(text.substr(start));
    const auto to = text.find(end, start);
    if (to == std::string_view::npos)
        return {};
    return std::string(text.substr(start, to - start));
}

} // namespace orza
