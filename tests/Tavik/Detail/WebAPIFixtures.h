#pragma once

#include "LocalHTTPServer.h"

#include "Tavik/Modules/Detail/Records.h"

#include "Foundation/Value.h"

#include <string>

// Answers shaped like the web API's, and a local server that the client is pointed at.

// A complete photo object as the API sends it, with a few members the records do not list.
Value photoJSON(const std::string& id, const std::string& username = "ada");
// A statistics object: totals plus the API's history members.
Value statisticsJSON(double downloads, double views, double likes);

inline const std::string testAccessKey(64, 'a');

// Points the web API configuration of this test process at `server` with a well-formed key.
void useWebAPIAt(const LocalHTTPServer& server);

// Runs what the shared session's delegate queue has queued so far.
void drainDelegateQueue();

tavik::Photo photoWithID(const std::string& id);

// Waits (driving the main run loop) until `predicate` holds; false after a generous real time.
bool waitFor(const std::function<bool()>& predicate);
