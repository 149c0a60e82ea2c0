/*
 * Feeds window messages to TExampleRecorder and compares the commands it leaves in a TShowList,
 * mostly as the text that Describe makes of them. The recorder writes into the list it was built
 * with, and only while Recording is set, so the tests switch that on before calling HandleMessage.
 * The scene passed with each message decides which anchor a point is named with. Recorded points
 * are also sent back through CommandScreenPoint, to show that recorder and player agree. The
 * remaining tests cover trimming the list when an image is opened, and the state stored when
 * recording begins.
 */
#include "TestScene.h"
#include "examples/ExampleRecorder.h"
#include "examples/PlaybackGeometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using Ev = TRecordedEvent;
using To = TMessageTarget;

// A message from a client area: no frame flag and hit test 0. leftHeld matters for moves, where a
// button found up reveals a release that was missed.
TRecorderMessage Client(Ev event, int x, int y, To target = To::Other, bool leftHeld = false) {
    return {event, false, 0, target, {x, y}, leftHeld};
}
// A message from a window's frame, where the hit test code tells the part: in the cases below 2 is
// the caption, 5 the menu bar and 20 the close box.
TRecorderMessage Frame(Ev event, int hitTest, int x, int y, To target) {
    return {event, true, hitTest, target, {x, y}, false};
}

struct Case {
    const char* name;
    std::vector<TRecorderMessage> messages;
    std::vector<std::string> expected;
    // Adjusts the scene before the messages are sent. Most cases leave it out and run on the plain
    // TestScene().
    std::function<void(TShowScene&)> change = nullptr;
};

// A press is recorded as a move and a button-down. A release at the same place turns that
// button-down into a click, while a release elsewhere adds its own move and button-up; a delay of
// 1000 follows either way. A caption press writes only the move, and the next mouse move completes
// it as MOVEWINDOW. The close box is written as a click on the press itself.
TEST(Recorder, TurnsMessagesIntoCommands) {
    // In the expected lines w is the window number and s the two scale flags, 00 for image pixels.
    // Start has its corner at (500, 720), so 530,730 becomes 30,10. On the image, which starts at
    // (108, 150) at double size, y 205 gives 55 / 2, cut to 27. snBottomLeft counts from the lower
    // edge at 850, so 760 becomes -90. The popup item is measured from the right click: 188 - 168
    // and 254 - 214 give 20,40.
    const Case cases[] = {
        {"a click on Start",
         {Client(Ev::LButtonDown, 530, 730), Client(Ev::LButtonUp, 530, 730)},
         {"MOUSEMOVE snStart 30,10 w3 s11", "LBUTTONCLICK snStart 30,10 w3 s11", "Delay 1000"}},
        {"a press here and a release there",
         {Client(Ev::LButtonDown, 530, 730), Client(Ev::LButtonUp, 600, 725)},
         {"MOUSEMOVE snStart 30,10 w3 s11", "LBUTTONDOWN snStart 30,10 w3 s11",
          "MOUSEMOVE snRepeat 10,5 w3 s11", "LBUTTONUP snRepeat 10,5 w3 s11", "Delay 1000"}},
        {"a drag on an image is kept in image pixels, unscaled",
         {Client(Ev::LButtonDown, 128, 184, To::ActiveImage),
          Client(Ev::LButtonUp, 148, 205, To::ActiveImage)},
         {"MOUSEMOVE snChildImage 10,17 w3 s00", "LBUTTONDOWN snChildImage 10,17 w3 s00",
          "MOUSEMOVE snChildImage 20,27 w3 s00", "LBUTTONUP snChildImage 20,27 w3 s00",
          "Delay 1000"}},
        {"an image window dragged by its caption",
         {Frame(Ev::LButtonDown, 2, 200, 150, To::ActiveImage),
          Frame(Ev::MouseMove, 0, 320, 260, To::ActiveImage),
          Frame(Ev::MouseMove, 0, 330, 270, To::ActiveImage)},
         {"MOUSEMOVE snChildTopLeft 86,10 w3 s11", "MOVEWINDOW snTopLeft 220,210 w3 s11"}},
        {"the close box of an image window",
         {Frame(Ev::LButtonDown, 20, 500, 145, To::ActiveImage)},
         {"MOUSEMOVE snChildTopRight -14,5 w3 s11", "LBUTTONCLICK snChildTopRight -14,5 w3 s11",
          "Delay 1000"}},
        {"another place of an image window's frame",
         {Frame(Ev::LButtonDown, 12, 300, 140, To::ActiveImage)},
         {}},
        {"the main window's menu bar, then a menu item",
         {Frame(Ev::LButtonDown, 5, 150, 70, To::MainWindow),
          Client(Ev::MenuSelect, 160, 95, To::MainWindow),
          Client(Ev::MenuCommand, 160, 95, To::MainWindow)},
         {"MOUSEMOVE snTopLeft 50,20 w3 s11", "LBUTTONDOWN snTopLeft 50,20 w3 s11", "Delay 1000",
          "MOUSEMOVE snTopLeft 60,45 w3 s11", "MOUSEMOVE snTopLeft 60,45 w3 s11",
          "LBUTTONCLICK snTopLeft 60,45 w3 s11", "Delay 1000"}},
        {"a popup item relative to the right click that opened the menu",
         {Client(Ev::RButtonDown, 168, 214, To::ActiveImage),
          Client(Ev::RButtonUp, 168, 214, To::ActiveImage), Client(Ev::PopupCommand, 188, 254)},
         {"MOUSEMOVE snChildImage 30,32 w3 s00", "RBUTTONCLICK snChildImage 30,32 w3 s00",
          "Delay 1000", "MOUSEMOVE snRelative 20,40 w3 s11", "LBUTTONCLICK snRelative 20,40 w3 s11",
          "Delay 1000"}},
        {"a hidden control wins over a visible one with a higher code",
         {Client(Ev::LButtonDown, 610, 70)},
         {"MOUSEMOVE snPrint 10,10 w3 s11", "LBUTTONDOWN snPrint 10,10 w3 s11"}},
        {"the operation box's open list counts as the box",
         {Client(Ev::LButtonDown, 250, 800)},
         {"MOUSEMOVE snImageOperation 50,80 w3 s11", "LBUTTONDOWN snImageOperation 50,80 w3 s11"}},
        {"above and in the lower panel, no control",
         {Client(Ev::RButtonDblClk, 120, 699), Client(Ev::LButtonDblClk, 120, 760)},
         {"MOUSEMOVE snTopLeft 20,649 w3 s11", "RBUTTONDBLCLK snTopLeft 20,649 w3 s11",
          "MOUSEMOVE snBottomLeft 20,-90 w3 s11", "LBUTTONDBLCLK snBottomLeft 20,-90 w3 s11"}},
        {"a double click: a click, then the double click itself",
         {Client(Ev::LButtonDown, 530, 730), Client(Ev::LButtonUp, 530, 730),
          Client(Ev::LButtonDblClk, 530, 730), Client(Ev::LButtonUp, 530, 730)},
         {"MOUSEMOVE snStart 30,10 w3 s11", "LBUTTONCLICK snStart 30,10 w3 s11", "Delay 1000",
          "MOUSEMOVE snStart 30,10 w3 s11", "LBUTTONDBLCLK snStart 30,10 w3 s11", "Delay 1000"}},
        {"a dialog",
         {Client(Ev::LButtonDown, 350, 320)},
         {"MOUSEMOVE snDialog 50,20 -1 s11", "LBUTTONDOWN snDialog 50,20 -1 s11"},
         [](TShowScene& s) {
             // The dialog's corner becomes the origin: 350,320 less 300,300 is 50,20. With the
             // image windows gone, the window number is -1.
             s.ActiveForm = TRect{300, 300, 600, 500};
             s.ActiveFormIsDialog = true;
             s.ImageWindows.clear();
         }},
        {"a release seen only as a later move without the button",
         {Client(Ev::LButtonDown, 530, 730), Client(Ev::MouseMove, 540, 735, To::Other, true),
          Client(Ev::MouseMove, 545, 735)},
         {"MOUSEMOVE snStart 30,10 w3 s11", "LBUTTONDOWN snStart 30,10 w3 s11",
          "MOUSEMOVE snStart 45,15 w3 s11", "LBUTTONUP snStart 45,15 w3 s11", "Delay 1000"}},
        {"right button on the frame",
         {Frame(Ev::RButtonDown, 2, 200, 150, To::ActiveImage)},
         {"MOUSEMOVE snChildTopLeft 86,10 w3 s11", "RBUTTONDOWN snChildTopLeft 86,10 w3 s11"}},
        {"the panorama editor names its own places, whatever is preset",
         {Client(Ev::LButtonDown, 400, 400), Client(Ev::PopupCommand, 400, 400)},
         {"MOUSEMOVE snPanorama 7,8 w-1 s10", "LBUTTONDOWN snPanorama 7,8 w-1 s10",
          "MOUSEMOVE snPanorama 7,8 w-1 s10", "LBUTTONCLICK snPanorama 7,8 w-1 s10", "Delay 1000"},
         [](TShowScene& s) {
             s.ImageWindows.clear();
             // Returns the same place for every point, so 400,400 is recorded as 7,8, and the last
             // two numbers come out as s10. The popup command uses this place too instead of
             // snRelative.
             s.NamePanoramaPlace = [](TShowPoint) {
                 TPanoramaPlace place{7, 8, 1, 0};
                 place.AnchorData[0] = 3;
                 return place;
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TShowScene scene = TestScene();
        // Calling an empty std::function would throw, and most cases have none.
        if (c.change) c.change(scene);
        TShowList list;
        TExampleRecorder recorder(list);
        recorder.Recording = true;
        for (const TRecorderMessage& m : c.messages)
            recorder.HandleMessage(m, scene, false);
        // A copy, because the cases are const. The search wants a space on both sides of -1, so
        // coordinates such as -14,5 or 20,-90 are left alone.
        std::vector<std::string> expected = c.expected;
        for (std::string& line : expected) // "-1" stands for " w-1"
            if (auto at = line.find(" -1 "); at != std::string::npos) line.replace(at, 4, " w-1 ");
        EXPECT_EQ(Describe(list), expected);
        // No case may end with a caption drag still open, not even the one that sends a further
        // move after the drag.
        EXPECT_FALSE(recorder.CaptionDragPending);
    }
}

TEST(Recorder, PanoramaPlacesKeepTheirAnchorData) {
    TShowScene scene = TestScene();
    scene.NamePanoramaPlace = [](TShowPoint) {
        TPanoramaPlace place{7, 8, 1, 0};
        place.AnchorData[0] = 3;
        place.AnchorData[4] = 0x2A;
        return place;
    };
    TShowList list;
    TExampleRecorder recorder(list);
    recorder.Recording = true;
    recorder.HandleMessage(Client(Ev::LButtonDown, 1, 1), scene, false);
    ASSERT_EQ(list.Count(), 2);
    // Item 0 is the move and item 1 the press. Describe does not show the anchor data, so the
    // bytes are read from the command.
    EXPECT_EQ(AsMouse(list.Items(1))->AnchorData[0], 3);
    EXPECT_EQ(AsMouse(list.Items(1))->AnchorData[4], 0x2A);
}

TEST(Recorder, RecordsNothingOnTheMasterWhileBusyOrStopped) {
    TShowScene scene = TestScene();
    scene.MasterWindow = TRect{900, 600, 1000, 700};
    TShowList list;
    TExampleRecorder recorder(list);
    recorder.Recording = true;
    // Returns 0 when nothing is recorded: here the point lies on the master window, next the busy
    // argument is true, then Recording is off.
    EXPECT_EQ(recorder.HandleMessage(Client(Ev::LButtonDown, 950, 650), scene, false), 0);
    EXPECT_EQ(recorder.HandleMessage(Client(Ev::LButtonDown, 530, 730), scene, true), 0);
    recorder.Recording = false;
    EXPECT_EQ(recorder.HandleMessage(Client(Ev::LButtonDown, 530, 730), scene, false), 0);
    EXPECT_TRUE(list.Empty());
    recorder.Recording = true;
    // One pixel left of the master window's edge at 900 counts again, and the result 2 matches the
    // move and the press.
    EXPECT_EQ(recorder.HandleMessage(Client(Ev::LButtonDown, 899, 650), scene, false), 2);
}

TEST(Recorder, RecordedPlacesPlayBackWhereTheyWere) {
    // Whatever anchor a point is named with, the player finds the same screen point again.
    const TShowScene scene = TestScene();
    // All coordinates are an even distance from the image's corner (108, 150). At double size an
    // odd one would lose half an image pixel and come back one screen pixel off.
    const TShowPoint points[] = {{530, 730}, {128, 184}, {610, 70},  {250, 800},
                                 {120, 760}, {120, 300}, {200, 150}, {500, 144}};
    const To targets[] = {To::Other, To::ActiveImage};
    for (const TShowPoint p : points)
        for (const To target : targets)
            for (const bool frame : {false, true}) {
                SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
                TShowList list;
                TExampleRecorder recorder(list);
                recorder.Recording = true;
                // On the frame: the close box; in the client area: a press.
                TRecorderMessage m = frame ? Frame(Ev::LButtonDown, 20, p.X, p.Y, target)
                                           : Client(Ev::LButtonDown, p.X, p.Y, target);
                recorder.HandleMessage(m, scene, false);
                ASSERT_GE(list.Count(), 2);
                EXPECT_EQ(CommandScreenPoint(list, 1, scene), p) << Describe(list)[1];
                // The popup command adds a move at index Count() and its click right after it. The
                // index must be taken before the message is handled, since the list grows then.
                const int popup = list.Count() + 1;
                recorder.HandleMessage(Client(Ev::PopupCommand, p.X + 9, p.Y - 4), scene, false);
                // The odd offset of 9 does no harm here, because the popup message is not aimed at
                // the image and so is not halved.
                EXPECT_EQ(CommandScreenPoint(list, popup, scene), (TShowPoint{p.X + 9, p.Y - 4}))
                    << Describe(list)[popup];
            }
}

TEST(Recorder, OpeningAnImageReplacesTheClicksThatLedToTheFileDialog) {
    const struct {
        const char* name;
        std::vector<TRecorderMessage> before;
        std::vector<std::string> left;
    } cases[] = {
        {"a click on Open",
         {Client(Ev::LButtonDown, 530, 730), Client(Ev::LButtonUp, 530, 730)},
         {"MOUSEMOVE snStart 30,10 w3 s11"}},
        {"the menu",
         {Client(Ev::MenuSelect, 160, 95), Client(Ev::MenuCommand, 160, 95)},
         {"MOUSEMOVE snTopLeft 60,45 w3 s11", "MOUSEMOVE snTopLeft 60,45 w3 s11"}},
        {"no press at all", {Client(Ev::MenuSelect, 160, 95)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TShowScene scene = TestScene();
        TShowList list;
        TExampleRecorder recorder(list);
        recorder.Recording = true;
        for (const auto& m : c.before)
            recorder.HandleMessage(m, scene, false);
        // Cuts the click and the delay behind it but keeps the moves that led there. In the case
        // without a press the lone move goes as well.
        recorder.RemoveCommandsBeforeOpen();
        EXPECT_EQ(Describe(list), c.left);
    }
}

TEST(Recorder, BeginRecordingStoresTheHeaderAndTheStartingState) {
    TShowScene scene = TestScene();
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    config.Gamma = 2.5f;
    TRefColorList colors;
    auto color = std::make_unique<TRefColor>();
    color->Red = 200;
    color->Comment = "sky";
    colors.Add(std::move(color));
    TShowList list;
    // The list starts out used, so that the checks below show BeginRecording clearing its name and
    // commands.
    list.FileName = "/old.shw";
    list.AddDelay(5);
    BeginRecording(list, scene, 2, config, colors);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.FileName, "");
    EXPECT_EQ(list.Header.Version, 4);
    EXPECT_EQ(list.Header.ScreenWidth, 1280);
    EXPECT_EQ(list.Header.ScreenHeight, 1024);
    EXPECT_EQ(list.Header.RefToolbarX, 300);
    EXPECT_EQ(list.Header.RefPanelHeight, 120);
    EXPECT_EQ(list.Header.WindowState, 2);
    // The configuration block without strings, then the collection file's form.
    ASSERT_GE(list.InitialState.size(), 418u);
    // The first four bytes come before the signature, so the text starts at offset 4.
    EXPECT_EQ(std::string(list.InitialState.begin() + 4, list.InitialState.begin() + 10), "TWCONF");
    float gamma;
    // Gamma lies at offset 30, which is not a multiple of four, so it is copied out rather than
    // read through a float pointer. 2.5 has an exact float value, which allows a plain comparison.
    std::memcpy(&gamma, list.InitialState.data() + 14 + 16, 4);
    EXPECT_EQ(gamma, 2.5f);
    // The colour collection follows the 418 bytes of configuration, again with four bytes ahead of
    // its text: 418 + 4 = 422.
    EXPECT_EQ(std::string(list.InitialState.begin() + 422, list.InitialState.begin() + 429),
              "MTW0001");
}

} // namespace
