#pragma once
#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

class TImageDocument;
class TWorkspace;

// The colour-profile commands of the Image menu: "Convert to sRGB" turns the active picture's
// pixels into sRGB (a step of its history), "Assign profile..." says which space a picture
// without a profile is in (also a step, the pixels unchanged).
class TColourCommands : public QObject {
  public:
    TColourCommands(TWorkspace& workspace, QObject* parent = nullptr);

    void mnConvertToSrgbClick();
    // Asks for one of the built-in profiles or a profile file, then assigns it.
    void mnAssignProfileClick();
    // Assigns the profile's bytes to the active picture; one message and false when it carries
    // a profile already or the bytes are not an RGB profile (`source` names them).
    bool AssignProfile(const std::vector<uint8_t>& icc, const std::string& source);

    // Converts a document's pixels to sRGB as the step "Convert to sRGB", with progress; false
    // (document unchanged) when cancelled, short of memory or already sRGB.
    static bool ConvertToSrgb(TImageDocument& document);

  private:
    TWorkspace& workspace_;
};
