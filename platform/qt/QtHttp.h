#pragma once
// Http on QNetworkAccessManager. Replies are delivered through the event loop
// of the thread that owns this object.

#include "platform/Http.h"

#include <memory>

class QNetworkAccessManager;

namespace orza {

class QtHttp final : public Http {
public:
    QtHttp();
    ~QtHttp() override;
    QtHttp(const QtHttp&) = delete;
    QtHttp& operator=(const QtHttp&) = delete;

    void Get(const std::string& url, Done done, int timeoutMs = DefaultTimeoutMs) override;
    void PostForm(const std::string& url, const FormFields& fields, Done done,
                  int timeoutMs = DefaultTimeoutMs) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace orza
