/*
 * Turns the program's arguments into one ViewerCommandLine: a run with its settings, a request for
 * help, or a refusal with its reason. parse() walks the arguments once, offering each to the light
 * and colour options before its own, then to the staging options, and takes what is left without a
 * leading dash as a model. Readers share the index `i` and leave it on the value they used, so the
 * loop's own step reaches the next argument. checked() then applies the rules that need the whole
 * line, and reply() prints help or a refusal and gives the exit status.
 */
#include "ViewerCommandLine.h"

#include "ViewerTitle.h"

#include "window/WindowSizeArgument.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace ZarvoViewer {

namespace {

// The general options alone; the staging and the light and colour options bring their own lines.
// The default size named here is set in parse(), so the two change together.
const char* const usage =
    "Usage: zarvo-view [MODEL...] [--output FILE.png | --output DIR/] [--window WIDTHxHEIGHT]\n"
    "                  [--view YAW,PITCH] [--time SECONDS] [--animation N]\n"
    "                  [--scene N] [--camera N] [--variant N] [--sun] [--help]\n"
    "                  [--camera-position X,Y,Z] [--camera-target X,Y,Z] [--fov DEG]\n"
    "                  [--orbit THETA,PHI,RADIUS] [--up AXIS] [--no-ground] [--no-sun]\n"
    "                  [--ambient-occlusion] [--verbose]\n"
    "                  [--environment FILE] [--environment-rotation DEG]\n"
    "                  [--environment-intensity K] [--background KIND]\n"
    "                  [--tone-mapping OPERATOR] [--exposure EV]\n"
    "\n"
    "Shows a model file (any format assimp reads), framed, on a ground that catches the\n"
    "shadow of a sun: the viewer's own under the studio; under an HDR environment, the\n"
    "image's own sun, whose light is counted once.\n"
    "Without MODEL the window opens empty: drop a model file on it.\n"
    "\n"
    "  --output FILE.png      render MODEL without a window (no display needed) and write\n"
    "                         the picture to FILE.png\n"
    "  --output DIR/          the same for one or more models: DIR/<model name>.png each;\n"
    "                         a model that fails is reported and the others still render\n"
    "  --window WIDTHxHEIGHT  the window's or the picture's size in pixels (default 1280x720)\n"
    "  --view YAW,PITCH       turn the camera round the model, degrees (default 30,-25)\n"
    "  --time SECONDS         pose an animated model at SECONDS into its animation (kept\n"
    "                         within its duration); a picture without it shows time 0,\n"
    "                         and a window with it opens paused there\n"
    "  --animation N          which of the model's animations to show, 0 for the first\n"
    "                         (the default)\n"
    "  --scene N              which of the file's scenes to show, 0 for the first (the\n"
    "                         default is the one the file names)\n"
    "  --camera N             look through the file's camera N, 0 for the first, in place\n"
    "                         of the orbit\n"
    "  --variant N            show the file's material variant N, 0 for the first\n"
    "  --sun                  light a model that brings its own lights with the viewer's\n"
    "                         sun too (under --environment FILE the image's sun, with its\n"
    "                         shadow; without it, its lights and the environment alone)\n"
    "  --help                 print this text and exit\n";

// After the staging options, before the light and colour ones.
const char* const usageLook =
    "\n"
    "Light and colour:\n";

// After the light and colour options.
const char* const usageEnd =
    "\n"
    "With --output each picture says one line on standard error: the model, each stage's\n"
    "time and what was missing (--verbose adds the engine's log); the exit status is 0\n"
    "when every picture was written, 1 when any failed.\n"
    "\n"
    "Mouse: left drag orbits, right or middle drag pans, the wheel dollies.\n"
    "Keys: F frames the model, Space plays or pauses its animation, Tab shows or hides\n"
    "the GUI, F12 saves a screenshot in the working folder, Escape quits.\n";

std::string usageText()
{
    // The first piece is made a std::string because two character pointers cannot be added.
    return std::string(usage) + StagingOptions::usage + usageLook + LookOptions::usage() + usageEnd;
}

ViewerCommandLine refusal(std::string error)
{
    // Starts from a fresh line, so nothing read before the error, such as a model or an output,
    // reaches the caller.
    ViewerCommandLine line;
    line.request = ViewerCommandLine::Request::Refuse;
    line.error = std::move(error);
    return line;
}

// A finite decimal number and nothing else in [first, last).
bool readNumber(const char* first, const char* last, float& number)
{
    const auto [end, error] = std::from_chars(first, last, number);
    // "1.5s" stops at the s and is refused because `end` falls short of `last`; "nan" and "inf" do
    // parse, so they need the test for finite numbers.
    return error == std::errc() && end == last && std::isfinite(number);
}

// "YAW,PITCH" in degrees.
bool readView(const std::string& text, float& yaw, float& pitch)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    const char* begin = text.data();
    // For "30,-25" the comma is at 2: yaw is read from characters 0 and 1, pitch from 3 to the
    // end. A second comma would fall into the pitch part and be refused there.
    return readNumber(begin, begin + comma, yaw) && readNumber(begin + comma + 1, begin + text.size(), pitch);
}

// A decimal number of seconds and nothing else, not negative.
bool readTime(const std::string& text, std::optional<float>& seconds)
{
    // Read into a local first, so `seconds` stays empty unless the text is accepted.
    float number = 0.0f;
    if (!readNumber(text.data(), text.data() + text.size(), number) || number < 0.0f)
        return false;
    seconds = number;
    return true;
}

// Decimal digits and nothing else: no sign, no point.
bool readIndex(const std::string& text, std::optional<std::size_t>& index)
{
    std::size_t number = 0;
    const char* last = text.data() + text.size();
    // For an unsigned type from_chars takes no minus sign, so "-1" fails at once; "2.5" stops at
    // the point, and a number too large for size_t comes back as an error. An empty text fails
    // too.
    const auto [end, error] = std::from_chars(text.data(), last, number);
    if (error != std::errc() || end != last)
        return false;
    index = number;
    return true;
}

bool namesFolder(const std::string& output)
{
    std::error_code error;
    // back() needs a text that is not empty, which parse() makes sure of. "pictures/" counts as a
    // folder whether it exists or not, "pictures" just when it is one already. With an error code,
    // a path that cannot be examined counts as a file instead of throwing.
    return output.back() == '/' || std::filesystem::is_directory(output, error);
}

// What only the whole line can tell: how many models the output takes.
ViewerCommandLine checked(ViewerCommandLine line)
{
    if (std::string error = line.staging.check(); !error.empty())
        return refusal(std::move(error));
    // Both would place the camera. placesCamera() counts --fov as well, so even --camera 0 with
    // --fov 40 is refused.
    if (line.choices.camera && line.staging.placesCamera())
        return refusal("--camera N looks through the file's camera: --camera-position, --camera-target, --orbit "
                       "and --fov place the viewer's own");
    // Copied here because --verbose may stand anywhere on the line, and ahead of the returns below
    // so that windows and pictures both get it.
    line.settings.logToConsole = line.staging.verbose;
    if (line.modelPaths.empty() && (line.animation || line.time))
        return refusal("--animation and --time need a model to pose");
    // --sun is not among what asksOfTheFile() tests, so it may go with an empty window.
    if (line.modelPaths.empty() && line.choices.asksOfTheFile())
        return refusal("--scene, --camera and --variant need a model to show");
    // Without --output there is one window, which takes one model or none. The refusal quotes the
    // first two paths in the order given.
    if (line.output.empty()) {
        if (line.modelPaths.size() > 1)
            return refusal("one model at a time: '" + line.modelPaths[1] + "' follows '" + line.modelPaths[0] +
                           "' (several models need --output DIR/)");
        return line;
    }
    if (line.modelPaths.empty())
        return refusal("--output needs a model to render");
    // A single model may go to a file or a folder; several would all be written to the same file.
    if (!line.outputIsFolder && line.modelPaths.size() > 1)
        return refusal("several models need a folder to write to: --output DIR/");
    // No window to show: the picture is made off screen, whether a display is there or not.
    line.settings.headless = true;
    line.settings.resizable = false;
    line.settings.showGui = false;
    return line;
}

} // namespace

ViewerCommandLine ViewerCommandLine::parse(const std::vector<std::string>& arguments)
{
    ViewerCommandLine line;
    // Defaults come before the loop, so --window can replace the size.
    line.settings.width = 1280;
    line.settings.height = 720;
    line.settings.resizable = true;
    line.settings.showGui = true;
    // The title names a model once it is shown.
    line.settings.title = viewerTitle({});
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Worked out before `i` moves. The branches below test it ahead of arguments[++i], and
        // short-circuit evaluation then keeps the index inside the list.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--help") {
            // Returns at once, so later arguments go unread and checked() is skipped; an error
            // earlier on the line has already been refused. Right after --output the word is taken
            // as that option's value instead.
            line.request = Request::Help;
            return line;
        }
        std::string lookError;
        // A true result says the option was one of the light and colour ones, whether or not its
        // value was good; `lookError` tells the two apart.
        if (line.look.read(arguments, i, lookError)) {
            if (!lookError.empty())
                return refusal(lookError);
            continue;
        }
        if (argument == "--window") {
            if (!hasValue)
                return refusal("--window needs a size, for example 1280x720");
            // `i` has already moved in the condition, so arguments[i] in the message is the
            // refused size, not the option.
            if (!ZarvoLight::readWindowSize(arguments[++i], line.settings))
                return refusal("'" + arguments[i] + "' is not a window size (WIDTHxHEIGHT, " +
                               ZarvoLight::windowSideRange() + ")");
        } else if (argument == "--view") {
            // The value is taken without a look at its first character, so --view -30,10 works
            // although it starts with a dash.
            if (!hasValue || !readView(arguments[++i], line.yaw, line.pitch))
                return refusal("--view needs YAW,PITCH in degrees, for example 30,-25");
            // yaw and pitch hold numbers either way; this tells a view that was asked for from the
            // defaults.
            line.hasView = true;
        } else if (argument == "--time") {
            if (!hasValue || !readTime(arguments[++i], line.time))
                return refusal("--time needs a number of seconds, 0 or more, for example 1.5");
        } else if (argument == "--animation") {
            if (!hasValue || !readIndex(arguments[++i], line.animation))
                return refusal("--animation needs an animation's number, 0 for the first");
        } else if (argument == "--scene" || argument == "--camera" || argument == "--variant") {
            // A reference to the chosen field lets one reader serve all three options: --camera 1
            // sets choices.camera to 1. Whether the file has such an item shows once it is loaded.
            std::optional<std::size_t>& index = argument == "--scene"    ? line.choices.scene
                                                : argument == "--camera" ? line.choices.camera
                                                                         : line.choices.variant;
            if (!hasValue || !readIndex(arguments[++i], index))
                return refusal(argument + " needs a number, 0 for the first");
        } else if (argument == "--sun") {
            line.choices.sun = true;
        } else if (argument == "--output") {
            // An empty path is refused because namesFolder() looks at its last character, and
            // because checked() takes an empty output to mean a window.
            if (!hasValue || arguments[i + 1].empty())
                return refusal("--output needs a file (FILE.png) or a folder (DIR/)");
            line.output = arguments[++i];
            // Set together with the path, so when --output is repeated both describe the last one.
            line.outputIsFolder = namesFolder(line.output);
        } else if (StagingOptions::names(argument)) {
            // names() has just accepted the argument, as read() requires; read() moves `i` on to
            // the value itself.
            if (std::string error = line.staging.read(arguments, i); !error.empty())
                return refusal(std::move(error));
        } else if (argument.empty() || argument[0] == '-') {
            // The empty test comes first, so argument[0] is a real character. A model whose name
            // starts with a dash can be given as ./-name.
            return refusal("unknown option '" + argument + "'");
        } else {
            // Kept in the order given, repeats included.
            line.modelPaths.push_back(argument);
        }
    }
    // Last, because its rules do not depend on the order of the options: --output may come before
    // or after the models.
    return checked(std::move(line));
}

int ViewerCommandLine::reply(std::ostream& output, std::ostream& errors) const
{
    const std::string text = usageText();
    // Help that was asked for is a result and goes to `output` with status 0; a refusal goes to
    // `errors`, its reason ahead of the usage text.
    if (request == Request::Help) {
        output << text;
        return 0;
    }
    errors << "zarvo-view: " << error << "\n\n" << text;
    // Differs from the 1 that a batch returns when a picture fails, so a script can tell a refused
    // command line from a failed render.
    return 2;
}

} // namespace ZarvoViewer
