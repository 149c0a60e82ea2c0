#pragma once
#include "examples/ShowList.h"
#include "examples/ShowScene.h"

#include <string>

// A main window at (100, 50)-(1100, 850) on a 1280 x 1024 screen, its document area starting at
// (104, 120), the lower panel from y 700 (120 high), tbInformation 300 pixels into the tool bar.
// Image window 3 (active) at (10, 20)-(410, 320) in the document area shows its image at 2:1,
// scrolled by (5, 7), the view's corner at (118, 164); image window 1 lies behind it.
inline TShowScene TestScene() {
    TShowScene s;
    s.ScreenWidth = 1280;
    s.ScreenHeight = 1024;
    s.MainWindow = {100, 50, 1100, 850};
    s.FrameClientOrigin = {104, 120};
    s.LowPanelTop = 700;
    s.LowPanelHeight = 120;
    s.InformationButtonX = 300;
    s.Controls = {
        {snStart, {500, 720, 580, 745}, true, std::nullopt},
        {snRepeat, {590, 720, 670, 745}, true, std::nullopt},
        {snInformation, {600, 60, 630, 90}, true, std::nullopt},
        {snPrint, {600, 60, 630, 90}, false, std::nullopt}, // hidden under tbInformation
        {snImageOperation, {200, 720, 350, 742}, true, TRect{200, 742, 350, 842}},
    };
    TShowImageWindow active;
    active.Number = 3;
    active.Frame = {10, 20, 410, 320};
    active.ImageToScreen = [](TShowPoint p) {
        return TShowPoint{118 + (p.X - 5) * 2, 164 + (p.Y - 7) * 2};
    };
    active.ScreenToImage = [](TShowPoint p) {
        return TShowPoint{(p.X - 118) / 2 + 5, (p.Y - 164) / 2 + 7};
    };
    TShowImageWindow behind;
    behind.Number = 1;
    behind.Frame = {50, 60, 251, 200}; // 201 wide
    behind.ImageToScreen = [](TShowPoint p) { return TShowPoint{158 + p.X, 204 + p.Y}; };
    behind.ScreenToImage = [](TShowPoint p) { return TShowPoint{p.X - 158, p.Y - 204}; };
    s.ImageWindows = {active, behind};
    return s;
}

// A command as one line: "MOUSEMOVE snStart 30,10 w-1 s11", "Delay 1000".
inline std::string Describe(const TShowCommand& command) {
    if (const auto* m = std::get_if<TShowCmdMouse>(&command))
        return MouseEventName(m->Event) + " " + AnchorName(m->Anchor) + " " + std::to_string(m->X) +
               "," + std::to_string(m->Y) + " w" + std::to_string(m->WindowNumber) + " s" +
               std::to_string(m->ScaleX) + std::to_string(m->ScaleY);
    if (const auto* d = std::get_if<TShowCmdDelay>(&command))
        return "Delay " + std::to_string(d->Delay);
    if (const auto* n = std::get_if<TShowCmdNote>(&command)) return "Note " + n->Text;
    return "Open " + std::get<TShowCmdOpenFile>(command).Path;
}

inline std::vector<std::string> Describe(const TShowList& list, int from = 0) {
    std::vector<std::string> lines;
    for (int i = from; i < list.Count(); ++i)
        lines.push_back(Describe(*list.Items(i)));
    return lines;
}
