// One run of the framework's review prompting, as a host application would do it at launch, so
// that tests can check what a later process remembers of an earlier one.
//   ServicesRestartProbe prompt   -> prints how many store prompts this run made
//   ServicesRestartProbe action   -> counts one action, prints the count
#include "QuillhammerComponents/Analytics/StoreReviewHelper.h"
#include "QuillhammerComponents/Utils/UserDefaultGroups.h"

#include "StoreKit/SKStoreReviewController.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "prompt") {
        quillhammer::StoreReviewHelper::displayReviewPromptIfNeeded();
        std::printf("%d\n", SKStoreReviewController::requestCount());
        return 0;
    }
    if (command == "action") {
        quillhammer::App::increment(quillhammer::App::Key::numberOfActions);
        std::printf("%lld\n", static_cast<long long>(quillhammer::App::numberOfActions()));
        return 0;
    }
    std::fprintf(stderr, "usage: ServicesRestartProbe prompt|action\n");
    return 2;
}
