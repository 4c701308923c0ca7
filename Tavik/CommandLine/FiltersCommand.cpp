/*
 * Defines `tavik filters`, which prints a header, then one row per shader of allMetalShaders():
 * its ordinal, case name, raw value, carousel position and thumbnail name.
 */
#include "Tavik/CommandLine/CatalogueCommands.h"
#include "Tavik/VideoProcessing/MetalShader.h"

#include <cstdio>
#include <string>

namespace tavik {

Command filtersCommand()
{
    return { "filters", "filters", "lists the filters: index, case, raw value, carousel position, thumbnail",
        [](const std::vector<std::string>& arguments) {
            // Any argument at all is a usage error, with status 2.
            if (!arguments.empty()) {
                std::fprintf(stderr, "tavik filters: takes no arguments\n");
                return 2;
            }
            std::printf("%-5s %-22s %-22s %-8s %s\n", "index", "case", "raw value", "offered", "thumbnail");
            for (MetalShader shader : allMetalShaders()) {
                auto position = offeredPosition(shader);
                // A shader that is not offered in the carousel shows a dash in that column.
                std::string offered = position ? std::to_string(*position) : "-";
                std::printf("%-5d %-22s %-22s %-8s %s\n", ordinal(shader), std::string(caseName(shader)).c_str(),
                    std::string(rawValue(shader)).c_str(), offered.c_str(), std::string(thumbnailName(shader)).c_str());
            }
            return 0;
        } };
}

}
