/*
 * Runs the curl client against servers on the local machine and checks the answer or error that
 * each request ends in. Most tests go through get() and fetch(), which start a request and block
 * until the worker's callback delivers the response. LoopbackServer gives prepared answers and
 * counts what reaches it, while FaultServer misbehaves in one chosen way. The last tests cover the
 * other two paths: answers that wait in the queue for the game thread, and requests cut off by a
 * shutdown.
 */
#include "engine/net/CurlHttpClient.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>

#include "engine/net/MainThreadQueue.h"
#include "support/LoopbackServer.h"

namespace {

using namespace std::chrono_literals;
using eng::HttpError;
using testing_support::FaultServer;
using testing_support::LoopbackServer;

// Short limits, so the faults end in well under a second.
constexpr eng::HttpLimits kQuick{
    .connectSeconds = 1, .totalSeconds = 0.6, .maxBodyBytes = 64 * 1024, .maxRedirects = 2};

// Each test gets its own client, so switching it off or shutting it down in one test does not
// reach the next.
class HttpClientTest : public ::testing::Test {
protected:
    // The answer to one request, waited for on a worker's callback.
    eng::HttpResponse fetch(eng::HttpRequest request) {
        // The callback holds a reference to this local promise, so fetch() must not return before
        // the callback has run. The get() at the end waits without a limit, also after the 10 s
        // check has failed.
        std::promise<eng::HttpResponse> answer;
        auto future = answer.get_future();
        http.start(std::move(request), [&answer](eng::HttpResponse r) { answer.set_value(std::move(r)); });
        EXPECT_EQ(future.wait_for(10s), std::future_status::ready) << "no answer within 10 s";
        return future.get();
    }
    // The quick limits end a faulty transfer after 0.6 s; a test that needs more time passes its
    // own.
    eng::HttpResponse get(const std::string& url, eng::HttpLimits limits = kQuick) {
        return fetch({.url = url, .limits = limits});
    }

    // The client is built with a reference to the queue, so the queue is declared first: it is
    // then created before the client and destroyed after it.
    eng::MainThreadQueue mainThread;
    // The shutdown test counts on these numbers: with two threads, four requests make two running
    // and two waiting, well within the queue of eight.
    eng::CurlHttpClient http{mainThread, {.threads = 2, .maxQueued = 8, .userAgent = "tests"}};
};

TEST_F(HttpClientTest, AnswersWithTheStatusAndTheBodyOfAGetAndAPost) {
    LoopbackServer server;
    server.set("/a.png", {.body = "picture bytes"});
    eng::HttpResponse ok = get(server.url("/a.png"));
    // ok() says that an answer arrived, whatever its status; callers have to look at the status as
    // well, as the 404 below shows.
    EXPECT_TRUE(ok.ok()) << ok.errorText;
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "picture bytes");

    eng::HttpResponse missing = get(server.url("/gone.png"));
    EXPECT_TRUE(missing.ok()) << "a 404 is an answer, not a network error";
    EXPECT_EQ(missing.status, 404);

    server.set("/collect", {.status = 204});
    eng::HttpResponse posted = fetch({.method = eng::HttpMethod::Post,
                                      .url = server.url("/collect"),
                                      .body = R"({"events":[]})",
                                      .contentType = "application/json",
                                      .limits = kQuick});
    EXPECT_EQ(posted.status, 204);
    ASSERT_EQ(server.posted("/collect").size(), 1u);
    EXPECT_EQ(server.posted("/collect")[0], R"({"events":[]})");
}

TEST_F(HttpClientTest, EveryNetworkFaultEndsInItsOwnErrorWithoutABody) {
    struct Case {
        const char* what;
        std::optional<FaultServer::Fault> fault;  // none: nothing listens
        HttpError expected;
    };
    const Case cases[] = {
        {"connection refused", std::nullopt, HttpError::Connect},
        {"reset mid-body", FaultServer::Fault::ResetMidBody, HttpError::Transfer},
        {"server never answers", FaultServer::Fault::NeverAnswer, HttpError::Timeout},
        {"slow drip", FaultServer::Fault::SlowDrip, HttpError::Timeout},
        {"truncated body", FaultServer::Fault::Truncated, HttpError::Transfer},
        {"body without end", FaultServer::Fault::Endless, HttpError::TooLarge},
    };
    for (const Case& c : cases) {
        std::optional<FaultServer> server;
        // Without a fault no server is created, and the request goes to an address that refuses
        // the connection.
        if (c.fault) server.emplace(*c.fault);
        const auto began = std::chrono::steady_clock::now();
        eng::HttpResponse r = get(server ? server->url() : FaultServer::refusedUrl());
        EXPECT_EQ(r.error, c.expected) << c.what << ": " << r.errorText;
        EXPECT_FALSE(r.errorText.empty()) << c.what;
        // A transfer that broke off half way must not hand over the bytes it had already received,
        // or a caller could take them for the whole file.
        EXPECT_TRUE(r.body.empty()) << c.what;
        // The bound is far above the 0.6 s limit to allow for a busy machine. The slow drip needs
        // the total limit: its bytes keep coming, so the transfer never falls silent.
        EXPECT_LT(std::chrono::steady_clock::now() - began, 5s) << c.what << " outlasted its timeout";
    }
}

TEST_F(HttpClientTest, ABodyOverTheCapFailsWhetherOrNotItsLengthIsAnnounced) {
    LoopbackServer server;
    // The cap itself is still allowed: 65536 bytes fit, and 65537 are too many.
    server.set("/big.png", {.body = std::string(kQuick.maxBodyBytes + 1, 'b')});
    server.set("/fits.png", {.body = std::string(kQuick.maxBodyBytes, 'b')});
    EXPECT_EQ(get(server.url("/big.png")).error, HttpError::TooLarge);
    EXPECT_EQ(get(server.url("/fits.png")).body.size(), kQuick.maxBodyBytes);
    FaultServer endless(FaultServer::Fault::Endless);  // no length: the cap stops it as it comes
    EXPECT_EQ(get(endless.url()).error, HttpError::TooLarge);
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinTheLimitAndOnlyToTheWeb) {
    LoopbackServer server;
    server.set("/final.png", {.body = "here"});
    server.set("/r1", {.status = 302, .location = server.url("/final.png")});
    // A request for /r2 goes to /r1 and then to /final.png, which uses up the two redirects of
    // kQuick; /r3 needs one more.
    server.set("/r2", {.status = 302, .location = server.url("/r1")});
    server.set("/r3", {.status = 302, .location = server.url("/r2")});
    server.set("/loop", {.status = 302, .location = server.url("/loop")});
    server.set("/to-file", {.status = 302, .location = "file:///etc/passwd"});

    eng::HttpResponse two = get(server.url("/r2"));
    EXPECT_EQ(two.status, 200);
    EXPECT_EQ(two.body, "here");
    EXPECT_EQ(get(server.url("/r3")).error, HttpError::Transfer) << "three redirects, two allowed";
    EXPECT_EQ(get(server.url("/loop")).error, HttpError::Transfer);
    // The target of a redirect has to pass the scheme rule too, and it fails as a bad address, not
    // as a broken transfer.
    eng::HttpResponse file = get(server.url("/to-file"));
    EXPECT_EQ(file.error, HttpError::BadUrl) << file.errorText;
    EXPECT_TRUE(file.body.empty());
}

TEST_F(HttpClientTest, AddressesOtherThanHttpAndHttpsAreRefusedBeforeAnyConnection) {
    // Besides foreign schemes, the list has addresses without a host, with a space or a control
    // character, and one without a scheme. The refusal arrives through the same callback as other
    // answers, or get() would not return.
    for (const char* url :
         {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "javascript:alert(1)", "http://",
          "http:///x", "https://:80/x", "http://host/a b", "http://host/\x01", "127.0.0.1/x.png"}) {
        eng::HttpResponse r = get(url);
        EXPECT_EQ(r.error, HttpError::BadUrl) << url;
    }
    // checkHttpUrl() returns the reason for a refusal, so an empty text means the address is fine.
    // The scheme may be in capitals.
    EXPECT_TRUE(eng::checkHttpUrl("https://cdn.example.com/a.png?x=1").empty());
    EXPECT_TRUE(eng::checkHttpUrl("HTTP://127.0.0.1:8080/").empty());
}

TEST_F(HttpClientTest, SwitchedOffNothingLeavesTheMachine) {
    LoopbackServer server;
    server.set("/a.png", {.body = "x"});
    http.setAllowed(false);
    EXPECT_EQ(get(server.url("/a.png")).error, HttpError::Offline);
    // The error alone would not show that the request stayed here; the server's count does.
    EXPECT_EQ(server.totalHits(), 0);
    http.setAllowed(true);
    EXPECT_EQ(get(server.url("/a.png")).status, 200);
}

// A key and a certificate nobody vouches for, for 127.0.0.1.
void writeSelfSignedCertificate(const std::filesystem::path& cert, const std::filesystem::path& key) {
    EVP_PKEY* pkey = EVP_RSA_gen(2048);
    X509* x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from now for 3600 seconds, so the dates give no reason to refuse it.
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // The issuer is the subject itself and the signature below is made with the certificate's own
    // key, which makes it self-signed. Signing comes last because the signature covers the fields
    // set before it.
    X509_set_issuer_name(x, name);
    X509_sign(x, pkey, EVP_sha256());
    FILE* f = std::fopen(cert.c_str(), "wb");
    PEM_write_X509(f, x);
    std::fclose(f);
    f = std::fopen(key.c_str(), "wb");
    PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    // The certificate keeps its own reference to the key, so both are freed here.
    X509_free(x);
    EVP_PKEY_free(pkey);
}

TEST_F(HttpClientTest, AnHttpsServerWhoseCertificateDoesNotVerifyIsRefused) {
    const auto dir = std::filesystem::temp_directory_path() / ("http-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    writeSelfSignedCertificate(dir / "cert.pem", dir / "key.pem");
    {
        // The inner block ends the server's life before the folder with its certificate and key is
        // removed.
        LoopbackServer server(
            std::make_unique<httplib::SSLServer>((dir / "cert.pem").c_str(), (dir / "key.pem").c_str()));
        server.set("/a.png", {.body = "secret"});
        // These limits are longer than kQuick, so a slow handshake is not mistaken for a timeout.
        eng::HttpResponse r = get(server.url("/a.png"), {.connectSeconds = 3, .totalSeconds = 5});
        EXPECT_EQ(r.error, HttpError::Tls) << r.errorText;
        EXPECT_TRUE(r.body.empty());
        EXPECT_EQ(server.hits("/a.png"), 0) << "no request is sent to an unverified peer";
    }
    std::filesystem::remove_all(dir);
}

TEST_F(HttpClientTest, GameThreadCallsCompleteOnlyWhenTheQueueIsDrained) {
    LoopbackServer server;
    server.set("/a.png", {.body = "abc"});
    // send() differs from start(): the finished answer is posted to mainThread, and the call
    // object shows it only after drain() has run there.
    std::shared_ptr<eng::HttpCall> call = http.send({.url = server.url("/a.png"), .limits = kQuick});
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits for the worker to post its answer without running it; the deadline keeps a lost answer
    // from hanging the test.
    while (mainThread.pending() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(call->done()) << "the answer waits for the game thread";
    mainThread.drain();
    ASSERT_TRUE(call->done());
    EXPECT_EQ(call->response().body, "abc");
}

TEST_F(HttpClientTest, ShuttingDownEndsAHangingTransferAndAnswersEveryRequest) {
    FaultServer silent(FaultServer::Fault::NeverAnswer);
    // The callbacks count through references to these locals, and atomically because they may run
    // on several threads. The client outlives the locals, so shutdown() has to have answered each
    // request before the test returns.
    std::atomic<int> answered{0};
    std::atomic<int> cancelled{0};
    for (int i = 0; i < 4; ++i)  // two run, two wait in the queue
        http.start({.url = silent.url(), .limits = {.totalSeconds = 60}}, [&](eng::HttpResponse r) {
            ++answered;
            if (r.error == HttpError::Cancelled) ++cancelled;
        });
    // Gives the workers time to get into their transfers, so that shutdown() meets running
    // requests as well as waiting ones.
    std::this_thread::sleep_for(100ms);
    const auto began = std::chrono::steady_clock::now();
    http.shutdown();
    // The transfers could run for 60 s, so finishing within 3 s means they were broken off, not
    // waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
    EXPECT_EQ(answered, 4);
    EXPECT_EQ(cancelled, 4);
    // A request made after the shutdown must still get its callback, or fetch() would wait
    // forever.
    eng::HttpResponse late = get("http://127.0.0.1:1/x");
    EXPECT_EQ(late.error, HttpError::Cancelled);
}

}  // namespace
