#include <iostream>

// The window comes with the platform's application and window; until then, say so.
int runWindow(int, char**)
{
    std::cerr << "gallery: no window on this platform yet; use gallery --png DIR\n";
    return 1;
}
