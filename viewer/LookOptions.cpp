/*
 * Turns command-line text into light and colour settings, and converts between display and linear
 * colour. LookOptions::read takes one option with its value and hands the value to the small
 * readers at the top, which accept a text only when the whole of it fits. Colours are read as
 * display values and stored linear, so that the renderer can work with them as light. The caller
 * drives the loop over the arguments and learns of a bad value from `error`, not from the return
 * value.
 */
#include "LookOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ZarvoViewer {

using namespace ZarvoLight;

namespace {

// from_chars ignores the locale and skips no leading space or plus sign. The test on `end` refuses
// trailing text such as "1.5x", and isfinite refuses "inf" and "nan", which from_chars accepts.
// After false, `number` may have been overwritten: "1.5x" leaves 1.5 in it.
bool readNumber(const std::string& text, float& number)
{
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, number);
    return !text.empty() && error == std::errc() && end == last && std::isfinite(number);
}

// "#FF8000" gives 1, 128 / 255 or about 0.502, and 0. The length test makes sure that all three
// pairs exist.
bool readHexColor(const std::string& text, glm::vec3& color)
{
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (int c = 0; c < 3; ++c) {
        unsigned value = 0;
        const char* first = text.data() + 1 + 2 * c;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        // A pair like "1G" parses as 1 and stops early, so the end has to be checked as well as
        // the error.
        if (error != std::errc() || end != first + 2)
            return false;
        color[c] = value / 255.0f;
    }
    return true;
}

bool readListColor(const std::string& text, glm::vec3& color)
{
    std::size_t start = 0;
    for (int c = 0; c < 3; ++c) {
        // The third number takes all the rest, so a fourth value is refused by readNumber. For
        // "0.2,0.5,1" the pieces start at 0, 4 and 8. Spaces are refused too.
        const std::size_t comma = c < 2 ? text.find(',', start) : text.size();
        if (comma == std::string::npos || !readNumber(text.substr(start, comma - start), color[c]) ||
            color[c] < 0.0f || color[c] > 1.0f)
            return false;
        start = comma + 1;
    }
    return true;
}

} // namespace

// The sRGB curve is a straight line near black and a power above it. A display value of 0.5 gives
// about 0.214 linear.
float linearFromDisplay(float value)
{
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float displayFromLinear(float value)
{
    // The threshold is the other one seen from the linear side, 0.04045 / 12.92, so the two
    // functions switch branch at the same colour.
    return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

// Writes to `background` once the text is known to be good, so a refused text leaves it as it was.
// The three named kinds keep the colour set before.
bool readBackground(const std::string& text, Background& background)
{
    if (text == "environment" || text == "blur" || text == "transparent") {
        background.kind = text == "environment" ? Background::Kind::environment
                          : text == "blur"      ? Background::Kind::blur
                                                : Background::Kind::transparent;
        return true;
    }
    glm::vec3 display(0.0f);
    // A hex text that fails halfway may leave parts in `display`; that does no harm, because a
    // list that is accepted sets all three components.
    if (!readHexColor(text, display) && !readListColor(text, display))
        return false;
    background.kind = Background::Kind::color;
    background.color = glm::vec3(linearFromDisplay(display.r), linearFromDisplay(display.g),
                                 linearFromDisplay(display.b));
    return true;
}

const char* LookOptions::usage()
{
    return "  --environment FILE     light the model with an equirectangular HDR image (.hdr\n"
           "                         or .exr), or 'studio' for the built-in one (the default);\n"
           "                         an image's own sun is the sun then, and casts the shadow\n"
           "                         (an image without one, an overcast sky, casts none)\n"
           "  --environment-rotation DEG\n"
           "                         turn the environment about the vertical axis,\n"
           "                         counter-clockwise seen from above (default 0)\n"
           "  --environment-intensity K\n"
           "                         scale the environment's light by K (default 1)\n"
           "  --background environment|blur|COLOR|transparent\n"
           "                         what is seen behind the model: the environment, the\n"
           "                         environment blurred, a colour (#RRGGBB or R,G,B from 0\n"
           "                         to 1; the default is a dark grey; tone mapped as the\n"
           "                         scene is, so exact with --tone-mapping none) or nothing\n"
           "                         (an alpha channel in the picture)\n"
           "  --tone-mapping none|neutral|aces\n"
           "                         how light becomes the picture's colours: a clamp,\n"
           "                         Khronos PBR Neutral (the default) or ACES\n"
           "  --exposure EV          brighten (or, below 0, darken) by EV stops (default 0)\n";
}

// After an error the settings may already hold the refused value, as -1 for the intensity does, so
// they count only when `error` stays empty.
bool LookOptions::read(const std::vector<std::string>& arguments, std::size_t& i, std::string& error)
{
    const std::string& option = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    // A missing value becomes an empty text, which the readers below refuse, so an option at the
    // end of the line gets the same message as one with a bad value.
    const std::string value = hasValue ? arguments[i + 1] : std::string();
    // Returns true in both cases, because the option was recognised. `i` moves on to the value
    // only when that was good: for "--exposure 0.5" at index 3 it becomes 4, and the caller's own
    // step then passes the value.
    auto needs = [&](bool good, const char* what) {
        if (good)
            ++i;
        else
            error = option + " needs " + what;
        return true;
    };
    if (option == "--environment") {
        // "studio" is stored as the empty path, the form in which the rest of the viewer knows the
        // built-in environment.
        if (hasValue && !value.empty())
            environment = value == "studio" ? std::string() : value;
        return needs(hasValue && !value.empty(), "an .hdr or .exr file, or 'studio'");
    }
    if (option == "--environment-rotation")
        return needs(readNumber(value, environmentRotation), "a turn in degrees, for example 90");
    if (option == "--environment-intensity")
        return needs(readNumber(value, environmentIntensity) && environmentIntensity >= 0.0f,
                     "a factor, 0 or more, for example 1.5");
    if (option == "--background")
        return needs(readBackground(value, background), "environment, blur, transparent or a colour "
                                                        "(#RRGGBB or R,G,B from 0 to 1)");
    if (option == "--tone-mapping") {
        const auto named = toneMappingNamed(value);
        if (named)
            toneMapping = *named;
        return needs(named.has_value(), "none, neutral or aces");
    }
    if (option == "--exposure")
        return needs(readNumber(value, exposure), "a number of stops (EV), for example -1 or 0.5");
    return false;
}

} // namespace ZarvoViewer
