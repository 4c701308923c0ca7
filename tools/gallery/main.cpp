// gallery: every component of the framework, one page each, in its variants and states.
//   gallery                 opens a window listing the pages
//   gallery --png DIR       writes DIR/<page>.png for every page, headless
//   gallery --list          prints the page names
#include "GalleryPage.h"

#include "Foundation/Clock.h"
#include "Foundation/Print.h"
#include "UIKit/UIViewSnapshot.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

int writePictures(const std::filesystem::path& folder, const std::string& only)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Animated components (ripples, spinners) are pictured at one moment of a still clock.
    auto clock = ManualClock::install(100);
    int written = 0;
    for (const auto& page : galleryPages()) {
        if (!only.empty() && page.name != only)
            continue;
        auto view = page.make();
        clock->advance(0.5);
        auto path = folder / (page.name + ".png");
        if (!writeViewPNG(*view, path)) {
            std::cerr << "gallery: cannot write " << path << "\n";
            return 1;
        }
        print(path.string());
        ++written;
    }
    if (!written) {
        std::cerr << "gallery: no page named " << only << "\n";
        return 2;
    }
    return 0;
}

}

int runWindow(int argc, char** argv);

int main(int argc, char** argv)
{
    std::string first = argc > 1 ? argv[1] : "";
    if (first == "--png") {
        if (argc < 3) {
            std::cerr << "usage: gallery --png DIR [PAGE]\n";
            return 2;
        }
        return writePictures(argv[2], argc > 3 ? argv[3] : "");
    }
    if (first == "--list") {
        for (const auto& page : galleryPages())
            std::cout << page.name << "  " << page.title << "\n";
        return 0;
    }
    if (first == "-h" || first == "--help") {
        std::cout << "usage: gallery [--png DIR [PAGE] | --list]\n";
        return 0;
    }
    return runWindow(argc, argv);
}
