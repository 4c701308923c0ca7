// render-view: renders a view tree to a PNG, for looking at views without a window.
//   render-view [COMPOSITION] [-o OUT.png] [--scale S]
// COMPOSITION is "sample" (the default), "text", "controls", "grid", "table", "textfield" or "webpage".
#include "ControlsComposition.h"
#include "ListCompositions.h"
#include "SampleComposition.h"
#include "TextComposition.h"

#include "Foundation/Print.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIViewSnapshot.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    // Each name maps to the factory that builds its view tree; only these keys are accepted as a
    // composition argument.
    const std::map<std::string, std::function<std::shared_ptr<UIView>()>> compositions = {
        { "sample", makeSampleComposition },
        { "text", makeTextComposition },
        { "controls", makeControlsComposition },
        { "grid", makeGridComposition },
        { "table", makeTableComposition },
        { "textfield", makeTextEditingComposition },
        { "webpage", makeWebPageComposition },
    };
    std::string name = "sample", output = "sample.png";
    // A scale of 0 means none was given: the main screen's scale is left as is, and 0 is passed to
    // writeViewPNG.
    double scale = 0;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // An option with no value after it falls through to the name check and is reported as
        // unknown.
        if ((argument == "-o" || argument == "--output") && i + 1 < argc) {
            output = argv[++i];
        } else if (argument == "--scale" && i + 1 < argc) {
            char* end = nullptr;
            scale = std::strtod(argv[++i], &end);
            // Trailing text is rejected ("2x" leaves end at 'x'), and so are NaN, zero, negative
            // values and values over 4.
            if (*end != '\0' || !(scale > 0 && scale <= 4)) {
                std::cerr << "render-view: the scale is a number from 0 to 4\n";
                return 2;
            }
        } else if (argument == "-h" || argument == "--help") {
            std::cout << "usage: render-view [sample|text|controls|grid|table|textfield|webpage] [-o OUT.png] [--scale S]\n";
            return 0;
        } else if (compositions.count(argument)) {
            name = argument;
        } else {
            std::cerr << "render-view: unknown argument " << argument << "\n";
            return 2;
        }
    }
    // The scale is applied before the composition is built.
    if (scale > 0)
        UIScreen::main()->setScale(scale);
    auto view = compositions.at(name)();
    if (!writeViewPNG(*view, output, scale)) {
        std::cerr << "render-view: cannot write " << output << "\n";
        return 1;
    }
    // On success the output path is printed; failure to write exits with 1 and bad arguments exit
    // with 2.
    print(output);
    return 0;
}
