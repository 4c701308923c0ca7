/*
 * Runs URL loads through libcurl's multi interface on one detached thread. start and cancel only
 * queue a Transfer or an id under the mutex and wake that thread. The thread's loop takes both
 * queues, configures and adds new easy handles, and drives curl. It also turns finished handles
 * into outcomes and ends transfers that have been idle longer than their request's time-out. A
 * Transfer is owned by the running map from begin until finish, which removes it, destroys it and
 * only then calls its completion on the engine thread.
 */
#include "Foundation/URLTransferEngine.h"

#include "Foundation/Clock.h"
#include "Foundation/NSURLError.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Holds one load's request, its completion and what has arrived so far. lastActivity is the Clock
// time of the last body bytes, header line or progress change, and the idle time-out counts from
// it.
struct Transfer {
    Transfer(NSURLRequest request, URLTransferEngine::Finished finished) : request(std::move(request)), finished(std::move(finished)) { }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    std::uint64_t id {0};
    NSURLRequest request;
    URLTransferEngine::Finished finished;
    double lastActivity {0};
    CURL* easy {nullptr};
    curl_slist* headerList {nullptr};
    Value::Data body;
    NSURLRequest::Headers responseHeaders;
    curl_off_t movedDown {0};
    curl_off_t movedUp {0};

    // finish removes the easy handle from the multi handle before the Transfer is destroyed, so
    // cleanup here only frees it.
    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    // A request time-out of zero or less falls back to the default.
    double timeout() const { return request.timeoutInterval() > 0 ? request.timeoutInterval() : NSURLRequest::defaultTimeoutInterval; }
    void touched() { lastActivity = Clock::seconds(); }
};

std::string trimmed(std::string_view text)
{
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// Returning fewer bytes than size*count would make curl abort the transfer.
size_t receiveBody(char* bytes, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    transfer.body.insert(transfer.body.end(), bytes, bytes + size * count);
    transfer.touched();
    return size * count;
}

size_t receiveHeader(char* bytes, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    std::string_view line(bytes, size * count);
    transfer.touched();
    // Every response of a redirect chain starts with its status line; only the last one counts.
    if (line.starts_with("HTTP/")) {
        transfer.responseHeaders.clear();
        return line.size();
    }
    // Lines without ':', such as the blank line that ends the headers, are skipped.
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return line.size();
    auto name = trimmed(line.substr(0, colon));
    auto value = trimmed(line.substr(colon + 1));
    // A repeated header name joins its values with ", ", so "Vary: a" then "Vary: b" gives "a, b".
    auto [field, added] = transfer.responseHeaders.emplace(name, value);
    if (!added)
        field->second += ", " + value;
    return line.size();
}

// curl calls this also while nothing moves, so only a change in the downloaded or uploaded count
// refreshes lastActivity. Returning 0 lets the transfer go on.
int progressed(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto& transfer = *static_cast<Transfer*>(context);
    if (downloaded != transfer.movedDown || uploaded != transfer.movedUp) {
        transfer.movedDown = downloaded;
        transfer.movedUp = uploaded;
        transfer.touched();
    }
    return 0;
}

// Maps OpenSSL's verification result for the server certificate to URL error codes. Any result
// other than the two date errors is reported as untrusted.
long certificateErrorCode(CURL* easy)
{
    long verifyResult = X509_V_OK;
    curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    switch (verifyResult) {
    case X509_V_ERR_CERT_HAS_EXPIRED: return NSURLErrorServerCertificateHasBadDate;
    case X509_V_ERR_CERT_NOT_YET_VALID: return NSURLErrorServerCertificateNotYetValid;
    default: return NSURLErrorServerCertificateUntrusted;
    }
}

// Maps curl result codes to URL error codes; any code not listed becomes the unknown error.
long errorCode(CURLcode result, CURL* easy)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return NSURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT: return NSURLErrorCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT: return NSURLErrorTimedOut;
    case CURLE_PEER_FAILED_VERIFICATION: return certificateErrorCode(easy);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_USE_SSL_FAILED: return NSURLErrorSecureConnectionFailed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return NSURLErrorNetworkConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS: return NSURLErrorHTTPTooManyRedirects;
    case CURLE_URL_MALFORMAT: return NSURLErrorBadURL;
    case CURLE_UNSUPPORTED_PROTOCOL: return NSURLErrorUnsupportedURL;
    case CURLE_WEIRD_SERVER_REPLY: return NSURLErrorBadServerResponse;
    case CURLE_BAD_CONTENT_ENCODING: return NSURLErrorCannotDecodeRawData;
    case CURLE_FILE_COULDNT_READ_FILE: return NSURLErrorFileDoesNotExist;
    default: return NSURLErrorUnknown;
    }
}

bool isHTTP(const NSURL& url)
{
    auto scheme = url.scheme();
    // Lower-cases the scheme so that "HTTPS" counts too.
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "http" || scheme == "https";
}

// HTTP URLs need a host; any other URL loads only if it is a file URL.
bool isLoadable(const NSURL& url)
{
    if (isHTTP(url))
        return !url.host().empty();
    return url.isFileURL();
}

}

// Shared between callers and the engine thread. starting and cancelling are guarded by mutex, and
// nextID is atomic, so start and cancel never touch running.
struct URLTransferEngine::State {
    CURLM* multi {nullptr};
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> starting;
    std::vector<std::uint64_t> cancelling;
    std::atomic<std::uint64_t> nextID {1};

    // The engine thread's own.
    std::map<std::uint64_t, std::unique_ptr<Transfer>> running;

    void run();
    void begin(std::unique_ptr<Transfer> transfer);
    void finish(std::uint64_t id, URLTransferOutcome outcome);
    void finishWithError(std::uint64_t id, long code);
    void collectDone();
    void expireIdle();
    int waitMilliseconds();
};

URLTransferEngine& URLTransferEngine::shared()
{
    // Never torn down: its thread may be waiting on the network while the process exits.
    static auto* engine = new URLTransferEngine;
    return *engine;
}

URLTransferEngine::URLTransferEngine()
    : m_state(new State)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_state->multi = curl_multi_init();
    // As the platform does: a few connections per server, the other transfers queue for them.
    curl_multi_setopt(m_state->multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    // The clock observer and the thread both capture this raw State pointer and use it for as long
    // as they run.
    auto* state = m_state;
    // Time-outs follow the one clock: a manual clock's jump must be looked at at once.
    Clock::addChangeObserver([state] { curl_multi_wakeup(state->multi); });
    std::thread([state] {
        pthread_setname_np(pthread_self(), "URLTransfers");
        state->run();
    }).detach();
}

std::uint64_t URLTransferEngine::start(const NSURLRequest& request, Finished finished)
{
    auto transfer = std::make_unique<Transfer>(request, std::move(finished));
    // Ids come from an atomic counter starting at 1, so callers on several threads get distinct
    // ids without taking the lock.
    transfer->id = m_state->nextID++;
    // Stamped here, so that a clock advanced right after this call counts against the transfer.
    transfer->touched();
    auto id = transfer->id;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->starting.push_back(std::move(transfer));
    }
    // Wakes curl_multi_poll on the engine thread so that the new transfer is begun without waiting
    // for the poll to time out.
    curl_multi_wakeup(m_state->multi);
    return id;
}

void URLTransferEngine::cancel(std::uint64_t transfer)
{
    {
        std::lock_guard lock(m_state->mutex);
        // Only the id is queued. An id that has already finished or was never started is ignored
        // when the engine reaches it.
        m_state->cancelling.push_back(transfer);
    }
    curl_multi_wakeup(m_state->multi);
}

void URLTransferEngine::State::run()
{
    while (true) {
        std::vector<std::unique_ptr<Transfer>> newTransfers;
        std::vector<std::uint64_t> cancelled;
        {
            std::lock_guard lock(mutex);
            // Swapping both queues out keeps the lock short and leaves them empty for the next
            // round.
            newTransfers.swap(starting);
            cancelled.swap(cancelling);
        }
        // New transfers are begun before cancellations are applied. So a transfer cancelled in the
        // same round it was started still ends with the cancelled error rather than being missed.
        for (auto& transfer : newTransfers)
            begin(std::move(transfer));
        for (auto id : cancelled)
            finishWithError(id, NSURLErrorCancelled);
        int active = 0;
        // Drives every transfer without blocking; the body, header and progress callbacks run
        // inside this call on this thread.
        curl_multi_perform(multi, &active);
        collectDone();
        expireIdle();
        // Sleeps until there is socket activity, a wakeup from start, cancel or a clock change, or
        // the computed wait ends.
        curl_multi_poll(multi, nullptr, 0, waitMilliseconds(), nullptr);
    }
}

void URLTransferEngine::State::begin(std::unique_ptr<Transfer> transfer)
{
    auto id = transfer->id;
    const auto& request = transfer->request;
    // The transfer enters running first, so finishWithError can find it and call its completion
    // even when it never reaches curl.
    running.emplace(id, std::move(transfer));
    // A std::map value keeps its address while its entry exists, so the &t handed to curl below
    // stays valid until finish erases it.
    auto& t = *running[id];
    if (!isLoadable(request.URL()))
        return finishWithError(id, isHTTP(request.URL()) ? NSURLErrorBadURL : NSURLErrorUnsupportedURL);
    if (request.cachePolicy() == NSURLRequestCachePolicy::ReturnCacheDataDontLoad)
        return finishWithError(id, NSURLErrorResourceUnavailable);

    t.easy = curl_easy_init();
    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.URL().absoluteString().c_str());
    // Lets collectDone get the Transfer back from a finished easy handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    // Keeps curl from using signals, which it would otherwise use for name-lookup time-outs on
    // this thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only http, https and file may be loaded, and redirects may lead only to http or https.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    // An empty string lets curl offer every content encoding it supports and decode the body
    // itself.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, receiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progressed);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

    const auto& method = request.HTTPMethod();
    // Setting post fields below would make curl send POST. So any method other than a bodiless GET
    // is named explicitly, and a GET with a body is still sent as GET.
    if (method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (method != "GET" || request.HTTPBody())
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (const auto& body = request.HTTPBody()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        // The size is set first so curl copies exactly that many bytes, zero bytes included,
        // instead of stopping at a zero byte.
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body->empty() ? "" : reinterpret_cast<const char*>(body->data()));
    }
    for (const auto& [name, value] : request.allHTTPHeaderFields())
        t.headerList = curl_slist_append(t.headerList, (name + ": " + value).c_str());
    // The whole body goes at once; no waiting for a "continue" from the server.
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);

    curl_multi_add_handle(multi, easy);
}

void URLTransferEngine::State::finish(std::uint64_t id, URLTransferOutcome outcome)
{
    auto found = running.find(id);
    if (found == running.end())
        return;
    // The Transfer is erased and destroyed before its completion runs, so a completion that calls
    // start or cancel, even for this id, finds no trace of it.
    auto transfer = std::move(found->second);
    running.erase(found);
    // A transfer rejected in begin has no easy handle and was never added to curl.
    if (transfer->easy)
        curl_multi_remove_handle(multi, transfer->easy);
    auto finished = std::move(transfer->finished);
    transfer.reset();
    finished(std::move(outcome));
}

void URLTransferEngine::State::finishWithError(std::uint64_t id, long code)
{
    auto found = running.find(id);
    if (found == running.end())
        return;
    const auto& url = found->second->request.URL();
    // An error outcome has no data and no response, only an error built from the request's URL and
    // host.
    finish(id, {std::nullopt, nullptr, makeURLError(code, url.absoluteString(), url.host())});
}

void URLTransferEngine::State::collectDone()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        // Only messages about finished handles produce an outcome.
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        auto id = transfer->id;
        CURLcode result = message->data.result;
        if (result != CURLE_OK) {
            auto code = errorCode(result, transfer->easy);
            const auto& url = transfer->request.URL();
            finish(id, {std::nullopt, nullptr, makeURLError(code, url.absoluteString(), url.host())});
            continue;
        }
        char* effective = nullptr;
        curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effective);
        // The response reports the URL after any redirects. When curl gives none or it does not
        // parse, the request's URL is used.
        auto url = effective ? NSURL::URLWithString(effective).value_or(transfer->request.URL()) : transfer->request.URL();
        curl_off_t length = -1;
        // Stays -1 when the length is unknown.
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        std::shared_ptr<NSURLResponse> response;
        if (isHTTP(url)) {
            long status = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
            response = std::make_shared<NSHTTPURLResponse>(url, status, transfer->responseHeaders, length);
        } else {
            // For a file URL, the length is the number of bytes actually read.
            response = std::make_shared<NSURLResponse>(url, static_cast<std::int64_t>(transfer->body.size()));
        }
        finish(id, {std::move(transfer->body), std::move(response), std::nullopt});
    }
}

void URLTransferEngine::State::expireIdle()
{
    double now = Clock::seconds();
    // Ids are collected first because finish erases from running, which must not happen while it
    // is being iterated.
    std::vector<std::uint64_t> expired;
    for (auto& [id, transfer] : running) {
        // The time-out counts from the last activity, not from the start. With a 60 s time-out and
        // last activity at 100 s, the transfer ends on the first pass at or after 160 s.
        if (now - transfer->lastActivity >= transfer->timeout())
            expired.push_back(id);
    }
    for (auto id : expired)
        finishWithError(id, NSURLErrorTimedOut);
}

int URLTransferEngine::State::waitMilliseconds()
{
    // With nothing running, the thread sleeps until start or cancel wakes it.
    if (running.empty())
        return INT_MAX;
    long curlWait = -1;
    curl_multi_timeout(multi, &curlWait);
    // Takes curl's own wait capped at one second; -1, meaning no curl timer, gives one second.
    double wait = curlWait < 0 ? 1.0 : std::min(curlWait / 1000.0, 1.0);
    // A manual clock wakes the loop when it moves; the system clock must be watched.
    if (!Clock::current()->isManual()) {
        double now = Clock::seconds();
        for (auto& [id, transfer] : running)
            wait = std::min(wait, std::max(0.0, transfer->lastActivity + transfer->timeout() - now));
    }
    // Rounds up, so a wait of 0.0004 s becomes 1 ms instead of 0 ms, which would return at once.
    return static_cast<int>(std::ceil(wait * 1000));
}
