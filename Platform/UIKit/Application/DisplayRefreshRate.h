#pragma once

// The refresh rate the display link and animations follow, from the rate SDL reports for the
// window's display in hertz: SDL reports 0 when it does not know, and virtual drivers may report
// nonsense; both give the usual 60.
double displayRefreshRateFromReport(int reportedHertz);
