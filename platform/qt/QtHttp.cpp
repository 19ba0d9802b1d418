/*
 * Sends GET and form POST requests through one QNetworkAccessManager and reports each outcome as
 * an HttpReply. MakeRequest applies the shared cache and redirect settings, and Watch attaches a
 * timeout and a finished handler that calls done once with the reply's status, body and error.
 */
#include "platform/qt/QtHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace orza {

namespace {

QNetworkRequest MakeRequest(const std::string& url)
{
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    // Always goes to the network and stores nothing in the cache, so each call sees the server's
    // current answer.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed unless they would downgrade from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// Delivers the reply once, when it finishes or when the time limit aborts it.
void Watch(QNetworkReply* reply, Http::Done done, int timeoutMs)
{
    // Parented to the reply, the timer is destroyed along with it.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // The flag is shared by both lambdas, so the finished handler can tell an abort caused by the
    // time limit from any other failure.
    auto timedOut = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        // abort() makes the reply emit finished, so a timeout still reaches done.
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, timedOut, done = std::move(done)] {
        HttpReply result;
        // Status is 0 when no HTTP answer arrived.
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll().toStdString();
        result.timedOut = *timedOut;
        // The timeout is checked first because an aborted reply also carries an error code.
        if (*timedOut) {
            result.error = "timed out";
        } else if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString().toStdString();
        } else if (result.status < 200 || result.status > 299) {
            result.error = "HTTP status " + std::to_string(result.status);
        } else {
            result.ok = true;
        }
        reply->deleteLater();
        done(result);
    });
    // A limit of zero or less uses the default.
    timer->start(timeoutMs > 0 ? timeoutMs : Http::DefaultTimeoutMs);
}

} // namespace

QtHttp::QtHttp() : m_manager(std::make_unique<QNetworkAccessManager>()) {}

QtHttp::~QtHttp() = default;

void QtHttp::Get(const std::string& url, Done done, int timeoutMs)
{
    Watch(m_manager->get(MakeRequest(url)), std::move(done), timeoutMs);
}

void QtHttp::PostForm(const std::string& url, const FormFields& fields, Done done, int timeoutMs)
{
    QUrlQuery query;
    for (const auto& [name, value] : fields)
        query.addQueryItem(QString::fromStdString(name), QString::fromStdString(value));
    QNetworkRequest request = MakeRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Builds a url-encoded body; fields {a:"1", b:"2"} give "a=1&b=2".
    const QByteArray body = query.query(QUrl::FullyEncoded).toUtf8();
    Watch(m_manager->post(request, body), std::move(done), timeoutMs);
}

} // namespace orza
