/*
 * Translates between tone mapping operators and their names; the lookup compares with what
 * toneMappingName returns, so a name changed there changes in both directions.
 */
#include "effects/ToneMapping.h"

namespace ZarvoLight {

std::optional<ToneMapping> toneMappingNamed(std::string_view name)
{
    for (ToneMapping toneMapping : {ToneMapping::none, ToneMapping::neutral, ToneMapping::aces})
        if (name == toneMappingName(toneMapping))
            return toneMapping;
    return std::nullopt;
}

const char* toneMappingName(ToneMapping toneMapping)
{
    switch (toneMapping) {
    case ToneMapping::classic:
        return "classic";
    case ToneMapping::none:
        return "none";
    case ToneMapping::neutral:
        return "neutral";
    case ToneMapping::aces:
        return "aces";
    }
    // Reached only by a value outside the enumeration.
    return "classic";
}

} // namespace ZarvoLight
