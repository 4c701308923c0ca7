#pragma once

#include "Foundation/NSURL.h"
#include "Foundation/Value.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

enum class NSURLRequestCachePolicy {
    UseProtocolCachePolicy,
    ReloadIgnoringLocalCacheData,
    ReturnCacheDataElseLoad,
    // The session keeps no cache, so such a request always fails as unavailable.
    ReturnCacheDataDontLoad,
};

// What to load and how: a value. Header names compare without regard to case.
class NSURLRequest {
public:
    struct CaseInsensitiveLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Headers = std::map<std::string, std::string, CaseInsensitiveLess>;

    static constexpr double defaultTimeoutInterval = 60;

    explicit NSURLRequest(NSURL url, NSURLRequestCachePolicy cachePolicy = NSURLRequestCachePolicy::UseProtocolCachePolicy,
                          double timeoutInterval = defaultTimeoutInterval)
        : m_url(std::move(url)), m_cachePolicy(cachePolicy), m_timeoutInterval(timeoutInterval) { }

    const NSURL& URL() const { return m_url; }
    // "GET" unless set.
    const std::string& HTTPMethod() const { return m_method; }
    const Headers& allHTTPHeaderFields() const { return m_headers; }
    std::optional<std::string> valueForHTTPHeaderField(const std::string& name) const;
    const std::optional<Value::Data>& HTTPBody() const { return m_body; }
    NSURLRequestCachePolicy cachePolicy() const { return m_cachePolicy; }
    // Seconds the request may go without receiving or sending a byte before it fails as timed out.
    double timeoutInterval() const { return m_timeoutInterval; }

protected:
    NSURL m_url;
    std::string m_method {"GET"};
    Headers m_headers;
    std::optional<Value::Data> m_body;
    NSURLRequestCachePolicy m_cachePolicy;
    double m_timeoutInterval;
};

class NSMutableURLRequest : public NSURLRequest {
public:
    using NSURLRequest::NSURLRequest;

    void setURL(NSURL url) { m_url = std::move(url); }
    void setHTTPMethod(std::string method) { m_method = std::move(method); }
    // An empty optional removes the field; setting replaces whatever was there under any case.
    void setValueForHTTPHeaderField(std::optional<std::string> value, const std::string& name);
    void addValueForHTTPHeaderField(const std::string& value, const std::string& name);
    void setAllHTTPHeaderFields(Headers headers) { m_headers = std::move(headers); }
    void setHTTPBody(std::optional<Value::Data> body) { m_body = std::move(body); }
    void setCachePolicy(NSURLRequestCachePolicy policy) { m_cachePolicy = policy; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }
};
