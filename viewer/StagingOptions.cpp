/*
 * Turns the viewer's camera, ground, sun and log options from text into values and hands them to a
 * stage. A caller asks names() first and passes read() just the arguments it accepts, because
 * read() takes whatever matches no earlier branch for --up. An optional left empty means its
 * option was not given, which check() and applyTo() rely on. check() belongs after the last
 * argument, since the options it compares may come in either order, and applyTo() after that.
 */
#include "StagingOptions.h"

#include "scene/UpAxis.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ZarvoViewer {

namespace {

// Both ends are accepted: 1 and 170 pass, 0.9 and 170.5 are refused. The usage text and the
// refusal of --fov spell out the same figures, so they change together.
constexpr float minFov = 1.0f;
constexpr float maxFov = 170.0f;
// The view stops a degree short of straight up and down.
constexpr float minPhi = 1.0f;
constexpr float maxPhi = 179.0f;

// Finite decimal numbers separated by commas, exactly `numbers.size()` of them.
template <std::size_t count>
bool readNumbers(const std::string& text, std::array<float, count>& numbers)
{
    // from_chars skips no spaces and takes no leading plus, so "1, 2,3" and "+1,2,3" are both
    // refused.
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto [end, error] = std::from_chars(first, last, numbers[i]);
        // from_chars reads "inf" and "nan" as numbers, hence the separate test for finite ones.
        if (error != std::errc() || !std::isfinite(numbers[i]))
            return false;
        const bool lastNumber = i + 1 == count;
        // The last number must end the text and the others must stop at a comma: "1,2" fails at
        // its second number, "1,2,3,4" at its third. Testing for the end first keeps *end inside
        // the text.
        if (lastNumber ? end != last : end == last || *end != ',')
            return false;
        first = end + 1;
    }
    return true;
}

bool readPoint(const std::string& text, std::optional<glm::vec3>& point)
{
    // Read into a local array, so a text refused halfway leaves `point` untouched.
    std::array<float, 3> xyz{};
    if (!readNumbers(text, xyz))
        return false;
    point = glm::vec3(xyz[0], xyz[1], xyz[2]);
    return true;
}

bool readFov(const std::string& text, std::optional<float>& fov)
{
    std::array<float, 1> degrees{};
    if (!readNumbers(text, degrees) || degrees[0] < minFov || degrees[0] > maxFov)
        return false;
    fov = degrees[0];
    return true;
}

bool readOrbit(const std::string& text, std::optional<ZarvoLight::ModelStage::Orbit>& orbit)
{
    std::array<float, 3> figures{};
    // THETA may be any finite angle; PHI and RADIUS are bounded. "30,60,4" gives 30, 60 and 4,
    // while "30,0,4" fails on PHI and "30,60,0" on RADIUS.
    if (!readNumbers(text, figures) || figures[1] < minPhi || figures[1] > maxPhi || !(figures[2] > 0.0f))
        return false;
    orbit = ZarvoLight::ModelStage::Orbit{figures[0], figures[1], figures[2]};
    return true;
}

// A flag without a value: giving it stores `value` in `field`, so --no-ground can write false and
// --verbose true through the same statement.
struct Switch {
    const char* name;
    bool StagingOptions::*field;
    bool value;
};

const std::array<Switch, 4> switches{{
    {"--no-ground", &StagingOptions::ground, false},
    {"--no-sun", &StagingOptions::sun, false},
    {"--ambient-occlusion", &StagingOptions::ambientOcclusion, true},
    {"--verbose", &StagingOptions::verbose, true},
}};

// Each name here needs its own branch in read(); without one its value would be read as an up
// axis.
const std::array<const char*, 5> valued{{"--camera-position", "--camera-target", "--fov", "--orbit", "--up"}};

} // namespace

const char* const StagingOptions::usage =
    "  --camera-position X,Y,Z  where the camera stands, in the model's units and axes\n"
    "                         (as its file places it, after --up)\n"
    "  --camera-target X,Y,Z  the point it looks at (default: the model's centre)\n"
    "  --fov DEG              vertical field of view, 1 to 170 degrees (default 40)\n"
    "  --orbit THETA,PHI,RADIUS  the camera on a sphere about the target: THETA the\n"
    "                         azimuth about +Y from +Z, PHI the polar angle from +Y (1 to\n"
    "                         179), degrees; in place of --camera-position\n"
    "  --up +X|-X|+Y|-Y|+Z|-Z  the up axis of a file whose format states none (default +Z\n"
    "                         for STL, SMD and BLEND, +Y for the others)\n"
    "  --no-ground            no ground under the model\n"
    "  --no-sun               no sun: the environment alone lights the model (an image's\n"
    "                         own sun too, but casting no shadow), no shadow and no\n"
    "                         ground (unless the file's own lights reach it)\n"
    "  --ambient-occlusion    darken creases and contacts (screen-space ambient occlusion)\n"
    "  --verbose              the engine's log on the console\n";

bool StagingOptions::names(const std::string& argument)
{
    for (const Switch& option : switches)
        if (argument == option.name)
            return true;
    for (const char* option : valued)
        if (argument == option)
            return true;
    return false;
}

std::string StagingOptions::read(const std::vector<std::string>& arguments, std::size_t& i)
{
    // Bound to the element, not to `i`, so it still names the option once `i` has moved on to the
    // value.
    const std::string& argument = arguments[i];
    for (const Switch& option : switches)
        if (argument == option.name) {
            this->*option.field = option.value;
            return {};
        }
    const bool hasValue = i + 1 < arguments.size();
    // `i` moves just when a value follows, so it stays in range when the option ends the line; the
    // branches below then refuse it through `hasValue`.
    const std::string value = hasValue ? arguments[++i] : std::string();
    if (argument == "--camera-position")
        return hasValue && readPoint(value, camera.position) ? "" : "--camera-position needs X,Y,Z, for example 0,1,5";
    if (argument == "--camera-target")
        return hasValue && readPoint(value, camera.target) ? "" : "--camera-target needs X,Y,Z, for example 0,0.5,0";
    if (argument == "--fov")
        return hasValue && readFov(value, fov) ? "" : "--fov needs a vertical field of view of 1 to 170 degrees";
    if (argument == "--orbit")
        return hasValue && readOrbit(value, camera.orbit)
                   ? ""
                   : "--orbit needs THETA,PHI,RADIUS: degrees, PHI from 1 to 179, and a radius above 0, "
                     "for example 30,60,4";
    // No name is tested here: --up is what remains of the names that names() accepts.
    up = ZarvoLight::UpAxis::read(value);
    return hasValue && up ? "" : "--up needs one of +X, -X, +Y, -Y, +Z, -Z";
}

std::string StagingOptions::check() const
{
    if (camera.orbit && camera.position)
        return "--orbit and --camera-position both place the camera: give one";
    // The comparison is exact and needs both points given; a camera at 0,1,5 with its target at
    // 0,1,5 has no direction to look in.
    if (camera.position && camera.target && *camera.position == *camera.target)
        return "--camera-position and --camera-target are the same point: the camera would look nowhere";
    return {};
}

void StagingOptions::applyTo(ZarvoLight::ModelStage& stage) const
{
    // Without --fov the stage keeps its own field of view. The settings below are passed on
    // whether given or not, the camera and up axis possibly empty.
    if (fov)
        stage.setFieldOfView(*fov);
    stage.setCameraRequest(camera);
    stage.setUpAxis(up);
    stage.setGroundShown(ground);
    stage.setSunShown(sun);
    stage.setAmbientOcclusion(ambientOcclusion);
}

} // namespace ZarvoViewer
