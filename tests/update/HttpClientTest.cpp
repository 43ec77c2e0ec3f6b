// The HTTP client against servers on the loopback address: what reaches the target, which
// events follow each kind of answer, and that no answer can hang or overrun it.

#include "update/HttpDate.h"
#include "update/LocalServers.h"
#include "update/TwlCustomHTTP.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wl;
using namespace wl::test;

namespace {

QByteArray pattern(int n)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7) % 251);
    return b;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs one transfer and writes down its events in order.
struct Fetch
{
    TwlCustomHTTP http;
    QStringList events;
    QByteArray body;
    std::vector<TwlTransferProgress> progress;
    bool ended = false;

    Fetch()
    {
        http.OnTransferDone = [this](const QString&, const QByteArray* b, qint64) {
            events << QStringLiteral("done");
            if (b)
                body = *b;
            ended = true;
        };
        http.OnTransferFailed = [this] { events << QStringLiteral("failed"); };
        http.OnHostMissing = [this] {
            events << QStringLiteral("hostmissing");
            ended = true;
        };
        http.OnHTTPErrorStatus = [this](int status, const QByteArray*) {
            events << QStringLiteral("status %1").arg(status);
            ended = true;
        };
        http.OnIncomplete = [this](const QString&, const QByteArray*, qint64, qint64) {
            events << QStringLiteral("incomplete");
            ended = true;
        };
        http.OnStopped = [this] {
            events << QStringLiteral("stopped");
            ended = true;
        };
        http.OnKilled = [this] {
            events << QStringLiteral("killed");
            ended = true;
        };
        http.OnTransferProgress = [this](const QString&, const QByteArray*,
                                         const TwlTransferProgress& p) { progress.push_back(p); };
    }

    // Runs to the end; a failure that ends without a follow-up event also counts.
    QStringList run(const QString& url, int timeoutMs = 20000)
    {
        http.RequestURL = url;
        EXPECT_TRUE(http.Start());
        waitFor([this] { return !http.Busy() && (ended || !events.isEmpty()); }, timeoutMs);
        EXPECT_FALSE(http.Busy()) << "transfer still running after " << timeoutMs << " ms";
        return events;
    }
};

class HttpClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ensureCoreApplication();
        files = new QTemporaryDir;
        QDir(files->path()).mkpath(QStringLiteral("www"));
        QFile f(files->filePath(QStringLiteral("www/file.bin")));
        f.open(QIODevice::WriteOnly);
        f.write(pattern(300000));
        f.close();
        certs = new TestCertificates;
        QString error;
        if (!certs->make(files->path(), error)) {
            skipReason = error;
            return;
        }
        nginx = new NginxServer;
        if (!nginx->start(files->filePath(QStringLiteral("www")), certs,
                          QStringLiteral("location = /moved { return 302 /file.bin; }"),
                          QStringLiteral("location = /tohttp { return 301 "
                                         "http://127.0.0.1:%HTTP%/file.bin; }"))) {
            skipReason = nginx->error();
            return;
        }
        python = new PythonServer;
        if (!python->start()) {
            skipReason = python->error();
            return;
        }
        proxy = new TinyProxy;
        if (!proxy->start())
            skipReason = proxy->error();
    }
    static void TearDownTestSuite()
    {
        delete proxy;
        delete python;
        delete nginx;
        delete certs;
        delete files;
    }
    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
    }
    QString target() const { return out.filePath(QStringLiteral("target.uTMP")); }

    static inline QTemporaryDir* files = nullptr;
    static inline TestCertificates* certs = nullptr;
    static inline NginxServer* nginx = nullptr;
    static inline PythonServer* python = nullptr;
    static inline TinyProxy* proxy = nullptr;
    static inline QString skipReason;
    QTemporaryDir out;
};

TEST_F(HttpClientTest, FetchesIntoTheTargetFileWithHeadersAndProgress)
{
    Fetch fetch;
    fetch.http.TargetFile = target();
    QDateTime lastModified;
    fetch.http.OnHeaderInfo = [&](const TwlHeaderInfo& info, std::atomic<bool>&) {
        lastModified = info.LastModified;
    };
    // Without a scheme the address is taken as http.
    const QString url = nginx->url(QStringLiteral("/file.bin")).mid(7);
    EXPECT_EQ(fetch.run(url), QStringList{"done"});
    EXPECT_EQ(readFile(target()), pattern(300000));
    EXPECT_EQ(fetch.http.StatusCode, 200);
    EXPECT_EQ(fetch.http.ContentLength, 300000);
    EXPECT_TRUE(fetch.body.isEmpty()) << "a file target gives the handler no stream";
    EXPECT_TRUE(lastModified.isValid());
    ASSERT_FALSE(fetch.progress.empty());
    EXPECT_EQ(fetch.progress.back().Percent, 100);
    EXPECT_EQ(fetch.progress.back().Bytes, 300000);
}

TEST_F(HttpClientTest, RangeAnsweredWith206IsSuccess)
{
    const QByteArray whole = pattern(300000);
    struct Case
    {
        qint64 start, end;
        QByteArray expected;
    };
    for (const Case& c :
         {Case{1000, 0, whole.mid(1000)}, Case{1000, 1999, whole.mid(1000, 1000)}}) {
        Fetch fetch;
        fetch.http.Range = {c.start, c.end};
        EXPECT_EQ(fetch.run(nginx->url(QStringLiteral("/file.bin"))), QStringList{"done"});
        EXPECT_EQ(fetch.http.StatusCode, 206);
        EXPECT_EQ(fetch.body, c.expected) << c.start << "-" << c.end;
    }
}

TEST_F(HttpClientTest, EachKindOfFailureEndsWithItsEventAndLeavesNoTarget)
{
    struct Case
    {
        const char* name;
        QString url;
        QStringList events;
        TwlFailure failure;
    };
    const QString closedPort = QStringLiteral("http://127.0.0.1:%1/x").arg(freePort());
    const Case cases[] = {
        {"cut short",
         python->url("/short?len=5000&send=4000"),
         {"failed", "incomplete"},
         TwlFailure::Incomplete},
        {"not found", nginx->url("/missing.bin"), {"failed", "status 404"}, TwlFailure::HttpStatus},
        {"nobody listening", closedPort, {"failed", "hostmissing"}, TwlFailure::NoStatus},
        {"not http", QStringLiteral("file:///etc/passwd"), {"failed"}, TwlFailure::BadUrl},
        {"ftp", QStringLiteral("ftp://127.0.0.1/x"), {"failed"}, TwlFailure::BadUrl},
        {"stalls in the body",
         python->url("/stallbody?len=5000&for=20"),
         {"failed", "incomplete"},
         TwlFailure::Incomplete},
        {"stalls before answering",
         python->url("/stall?for=20"),
         {"failed", "hostmissing"},
         TwlFailure::NoStatus},
        {"https to http",
         nginx->tlsUrl("/tohttp"),
         {"failed", "status 301"},
         TwlFailure::HttpStatus},
    };
    for (const Case& c : cases) {
        Fetch fetch;
        fetch.http.TargetFile = target();
        fetch.http.CaFile = certs->caFile;
        fetch.http.Timeouts.ReceiveTimeout = 1500;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(fetch.run(c.url), c.events) << c.name;
        EXPECT_EQ(fetch.http.Failure, c.failure) << c.name;
        EXPECT_LT(clock.elapsed(), 8000) << c.name << ": a silent server held the transfer";
        EXPECT_FALSE(QFile::exists(target())) << c.name;
    }
}

TEST_F(HttpClientTest, AnswerWithoutLengthReachesTheTargetAndForetellsNoTime)
{
    Fetch fetch;
    fetch.http.TargetFile = target();
    fetch.http.TransferBufferSize = 1024;
    EXPECT_EQ(fetch.run(python->url("/unlengthed?len=20000")), QStringList{"done"});
    EXPECT_EQ(readFile(target()), pattern(20000));
    EXPECT_EQ(fetch.http.ContentLength, 0);
    ASSERT_FALSE(fetch.progress.empty());
    for (const TwlTransferProgress& p : fetch.progress) {
        EXPECT_EQ(p.SecondsLeft, 0);
        EXPECT_EQ(p.Percent, 0);
    }
}

TEST_F(HttpClientTest, BodyLimitStopsAnOversizedAnswer)
{
    for (const QString& url :
         {python->url("/unlengthed?len=70000"), nginx->url(QStringLiteral("/file.bin"))}) {
        Fetch fetch;
        fetch.http.MaxBodySize = 64 * 1024;
        EXPECT_EQ(fetch.run(url), QStringList{"failed"}) << url.toStdString();
        EXPECT_EQ(fetch.http.Failure, TwlFailure::TooLarge);
        EXPECT_LE(fetch.body.size(), 64 * 1024);
    }
}

TEST_F(HttpClientTest, ErrorPageIsCutShortAndStillReportsItsStatus)
{
    // A file download answered by a 200 MB error page: at most 64 KiB of it is ever held.
    Fetch fetch;
    fetch.http.TargetFile = target();
    fetch.http.MaxBodySize = qint64(1) << 30;
    qsizetype kept = -1;
    fetch.http.OnHTTPErrorStatus = [&](int status, const QByteArray* body) {
        fetch.events << QStringLiteral("status %1").arg(status);
        kept = body ? body->size() : -1;
        fetch.ended = true;
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(fetch.run(python->url("/bigerror?len=200000000")),
              (QStringList{"failed", "status 404"}));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(kept, TwlCustomHTTP::MaxErrorBodySize);
    EXPECT_EQ(fetch.http.Failure, TwlFailure::HttpStatus);
    EXPECT_EQ(fetch.http.FailureText, "The server answered 404 Not Found.");
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(HttpClientTest, HttpsChecksTheCertificate)
{
    Fetch trusted;
    trusted.http.CaFile = certs->caFile;
    EXPECT_EQ(trusted.run(nginx->tlsUrl(QStringLiteral("/file.bin"))), QStringList{"done"});
    EXPECT_EQ(trusted.body, pattern(300000));

    Fetch unknownIssuer; // the test authority is not among the system's
    EXPECT_EQ(unknownIssuer.run(nginx->tlsUrl(QStringLiteral("/file.bin"))),
              (QStringList{"failed", "hostmissing"}));
    EXPECT_EQ(unknownIssuer.http.Failure, TwlFailure::Secure);
    EXPECT_TRUE(unknownIssuer.http.FailureText.startsWith(
        QStringLiteral("The server's certificate was not accepted (")))
        << unknownIssuer.http.FailureText.toStdString();
}

TEST_F(HttpClientTest, RedirectIsFollowedAndReported)
{
    Fetch fetch;
    QString reported;
    fetch.http.OnRedirect = [&](const QString& url) { reported = url; };
    EXPECT_EQ(fetch.run(nginx->url(QStringLiteral("/moved"))), QStringList{"done"});
    EXPECT_EQ(fetch.body.size(), 300000);
    EXPECT_EQ(reported, nginx->url(QStringLiteral("/file.bin")));
}

TEST_F(HttpClientTest, PasswordRequestRetriesWithTheNewCredentials)
{
    Fetch fetch;
    QString realm;
    int asked = 0;
    fetch.http.OnPasswordRequest = [&](const QString& r, bool& tryAgain) {
        realm = r;
        ++asked;
        fetch.http.HTTPUsername = QStringLiteral("ann");
        fetch.http.HTTPPassword = QStringLiteral("s3cret");
        tryAgain = asked == 1;
    };
    EXPECT_EQ(fetch.run(python->url("/auth")), QStringList{"done"});
    EXPECT_EQ(fetch.body, "granted");
    EXPECT_EQ(realm, "Updates");
    EXPECT_EQ(asked, 1);

    Fetch refused; // wrong password and no handler: the 401 is the outcome
    refused.http.HTTPUsername = QStringLiteral("ann");
    refused.http.HTTPPassword = QStringLiteral("wrong");
    EXPECT_EQ(refused.run(python->url("/auth")), (QStringList{"failed", "status 401"}));
}

TEST_F(HttpClientTest, CredentialsInTheAddressAreUsedButNeverShown)
{
    const QString url = QStringLiteral("http://ann:s3cret@127.0.0.1:%1/auth").arg(python->port);
    Fetch fetch;
    EXPECT_EQ(fetch.run(url), QStringList{"done"});
    EXPECT_FALSE(displayUrl(url).contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(displayUrl(url).contains(QStringLiteral("ann")));

    Fetch failing; // the failure's text names no secret either
    failing.run(QStringLiteral("http://ann:s3cret@127.0.0.1:%1/x").arg(freePort()));
    EXPECT_FALSE(failing.http.FailureText.contains(QStringLiteral("s3cret")));
}

TEST_F(HttpClientTest, ProxyCarriesTheRequestUnlessBypassed)
{
    Fetch viaProxy;
    viaProxy.http.Proxy = {TwlHTTPAccessType::atUseProxy, QStringLiteral("127.0.0.1"), proxy->port,
                           QString()};
    EXPECT_EQ(viaProxy.run(python->url("/echo")), QStringList{"done"});
    EXPECT_TRUE(viaProxy.body.contains("tinyproxy")) << viaProxy.body.toStdString();

    Fetch bypassed; // the default bypass list names the loopback address
    bypassed.http.Proxy.AccessType = TwlHTTPAccessType::atUseProxy;
    bypassed.http.Proxy.ProxyServer = QStringLiteral("127.0.0.1");
    bypassed.http.Proxy.ProxyPort = proxy->port;
    EXPECT_EQ(bypassed.run(python->url("/echo")), QStringList{"done"});
    EXPECT_FALSE(bypassed.body.contains("tinyproxy"));
}

TEST_F(HttpClientTest, AbortFromAHandlerEndsTheTransferAndRemovesThePart)
{
    Fetch fetch;
    fetch.http.TargetFile = target();
    fetch.http.TransferBufferSize = 1024;
    fetch.http.OnTransferProgress = [&](const QString&, const QByteArray*,
                                        const TwlTransferProgress&) {
        EXPECT_FALSE(fetch.http.Start()) << "a second start while busy is refused";
        fetch.http.Abort();
    };
    EXPECT_EQ(fetch.run(python->url("/slow?len=20000&pause=0.3")), QStringList{"killed"});
    EXPECT_FALSE(QFile::exists(target()));
    // The component is ready for the next transfer at once.
    fetch.events.clear();
    fetch.ended = false;
    fetch.http.OnTransferProgress = nullptr;
    EXPECT_EQ(fetch.run(nginx->url(QStringLiteral("/file.bin"))), QStringList{"done"});
}

TEST_F(HttpClientTest, HandlerClearingContinueStopsAndKeepsNothing)
{
    Fetch fetch;
    fetch.http.TargetFile = target();
    fetch.http.OnHeaderInfo = [](const TwlHeaderInfo&, std::atomic<bool>& cont) { cont = false; };
    EXPECT_EQ(fetch.run(nginx->url(QStringLiteral("/file.bin"))), QStringList{"stopped"});
    EXPECT_FALSE(QFile::exists(target()));
}

TEST(HttpProgressTest, FiguresForKnownAndUnknownLengths)
{
    struct Case
    {
        qint64 bytes, length, elapsedMs;
        int percent;
        qint64 secondsLeft;
        double rate;
    };
    for (const Case& c : {Case{512, 2048, 0, 25, 0, 0.5}, Case{1024, 4096, 2000, 25, 6, 0.5},
                          Case{4096, 4096, 4000, 100, 0, 1.0}, Case{8192, 0, 2000, 0, 0, 4.0}}) {
        const TwlTransferProgress p = transferProgress(c.bytes, c.length, c.elapsedMs);
        EXPECT_EQ(p.Percent, c.percent);
        EXPECT_EQ(p.SecondsLeft, c.secondsLeft);
        EXPECT_DOUBLE_EQ(p.Rate, c.rate);
    }
}

TEST(HttpDateTest, ReadsTheThreeHeaderFormsAndZones)
{
    const QDateTime expected(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                             "Sun Nov  6 08:49:37 1994", "Sun, 06 Nov 1994 10:49:37 +0200"})
        EXPECT_EQ(httpDateToLocal(QString::fromLatin1(text)).toUTC(), expected) << text;
    EXPECT_FALSE(httpDateToLocal(QString()).isValid());
    EXPECT_FALSE(httpDateToLocal(QStringLiteral("Sun, 06 Foo 1994 08:49:37 GMT")).isValid());
}

} // namespace
