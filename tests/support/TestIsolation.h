#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// Starts every test from what a fresh test process has, so that a test passes alone and among
// the others alike: XDG folders and a home of its own (documents, caches and user defaults start
// empty), a standard user defaults store read from there, the system clock, and the environment
// variables and main bundle as they were before it (a test may change them and not put them back).
class TestIsolation : public testing::EmptyTestEventListener {
public:
    // Each test's folders go under `root`, which outlives the test run.
    explicit TestIsolation(std::filesystem::path root);

    void OnTestStart(const testing::TestInfo&) override;
    void OnTestEnd(const testing::TestInfo&) override;

private:
    void restoreEnvironment() const;

    std::filesystem::path m_root;
    std::map<std::string, std::string> m_environment;
    std::optional<std::filesystem::path> m_mainBundle;
    unsigned m_tests { 0 };
};
