#pragma once

#include "QuillhammerComponents/Utils/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

struct LoggedLine {
    std::string message;
    quillhammer::Log::Properties properties;
    quillhammer::Log::Level level;
    quillhammer::Log::Topic topic;
    std::string file;
    int line;
};

struct RecordedEvent {
    std::string name;
    quillhammer::Log::Properties properties;
};

// Everything the log handed to providers since the test began.
struct Recorded {
    static std::vector<LoggedLine> lines();
    static std::vector<RecordedEvent> events();
    static std::vector<Value::Dictionary> userProperties();
    static std::vector<std::string> eventNames();
    static void clear();
};

// Log providers are process-wide and cannot be removed, so one recorder is registered once and
// emptied before each test; user defaults, remote values and the platform stand-ins are reset too.
class ServicesTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int storeRequestsSinceStart() const;

private:
    int m_requestsAtStart = 0;
};
