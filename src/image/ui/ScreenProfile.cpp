/*
 * Finds the screen's colour profile: a named profile file is tried first, then the property on the
 * X11 root window. Either is refused when CheckProfile calls it unparsable or not RGB. An empty
 * vector stands for no profile throughout.
 */
#include "image/ui/ScreenProfile.h"

#include "image/ColorProfile.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

std::vector<uint8_t> DisplayIccProfile() {
    // qGuiApp is null in runs without a GUI application, and the interface is null when Qt uses a
    // platform other than X11.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return {};
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem) return {};
    const char name[] = "_ICC_PROFILE";
    // The 1 makes the server look the name up without creating it; its 12 characters are passed
    // without the closing zero.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom) return {};
    const xcb_atom_t property = atom->atom;
    std::free(atom);
    if (property == XCB_ATOM_NONE) return {};
    // Up to 16 MB (the length is counted in 32-bit units).
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, screens.data->root, property, XCB_ATOM_ANY, 0, 4u << 20),
        nullptr);
    if (!reply) return {};
    std::vector<uint8_t> profile;
    const int length = xcb_get_property_value_length(reply);
    // A missing property has format 0 and length 0, so the profile stays empty. The value lies
    // inside the reply and is copied before that is freed.
    if (reply->format == 8 && length > 0) {
        const auto* bytes = static_cast<const uint8_t*>(xcb_get_property_value(reply));
        profile.assign(bytes, bytes + length);
    }
    std::free(reply);
    const TProfileCheck check = CheckProfile(profile);
    if (check == TProfileCheck::Unparsable || check == TProfileCheck::NotRgb) return {};
    return profile;
}

std::vector<uint8_t> ChooseScreenProfile(const std::string& profileFile, std::string& problem) {
    problem.clear();
    if (!profileFile.empty()) {
        std::ifstream in(profileFile, std::ios::binary);
        std::vector<uint8_t> bytes;
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const TProfileCheck check = CheckProfile(bytes);
        if (!bytes.empty() && check != TProfileCheck::Unparsable && check != TProfileCheck::NotRgb)
            return bytes;
        // The text is set even though a profile may still be returned, so an empty result and a
        // problem are separate signals.
        problem = "The screen profile " + profileFile +
                  (bytes.empty() ? " cannot be read" : " is not an RGB colour profile") +
                  "; the screen's own profile is used instead.";
    }
    return DisplayIccProfile();
}
