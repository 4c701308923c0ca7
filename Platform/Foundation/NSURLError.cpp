/*
 * Turns a URL loading error code into an NSError whose localized description is fixed text for
 * that code, and adds the failing URL when one is given.
 */
#include "Foundation/NSURLError.h"

namespace {

// Builds the certificate warning by splicing in the problem phrase and the host: "is invalid" with
// host "example.org" gives "The certificate for this server is invalid. You might be connecting to
// a server that is pretending to be “example.org” …".
std::string certificateText(const char* problem, const std::string& host)
{
    return std::string("The certificate for this server ") + problem
        + ". You might be connecting to a server that is pretending to be “" + host
        + "” which could put your confidential information at risk.";
}

// Codes without a case here, NSURLErrorUnknown among them, fall to "unknown error"; only the three
// certificate codes read host.
std::string describe(long code, const std::string& host)
{
    switch (code) {
    case NSURLErrorCancelled: return "cancelled";
    case NSURLErrorBadURL: return "bad URL";
    case NSURLErrorTimedOut: return "The request timed out.";
    case NSURLErrorUnsupportedURL: return "unsupported URL";
    case NSURLErrorCannotFindHost: return "A server with the specified hostname could not be found.";
    case NSURLErrorCannotConnectToHost: return "Could not connect to the server.";
    case NSURLErrorNetworkConnectionLost: return "The network connection was lost.";
    case NSURLErrorHTTPTooManyRedirects: return "too many HTTP redirects";
    case NSURLErrorResourceUnavailable: return "resource unavailable";
    case NSURLErrorNotConnectedToInternet: return "The Internet connection appears to be offline.";
    case NSURLErrorBadServerResponse: return "bad server response";
    case NSURLErrorCannotDecodeRawData: return "cannot decode raw data";
    case NSURLErrorFileDoesNotExist: return "The requested URL was not found on this server.";
    case NSURLErrorSecureConnectionFailed: return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case NSURLErrorServerCertificateHasBadDate: return certificateText("has expired", host);
    case NSURLErrorServerCertificateUntrusted: return certificateText("is invalid", host);
    case NSURLErrorServerCertificateNotYetValid: return certificateText("is not yet valid", host);
    default: return "unknown error";
    }
}

}

NSError makeURLError(long code, const std::string& failingURL, const std::string& host)
{
    Value::Dictionary userInfo {{NSLocalizedDescriptionKey, describe(code, host)}};
    // An empty failingURL leaves the key out rather than storing an empty string.
    if (!failingURL.empty())
        userInfo[NSURLErrorFailingURLStringErrorKey] = failingURL;
    return NSError::make(NSURLErrorDomain, code, std::move(userInfo));
}
