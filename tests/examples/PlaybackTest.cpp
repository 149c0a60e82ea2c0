/*
 * Tests the geometry of playing an example back: where a recorded mouse command lands on today's
 * screen, which image area must be in view, how the pointer travels, and which button inputs an
 * event becomes. TShowList supplies the commands and the recorded reference sizes, TShowScene the
 * present window layout. CommandScreenPoint joins the two and gives no value when a place cannot
 * be found. Tests that need a dialog, a panorama editor or a search by name add it to their own
 * copy of the scene.
 */
#include "TestScene.h"
#include "examples/PlaybackGeometry.h"

#include <gtest/gtest.h>

namespace {

// Without further arguments the command names no window (-1) and its offsets are used as they
// stand; `scale` switches both axes together.
TShowCmdMouse Mouse(uint8_t event, uint8_t anchor, int32_t x, int32_t y, int window = -1,
                    bool scale = false) {
    TShowCmdMouse m;
    m.Event = event;
    m.Anchor = anchor;
    m.X = x;
    m.Y = y;
    m.WindowNumber = window;
    m.ScaleX = m.ScaleY = scale;
    return m;
}

// A half goes to the even neighbour: 1.5 and 2.5 both give 2, and -2.5 gives -2. Other fractions
// go to the nearest number, so 8/3 gives 3 and -7/3 gives -2.
TEST(PlaybackGeometry, RoundsHalvesToEven) {
    const struct {
        int64_t num, den, expected;
    } cases[] = {{3, 2, 2}, {5, 2, 2}, {7, 2, 4},   {-3, 2, -2}, {-5, 2, -2},
                 {7, 3, 2}, {8, 3, 3}, {-7, 3, -2}, {-8, 3, -3}, {0, 5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.num, c.den), c.expected) << c.num << "/" << c.den;
}

TEST(PlaybackGeometry, ScreenPointsByAnchor) {
    // Recorded with tbInformation at 200 and a lower panel 100 high; played at 300 and 120.
    const TShowScene scene = TestScene();
    // The window's top left is at 100, 50, so the offset 20, 30 gives 120, 80. Scaling multiplies
    // X by 300/200 and Y by 120/100 before adding: 1, 5 becomes 1.5, 6, rounds to 2, 6 and gives
    // 102, 56. Window 3 starts at 114, 140 and is 400 wide, so X 401 is replaced by the middle,
    // 114 + 200 = 314, while X 400 stays and gives 514. Results are held within 0 to 1279 and 0 to
    // 1023.
    const struct {
        const char* name;
        TShowCmdMouse command;
        std::optional<TShowPoint> expected;
    } cases[] = {
        {"top left", Mouse(meMouseMove, snTopLeft, 20, 30), TShowPoint{120, 80}},
        {"scaled, 1.5 to 2 and 1.2", Mouse(meMouseMove, snTopLeft, 1, 5, -1, true),
         TShowPoint{102, 56}},
        {"scaled, 4.5 to 4", Mouse(meMouseMove, snTopLeft, 3, 0, -1, true), TShowPoint{104, 50}},
        {"scaled, -4.5 to -4", Mouse(meMouseMove, snBottomLeft, -3, -10, -1, true),
         TShowPoint{96, 838}},
        {"bottom left", Mouse(meMouseMove, snBottomLeft, 20, -90), TShowPoint{120, 760}},
        {"a control", Mouse(meMouseMove, snStart, 30, 10, -1, true), TShowPoint{545, 732}},
        {"a hidden control", Mouse(meMouseMove, snPrint, 1, 2), TShowPoint{601, 62}},
        {"a missing control", Mouse(meMouseMove, snParameters, 1, 2), std::nullopt},
        {"an image pixel is never scaled", Mouse(meLButtonDown, snChildImage, 10, 17, 3, true),
         TShowPoint{128, 184}},
        {"an image window found by number", Mouse(meLButtonDown, snChildImage, 10, 17, 1),
         TShowPoint{168, 221}},
        {"an unknown number takes the last window", Mouse(meMouseMove, snChildImage, 0, 0, 9),
         TShowPoint{158, 204}},
        {"child top left", Mouse(meMouseMove, snChildTopLeft, 86, 10, 3), TShowPoint{200, 150}},
        {"a window narrower than X is grabbed in its middle",
         Mouse(meMouseMove, snChildTopLeft, 401, 10, 3), TShowPoint{314, 150}},
        {"X equal to the width stays", Mouse(meMouseMove, snChildTopLeft, 400, 10, 3),
         TShowPoint{514, 150}},
        {"the middle of an odd width", Mouse(meMouseMove, snChildTopLeft, 500, 0, 1),
         TShowPoint{254, 180}},
        {"child top right", Mouse(meMouseMove, snChildTopRight, -14, 5, 3), TShowPoint{500, 145}},
        {"clamped to the screen", Mouse(meMouseMove, snTopLeft, -500, 5000), TShowPoint{0, 1023}},
        {"clamped at the right", Mouse(meMouseMove, snTopLeft, 5000, -500), TShowPoint{1279, 0}},
        {"a dialog without an active window", Mouse(meMouseMove, snDialog, 1, 1), std::nullopt},
        {"snNone", Mouse(meMouseMove, snNone, 1, 1), std::nullopt},
        {"an unknown anchor", Mouse(meMouseMove, 44, 1, 1), std::nullopt},
        {"the panorama editor without a window", Mouse(meMouseMove, snPanorama, 1, 1),
         std::nullopt},
        {"relative without a base", Mouse(meMouseMove, snRelative, 1, 1), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TShowList list;
        list.Header.RefToolbarX = 200;
        list.Header.RefPanelHeight = 100;
        list.AddMouse(c.command);
        // The optional is compared as a whole, so a case expecting nullopt fails if any point
        // comes back.
        EXPECT_EQ(CommandScreenPoint(list, 0, scene), c.expected);
    }
}

TEST(PlaybackGeometry, ADamagedReferenceLeavesOffsetsAsStored) {
    const TShowScene scene = TestScene();
    TShowList list;
    // A reference width of 0 cannot serve as a divisor and a negative height makes no sense as a
    // size. Although the command asks for scaling, 7, 9 is added unscaled to 100, 50.
    list.Header.RefToolbarX = 0;
    list.Header.RefPanelHeight = -5;
    list.AddMouse(Mouse(meMouseMove, snTopLeft, 7, 9, -1, true));
    EXPECT_EQ(CommandScreenPoint(list, 0, scene), (TShowPoint{107, 59}));
}

TEST(PlaybackGeometry, RelativeCommandsFollowTheNearestEarlierPlace) {
    TShowScene scene = TestScene();
    // The dialog's corner puts command 2 at 310, 320. Command 4 adds 5, 6 to that and gives 315,
    // 326. Command 5 adds 50, -30 to the same base and gives 360, 290; counted from command 4 it
    // would have been 365, 296. Relative commands therefore never serve as a base, and delays are
    // passed over.
    scene.ActiveForm = TRect{300, 300, 600, 500};
    TShowList list;
    list.AddDelay(5);                                          // 0
    list.AddMouse(Mouse(meMouseMove, snRelative, 1, 1));       // 1: the first command is a delay
    list.AddMouse(Mouse(meRButtonClick, snDialog, 10, 20));    // 2
    list.AddDelay(1000);                                       // 3
    list.AddMouse(Mouse(meMouseMove, snRelative, 5, 6));       // 4
    list.AddMouse(Mouse(meLButtonClick, snRelative, 50, -30)); // 5: still against 2
    EXPECT_EQ(CommandScreenPoint(list, 1, scene), std::nullopt);
    EXPECT_EQ(CommandScreenPoint(list, 4, scene), (TShowPoint{315, 326}));
    EXPECT_EQ(CommandScreenPoint(list, 5, scene), (TShowPoint{360, 290}));
    EXPECT_EQ(CommandScreenPoint(list, 3, scene), std::nullopt); // not a mouse command
}

TEST(PlaybackGeometry, PanoramaPlacesComeFromTheEditor) {
    TShowScene scene = TestScene();
    scene.PanoramaPoint = [](const TShowCmdMouse& m) -> std::optional<TShowPoint> {
        return TShowPoint{m.X + m.AnchorData[0] * 100, m.Y};
    };
    TShowList list;
    TShowCmdMouse m = Mouse(meMouseMove, snPanorama, 5, 6);
    m.AnchorData[0] = 2;
    list.AddMouse(m);
    EXPECT_EQ(CommandScreenPoint(list, 0, scene), (TShowPoint{205, 6}));
}

// A named menu title, menu item or dialog control is found where it lies now; the recorded
// position stays for when it cannot be found, and for every command without a name.
TEST(PlaybackGeometry, NamedPlacesAreFoundWhereTheyAreNow) {
    TShowScene scene = TestScene();
    scene.ActiveForm = TRect{300, 200, 700, 600};
    const TPlaceTag cancel{ptkDialogControl, PlaceTagName("btCancel"), 4, 3};
    const TPlaceTag image{ptkMenuTitle, PlaceTagName("mmnImage")};
    // Plays the part of the running program: it knows where two named places lie now and gives no
    // value for others. The tag's own offset is added to the control's position, so btCancel at
    // 640, 570 with 4, 3 gives 644, 573.
    scene.LocateTagged = [&](const TPlaceTag& tag) -> std::optional<TShowPoint> {
        if (tag == cancel) return TShowPoint{640 + tag.X, 570 + tag.Y};
        if (tag == image) return TShowPoint{203, 77};
        return std::nullopt;
    };
    TShowList list;
    // By its recorded offset this click would land at 300 + 340, 200 + 350, that is 640, 550. The
    // expected 644, 573 can come only from the name.
    TShowCmdMouse inDialog = Mouse(meLButtonClick, snDialog, 340, 350);
    SetPlaceTag(inDialog, cancel);
    list.AddMouse(inDialog);
    TShowCmdMouse title = Mouse(meLButtonDown, snTopLeft, 103, 11);
    SetPlaceTag(title, image);
    list.AddMouse(title);
    // The locator does not know this name, so the recorded offset counts: 300 + 10, 200 + 20. The
    // command after it has no name and must give the same point.
    TShowCmdMouse gone = Mouse(meLButtonClick, snDialog, 10, 20);
    SetPlaceTag(gone, {ptkDialogControl, PlaceTagName("btNowhere")});
    list.AddMouse(gone);
    list.AddMouse(Mouse(meLButtonClick, snDialog, 10, 20));
    TShowCmdMouse panorama = Mouse(meLButtonClick, snPanorama, 1, 2);
    SetPlaceTag(panorama, image); // the panorama editor's own data stays its own
    list.AddMouse(panorama);
    EXPECT_EQ(CommandScreenPoint(list, 0, scene), (TShowPoint{644, 573}));
    EXPECT_EQ(CommandScreenPoint(list, 1, scene), (TShowPoint{203, 77}));
    EXPECT_EQ(CommandScreenPoint(list, 2, scene), (TShowPoint{310, 220}));
    EXPECT_EQ(CommandScreenPoint(list, 3, scene), (TShowPoint{310, 220}));
    EXPECT_FALSE(PlaceTagOf(*AsMouse(list.Items(4))));
    EXPECT_EQ(CommandScreenPoint(list, 4, scene), std::nullopt); // no editor open
    // With no locator at all the named title falls back too: 100 + 103, 50 + 11 gives 203, 61.
    // This comes last because the checks above need the locator.
    scene.LocateTagged = nullptr;
    EXPECT_EQ(CommandScreenPoint(list, 1, scene), (TShowPoint{203, 61}));
}

TEST(PlaybackGeometry, EnsureVisibleLooksAheadAtTheNextCommands) {
    // Builds a list from the commands and asks about index 0, so the commands after the first are
    // what the function looks ahead to.
    const auto area = [](std::vector<TShowCmdMouse> commands) {
        TShowList list;
        for (const auto& c : commands)
            list.AddMouse(c);
        return EnsureVisibleArea(list, 0);
    };
    const TShowCmdMouse move = Mouse(meMouseMove, snChildImage, 0, 0, 3);
    const TShowCmdMouse down = Mouse(meLButtonDown, snChildImage, 40, 50, 3);
    const TShowCmdMouse upMove = Mouse(meMouseMove, snChildImage, 10, 90, 3);
    const TShowCmdMouse up = Mouse(meLButtonUp, snChildImage, 10, 90, 3);
    const TShowCmdMouse rup = Mouse(meRButtonUp, snChildImage, 60, 70, 3);
    const TShowCmdMouse click = Mouse(meRButtonClick, snChildImage, 7, 8, 3);
    // Press and release are opposite corners, put in order: 40, 50 and 10, 90 give left 10, top
    // 50, right 40, bottom 90. In the next case the release lies at 60, 70, away from the move
    // before it, and the release is what counts. A click gives an area whose corners coincide.
    EXPECT_EQ(area({move, down, upMove, up}), (TRect{10, 50, 40, 90}));
    EXPECT_EQ(area({move, down, upMove, rup}), (TRect{40, 50, 60, 70}));
    EXPECT_EQ(area({move, click}), (TRect{7, 8, 7, 8}));
    EXPECT_EQ(area({move, down, upMove}), std::nullopt);         // no command at index + 3
    EXPECT_EQ(area({move, down, upMove, upMove}), std::nullopt); // not a release
    EXPECT_EQ(area({move}), std::nullopt);
    EXPECT_EQ(area({move, Mouse(meLButtonDblClk, snChildImage, 1, 1, 3)}), std::nullopt);
    EXPECT_EQ(area({Mouse(meMouseMove, snStart, 0, 0), click}), std::nullopt);
    EXPECT_EQ(area({Mouse(meLButtonDown, snChildImage, 0, 0, 3), click}), std::nullopt);
}

TEST(PlaybackGeometry, MovementSteps) {
    // A step is at least 2 pixels long, measured along the line: -30, 40 is 50 long, so speed 10
    // covers a fifth of it, -6, 8. Fractions are cut off, so 10, 10 at speed 7 gives 4, 4 from
    // about 4.95. A target nearer than one step is reached at once.
    const struct {
        TShowPoint from, to;
        int speed;
        TShowPoint next;
    } cases[] = {
        {{0, 0}, {100, 0}, 1, {2, 0}},     {{0, 0}, {100, 0}, 2, {2, 0}},
        {{0, 0}, {100, 0}, 7, {7, 0}},     {{100, 0}, {0, 0}, 7, {93, 0}},
        {{0, 0}, {0, -100}, 20, {0, -20}}, {{0, 0}, {5, 0}, 7, {5, 0}},
        {{0, 0}, {10, 10}, 7, {4, 4}},     {{0, 0}, {-30, 40}, 10, {-6, 8}},
        {{0, 0}, {1, 1}, 1, {1, 1}},       {{3, 3}, {3, 3}, 7, {3, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveStep(c.from, c.to, c.speed), c.next)
            << c.from.X << "," << c.from.Y << " speed " << c.speed;
    // Speeds 1 and 2 share the 2-pixel step and differ only in the timer interval, 3 against 2.
    EXPECT_EQ(MoveTimerInterval(1), 3);
    EXPECT_EQ(MoveTimerInterval(2), 2);
    EXPECT_EQ(MoveTimerInterval(3), 1);
    EXPECT_EQ(MoveTimerInterval(20), 1);
}

TEST(PlaybackGeometry, EveryMovementArrivesExactly) {
    for (const int speed : {1, 2, 7, 20})
        for (const TShowPoint target :
             {TShowPoint{100, 0}, TShowPoint{-37, 91}, TShowPoint{1, 999}, TShowPoint{-640, -1}}) {
            TShowPoint p{0, 0};
            int ticks = 0;
            // The limit ends the test with a failure instead of a hang if cut-off fractions ever
            // kept the pointer from arriving.
            while (!(p == target) && ticks < 10000) {
                p = MoveStep(p, target, speed);
                ++ticks;
            }
            EXPECT_EQ(p, target) << "speed " << speed;
            if (target == TShowPoint{100, 0}) {
                const int step = std::max(speed, 2);
                // Division rounded up: speed 7 needs 106 / 7 = 15 ticks for 100 pixels, and speed
                // 1, with its step of 2, needs 50.
                EXPECT_EQ(ticks, (100 + step - 1) / step);
            }
        }
}

TEST(PlaybackGeometry, ButtonEventsAsInputs) {
    using B = TInjectedButton;
    // The first flag says whether it is the right button, the second whether it goes down. A click
    // is a press and a release, and a double click is that pair twice. Moves and unknown codes
    // press nothing.
    EXPECT_EQ(InjectedButtons(meLButtonClick), (std::vector<B>{{false, true}, {false, false}}));
    EXPECT_EQ(InjectedButtons(meRButtonDblClk),
              (std::vector<B>{{true, true}, {true, false}, {true, true}, {true, false}}));
    EXPECT_EQ(InjectedButtons(meRButtonUp), (std::vector<B>{{true, false}}));
    EXPECT_TRUE(InjectedButtons(meMouseMove).empty());
    EXPECT_TRUE(InjectedButtons(meMoveWindow).empty());
    EXPECT_TRUE(InjectedButtons(200).empty());
}

TEST(PlaybackGeometry, DraggingKeepsTheGrabOffset) {
    const TShowPoint origin{104, 120}, window{10, 20};
    // The grab is the pointer less the origin and the window's place: 200 - 104 - 10 = 86 and 150
    // - 120 - 20 = 10. Dragging solves the same sum for the window, so an unmoved pointer gives
    // 10, 20 back, and 30 right and 10 up gives 40, 10.
    const TShowPoint grab = GrabOffset({200, 150}, origin, window);
    EXPECT_EQ(grab, (TShowPoint{86, 10}));
    EXPECT_EQ(DraggedWindowTopLeft({200, 150}, grab, origin), window);
    EXPECT_EQ(DraggedWindowTopLeft({230, 140}, grab, origin), (TShowPoint{40, 10}));
}

} // namespace
