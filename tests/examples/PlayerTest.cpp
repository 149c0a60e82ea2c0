/*
 * Drives TExamplePlayer by hand and checks what it asks of its host. FakeHost plays the part of
 * the interface: it logs notes, waits, clicks and the ending, and keeps the pointer as plain
 * state. No timer runs by itself, so after Start a test calls ClickTick or MoveTick, or leaves
 * RunToTheEnd to pick the one that is enabled. Command positions become screen points through the
 * scene from TestScene(), which all expected coordinates rest on. The closing tests cover the
 * functions that filter input and prepare the start of playback.
 */
#include "TestScene.h"
#include "examples/ExamplePlayer.h"

#include <gtest/gtest.h>

namespace {

// Records what the player asks of the interface.
class FakeHost : public TPlayerHost {
  public:
    // One entry per logged call, in call order. Pointer and image window moves are not logged;
    // they show only in the fields below.
    std::vector<std::string> log;
    TShowPoint pointer{0, 0};
    bool busy = false, active = true, openSucceeds = true;
    // Empty stands for no active image window. The scene has its own position for the image window
    // and does not follow this field.
    std::optional<TShowPoint> imageTopLeft = TShowPoint{10, 20};

    bool Busy() const override { return busy; }
    bool ApplicationActive() const override { return active; }
    TShowScene Scene() const override { return TestScene(); }
    TShowPoint Pointer() const override { return pointer; }
    void SetPointer(TShowPoint p) override { pointer = p; }
    void ShowNote(const std::string& text, TShowPoint at, int ms) override {
        log.push_back("note " + text + " at " + Str(at) + " for " + std::to_string(ms));
    }
    void Wait(int ms) override { log.push_back("wait " + std::to_string(ms)); }
    bool OpenImage(const std::string& path) override {
        // Logged before the result is known, so a failed open leaves an entry too.
        log.push_back("open " + path);
        return openSucceeds;
    }
    void EnsureVisible(int window, const TRect& r) override {
        log.push_back("ensure " + std::to_string(window) + " " + std::to_string(r.Left) + "," +
                      std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
                      std::to_string(r.Bottom));
    }
    void InjectButton(TShowPoint at, TInjectedButton b) override {
        log.push_back(std::string(b.Right ? "right " : "left ") + (b.Down ? "down" : "up") +
                      " at " + Str(at));
    }
    std::optional<TShowPoint> ActiveImageTopLeft() const override { return imageTopLeft; }
    void RaiseWindowAt(TShowPoint p) override { log.push_back("raise at " + Str(p)); }
    void MoveActiveImage(TShowPoint p) override { imageTopLeft = p; }
    void PlaybackEnded(bool aborted, bool showEndMessage) override {
        log.push_back(std::string("ended") + (aborted ? " aborted" : "") +
                      (showEndMessage ? ", Example is over" : ""));
    }
    static std::string Str(TShowPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }
};

TShowCmdMouse Mouse(uint8_t event, uint8_t anchor, int32_t x, int32_t y, int window = 3) {
    TShowCmdMouse m;
    m.Event = event;
    m.Anchor = anchor;
    m.X = x;
    m.Y = y;
    m.WindowNumber = window;
    return m;
}

// Runs the player's timers as the interface would, until playback stops.
void RunToTheEnd(TExamplePlayer& player, int speed, int& moveTicks) {
    // The guard gives up after 100000 ticks, so a player that never stopped could not hang the
    // test run.
    for (int guard = 0; player.Playing() && guard < 100000; ++guard) {
        if (player.MoveTimerEnabled()) {
            player.MoveTick(speed);
            ++moveTicks;
        } else {
            // A playing player that is not moving must be waiting for a click tick. A failed
            // assertion leaves only this helper; the calling test goes on.
            ASSERT_TRUE(player.ClickTimerEnabled());
            player.ClickTick(speed);
        }
    }
}

TEST(Player, PlaysEveryKindOfCommandInOrder) {
    TShowList list;
    list.Add(std::make_unique<TShowCommand>(TShowCmdNote{1500, "Draw\r\nhere"}));
    list.AddOpenFile("/img/a.jpg");
    // The image starts at (108, 150) on the screen and is shown at double size: 108 + 2 * 10 and
    // 150 + 2 * 17 give the expected 128,184.
    list.AddMouse(Mouse(meMouseMove, snChildImage, 10, 17));
    // The whole drag is brought into view before the button goes down: the one "ensure" rectangle,
    // 10,17,20,27, spans press and release in image pixels.
    list.AddMouse(Mouse(meLButtonDown, snChildImage, 10, 17));
    list.AddMouse(Mouse(meMouseMove, snChildImage, 20, 27));
    list.AddMouse(Mouse(meLButtonUp, snChildImage, 20, 27));
    list.AddDelay(1000);
    list.AddMouse(Mouse(meMouseMove, snStart, 30, 10));
    list.AddMouse(Mouse(meLButtonClick, snStart, 30, 10));
    list.AddMouse(Mouse(meLButtonDblClk, snNone, 0, 0)); // no place: skipped
    FakeHost host;
    // The note appears 10 pixels to the right of this point, at 110,184.
    host.pointer = {100, 184};
    TExamplePlayer player(list, host);
    player.Start(true);
    int moveTicks = 0;
    RunToTheEnd(player, 7, moveTicks);
    const std::vector<std::string> expected = {
        "note Draw\r\nhere at 110,184 for 1500",
        "open /img/a.jpg",
        "ensure 3 10,17,20,27",
        "left down at 128,184",
        "left up at 148,204",
        "wait 1000",
        "left down at 530,730",
        "left up at 530,730",
        "ended, Example is over",
    };
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(host.pointer, (TShowPoint{530, 730}));
    EXPECT_FALSE(player.ClickTimerEnabled());
    EXPECT_FALSE(player.MoveTimerEnabled());
    // The list holds three pointer moves, so more than three ticks prove that at least one of them
    // was made in several steps.
    EXPECT_GT(moveTicks, 3);
}

TEST(Player, TheEndMessageOnlyForTheMainWindowAndNeverAfterAnAbort) {
    const struct {
        bool fromMainWindow;
        bool openFails;
        bool escape;
        const char* ending;
    } cases[] = {
        {true, false, false, "ended, Example is over"},
        {false, false, false, "ended"},
        {true, true, false, "ended aborted"},
        {true, false, true, "ended aborted"},
    };
    for (const auto& c : cases) {
        TShowList list;
        list.AddDelay(10);
        list.AddOpenFile("/img/a.jpg");
        list.AddDelay(20);
        FakeHost host;
        host.openSucceeds = !c.openFails;
        TExamplePlayer player(list, host);
        player.Start(c.fromMainWindow);
        // Plays the first delay only, so that the Stop below falls in the middle of playback.
        player.ClickTick(7);
        if (c.escape) player.Stop(true);
        int moveTicks = 0;
        RunToTheEnd(player, 7, moveTicks);
        EXPECT_EQ(host.log.back(), c.ending);
        // A full run logs wait, open, wait and the ending: 4 entries. A failed open drops the
        // second wait, and Escape leaves just the first wait and the ending.
        EXPECT_EQ(host.log.size(), c.escape ? 2u : c.openFails ? 3u : 4u);
    }
}

TEST(Player, WaitsWhileBusyOrInactive) {
    TShowList list;
    list.AddDelay(10);
    list.AddMouse(Mouse(meMouseMove, snStart, 0, 0));
    FakeHost host;
    TExamplePlayer player(list, host);
    player.Start(false);
    host.busy = true;
    player.ClickTick(7);
    host.busy = false;
    host.active = false;
    player.ClickTick(7);
    // Neither tick used up the delay. The click timer stays on, so a later tick can still play it.
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(player.ClickTimerEnabled());
    host.active = true;
    player.ClickTick(7);
    player.ClickTick(7); // the movement starts
    EXPECT_TRUE(player.MoveTimerEnabled());
    EXPECT_FALSE(player.ClickTimerEnabled());
    const TShowPoint before = host.pointer;
    host.busy = true;
    player.MoveTick(7);
    EXPECT_EQ(host.pointer, before);
    EXPECT_TRUE(player.MoveTimerEnabled());
}

TEST(Player, DragsTheActiveImageWindowWithThePointer) {
    TShowList list;
    // In the scene the image window's corner is (114, 140) and the main window's (100, 50). The
    // drag therefore runs from 200,150 to 320,260, which is the distance of (120, 110).
    list.AddMouse(Mouse(meMouseMove, snChildTopLeft, 86, 10));
    list.AddMouse(Mouse(meMoveWindow, snTopLeft, 220, 210));
    FakeHost host;
    TExamplePlayer player(list, host);
    player.Start(false);
    int moveTicks = 0;
    RunToTheEnd(player, 20, moveTicks);
    EXPECT_EQ(host.pointer, (TShowPoint{320, 260}));
    // The window moved as far as the pointer did: from (10, 20) by (120, 110).
    EXPECT_EQ(host.imageTopLeft, (TShowPoint{130, 130}));
    EXPECT_EQ(host.log.front(), "raise at 200,150");
}

TEST(Player, AWindowDragWithoutAnImageWindowIsSkipped) {
    TShowList list;
    list.AddMouse(Mouse(meMoveWindow, snTopLeft, 220, 210));
    FakeHost host;
    host.imageTopLeft.reset();
    TExamplePlayer player(list, host);
    player.Start(false);
    player.ClickTick(7);
    // The command is passed over within the same tick: no movement starts, and the click timer
    // stays on for what follows.
    EXPECT_FALSE(player.MoveTimerEnabled());
    EXPECT_TRUE(player.ClickTimerEnabled());
    EXPECT_EQ(player.CommandIndex(), 1);
}

TEST(Player, MovementTimerFollowsTheSpeed) {
    TShowList list;
    list.AddMouse(Mouse(meMouseMove, snStart, 0, 0));
    // A higher speed gives a shorter interval, down to 1 at speed 7. Only the first pair names its
    // type; the braced ones take it over.
    for (const auto& [speed, interval] : {std::pair{1, 3}, {2, 2}, {7, 1}}) {
        FakeHost host;
        TExamplePlayer player(list, host);
        player.Start(false);
        player.ClickTick(speed);
        EXPECT_EQ(player.MoveInterval(), interval);
    }
}

TEST(PlaybackInput, FilterDuringPlayback) {
    using I = TPlaybackInput;
    using K = TPlaybackKey;
    // The last number of a verdict is the speed afterwards. Page Up turns 7 into 8 and Page Down
    // turns it into 6, but at the limits, 20 and 1, the speed stays and the second flag is set
    // instead. The third flag is set only when Escape goes down, not when it comes up. A marked
    // mouse button sets no flag.
    const struct {
        I input;
        K key;
        bool marked;
        int speed;
        TPlaybackVerdict verdict;
    } cases[] = {
        {I::MouseButton, K::Other, false, 7, {true, true, false, 7}},
        {I::MouseButton, K::Other, true, 7, {false, false, false, 7}},
        {I::KeyDown, K::Escape, false, 7, {false, false, true, 7}},
        {I::KeyDown, K::PageUp, false, 7, {false, false, false, 8}},
        {I::KeyDown, K::PageUp, false, 20, {false, true, false, 20}},
        {I::KeyDown, K::PageDown, false, 7, {false, false, false, 6}},
        {I::KeyDown, K::PageDown, false, 1, {false, true, false, 1}},
        {I::KeyDown, K::Other, false, 7, {true, true, false, 7}},
        {I::KeyUp, K::Escape, false, 7, {true, false, false, 7}},
        {I::Other, K::Other, false, 7, {false, false, false, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterPlaybackInput(c.input, c.key, c.marked, c.speed), c.verdict)
            << int(c.input) << " " << int(c.key) << " speed " << c.speed;
}

TEST(PlaybackStart, MaximizeQuestionAndCaption) {
    TShowHeader header;
    header.ScreenWidth = 1024;
    header.ScreenHeight = 768;
    // One side smaller than the recorded screen is enough for the question: 1000 < 1024, or 700 <
    // 768. An equal size does not ask, nor does any size when the first argument is true.
    EXPECT_TRUE(NeedsMaximizeQuestion(false, 1000, 800, header));
    EXPECT_TRUE(NeedsMaximizeQuestion(false, 1100, 700, header));
    EXPECT_FALSE(NeedsMaximizeQuestion(false, 1024, 768, header));
    EXPECT_FALSE(NeedsMaximizeQuestion(true, 800, 600, header));
    EXPECT_EQ(PlaybackCaption("Tintwise 3.86", "/x/Images/Example7.shw"),
              "Tintwise 3.86, example: Example7.shw, Esc - stop, Page Up - increase speed, Page "
              "Down - reduce speed");
    EXPECT_EQ(PlaybackCaption("T", ""),
              "T, example: Untitled, Esc - stop, Page Up - increase speed, Page Down - reduce "
              "speed");
}

} // namespace
