/*
 * Keeps a list of extra formats in registration order and weaves them into the dialogs' filter
 * string. RegisterImageFormat fills the list, ExtraFormatOfFileName searches it by lower-cased
 * extension, and both filter functions build their text anew on each call through Filter, so a
 * later registration shows up the next time a filter is requested.
 */
#include "image/ImageFormats.h"

#include "base/UserDialogs.h"

#include <algorithm>
#include <filesystem>

namespace {

std::vector<TExtraImageFormat>& Formats() {
    static std::vector<TExtraImageFormat> formats;
    return formats;
}

std::string LowerExtension(const std::string& fileName) {
    std::string ext = std::filesystem::path(fileName).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

std::string Filter(bool forSaving) {
    std::string filter = kImageFileFilter;
    std::string patterns, lines;
    // A format "PNG" with ".png" adds ";*.png" to patterns and "|PNG (*.png)|*.png" to lines; the
    // leading separators let both follow existing text.
    for (const TExtraImageFormat& format : Formats()) {
        if (forSaving && !format.Save) continue;
        std::string own;
        for (const std::string& ext : format.Extensions)
            own += (own.empty() ? "*" : ";*") + ext;
        patterns += ";" + own;
        lines += "|" + format.Name + " (" + own + ")|" + own;
    }
    if (patterns.empty()) return filter;
    // "All formats (*.bmp;*.jpg)|*.bmp;*.jpg|...": the patterns go before the caption's ')' and
    // at the end of the first pattern field.
    const size_t caption = filter.find('|');
    const size_t first = filter.find('|', caption + 1);
    if (caption == std::string::npos || first == std::string::npos) return filter + lines;
    const size_t paren = filter.rfind(')', caption);
    // The later position is filled first; inserting at the ')' before it would shift the place
    // that first points to.
    filter.insert(first, patterns);
    if (paren != std::string::npos) filter.insert(paren, patterns);
    return filter + lines;
}

} // namespace

void RegisterImageFormat(const TExtraImageFormat& format) {
    auto& formats = Formats();
    auto same = std::find_if(formats.begin(), formats.end(),
                             [&](const TExtraImageFormat& f) { return f.Name == format.Name; });
    if (same != formats.end())
        *same = format;
    else
        formats.push_back(format);
}

// The pointer holds only until the next RegisterImageFormat, which may move or overwrite the
// entries.
const TExtraImageFormat* ExtraFormatOfFileName(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    for (const TExtraImageFormat& format : Formats())
        if (std::find(format.Extensions.begin(), format.Extensions.end(), ext) !=
            format.Extensions.end())
            return &format;
    return nullptr;
}

std::string OpenImageFilter() {
    return Filter(false);
}

std::string SaveImageFilter() {
    return Filter(true);
}
