/*
 * Maps font names from hard-coded lists to faces installed on this machine. resolvedFaceName tries
 * the exact name, then the families that fontconfig's substitution binds strongly to it, then
 * installed families that match once spaces and hyphens are removed. fontNamed caches each answer
 * in a static map, including the empty one for a missing font, so each name is resolved and
 * reported once; that unlocked map is why it requires the main thread.
 */
#include "QuillhammerComponents/FontPicker/FontName.h"

#include "QuillhammerComponents/Utils/Log.h"

#include "Foundation/NSThread.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cassert>
#include <map>
#include <set>

namespace quillhammer {

const std::vector<std::string>& FontName::Theme::DefaultFonts()
{
    // Built once on first call; the returned reference stays valid for the rest of the program.
    static const std::vector<std::string> names { "Arial", "Bree-Regular", "Pacifico", "Charlemagne-Regular", "Giddyup-Web", "Belacu",
        "Bungasai", "Luna", "TheBoldFont", "BebasNeue", "BrokenGlass", "CaviarDreams", "ParkLaneNF", "Code-Light", "Lobster1.4",
        "Tattoo Ink", "KomikaTitle-Axis", "LittleLordFontleroy", "TrashHand", "angelina", "Freshman" };
    return names;
}

namespace {

// Families fontconfig binds strongly to `name`: the name itself, then its metric-compatible
// stand-ins. Generic fallbacks are bound weakly and left out.
std::vector<std::string> stronglyBoundFamilies(const std::string& name)
{
    std::vector<std::string> families;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // A null config uses the current fontconfig configuration; FcMatchPattern applies the
    // pattern-side rules, which append alias families to the family list.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcPatternIter iter;
    FcPatternIterStart(pattern, &iter);
    do {
        const char* object = FcPatternIterGetObject(pattern, &iter);
        // continue in a do-while jumps to the condition, so the iterator still advances past other
        // objects.
        if (!object || std::string_view(object) != FC_FAMILY)
            continue;
        for (int i = 0; i < FcPatternIterValueCount(pattern, &iter); ++i) {
            FcValue value;
            FcValueBinding binding;
            // Weakly bound values are the generic fallbacks; keeping the rest leaves the name and
            // its declared equivalents.
            if (FcPatternIterGetValue(pattern, &iter, i, &value, &binding) == FcResultMatch && value.type == FcTypeString
                && binding != FcValueBindingWeak)
                families.emplace_back(reinterpret_cast<const char*>(value.u.s));
        }
    } while (FcPatternIterNext(pattern, &iter));
    FcPatternDestroy(pattern);
    return families;
}

std::string withoutSpacesAndHyphens(std::string text)
{
    std::erase_if(text, [](char c) { return c == ' ' || c == '-'; });
    return text;
}

// The name of the face a list name resolves to, or empty. Asked once per name.
std::string resolvedFaceName(const std::string& name)
{
    // Resolution tests at systemFontSize; the requested size is applied later in fontNamed.
    if (UIFont::make(name, systemFontSize))
        return name;
    for (const auto& family : stronglyBoundFamilies(name)) {
        // The name itself was already tried above.
        if (family != name && UIFont::make(family, systemFontSize))
            return family;
    }
    std::string squeezed = withoutSpacesAndHyphens(name);
    for (const auto& family : UIFont::familyNames()) {
        // "Bebas Neue" squeezes to "BebasNeue", so a list name written without spaces still finds
        // it.
        if (family != name && withoutSpacesAndHyphens(family) == squeezed && UIFont::make(family, systemFontSize))
            return family;
    }
    return {};
}

}

UIFontRef fontNamed(const std::string& name, CGFloat size)
{
    NSThread::assertMainThread();
    static std::map<std::string, std::string> resolved;
    auto found = resolved.find(name);
    if (found == resolved.end()) {
        // The result is stored even when empty, so a missing name is looked up and warned about
        // only once.
        found = resolved.emplace(name, resolvedFaceName(name)).first;
        if (found->second.empty())
            Log::warning("No font named \"" + name + "\" is installed; it is shown in the default font and cannot be chosen");
    }
    // Only the face name is cached; each call makes the font at its own size.
    return found->second.empty() ? nullptr : UIFont::make(found->second, size);
}

}
