/*
 * Exercises TMyList through a small list of numbered notes. The list supplies the frame, an int32
 * count followed by the records, and calls ReadItem and WriteItem for each record. The tests cover
 * the exact bytes, streams that end early, editing with positions or pointers that are not in the
 * list, and files.
 */
#include "base/MyList.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

struct TNote {
    int32_t Number = 0;
    std::string Text;
};

// Records of an int32 and a stream string; a negative number reads as a skipped (null) record.
class TNoteList : public TMyList<TNote> {
  protected:
    // Two results are kept apart: ok tells whether the stream delivered a whole record, and a null
    // pointer with ok true is a valid null record. Only ok being false ends the load.
    std::unique_ptr<TNote> ReadItem(ByteReader& in, bool& ok) override {
        auto note = std::make_unique<TNote>();
        ok = in.ReadI32(note->Number) && ReadString(in, note->Text);
        return ok && note->Number >= 0 ? std::move(note) : nullptr;
    }
    bool WriteItem(ByteWriter& out, const TNote* note) const override {
        // A null note is written as -1 and an empty text, 8 bytes, which ReadItem turns back into
        // null.
        return out.WriteI32(note ? note->Number : -1) && WriteString(out, note ? note->Text : "");
    }
};

std::unique_ptr<TNote> Note(int number, std::string text) {
    return std::make_unique<TNote>(TNote{number, std::move(text)});
}

TEST(MyList, StreamFormRoundTrips) {
    TNoteList list;
    list.Add(Note(7, "seven"));
    list.Add(Note(1, ""));
    MemoryWriter out;
    ASSERT_TRUE(list.SaveToStream(out));
    // In order: the count 2, number 7, length 5 and "seven", then number 1 and the length 0 of the
    // empty text.
    const std::vector<uint8_t> expected = {2,   0,   0,   0,   7, 0, 0, 0, 5, 0, 0, 0, 's',
                                           'e', 'v', 'e', 'n', 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(out.Bytes, expected);

    TNoteList back;
    back.Add(Note(99, "dropped by the load"));
    MemoryReader in(out.Bytes);
    ASSERT_TRUE(back.LoadFromStream(in));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(0)->Number, 7);
    EXPECT_EQ(back.Items(0)->Text, "seven");
    EXPECT_EQ(back.Items(1)->Number, 1);
}

TEST(MyList, LoadStopsWithFalseAtAShortStream) {
    // count is what the list holds afterwards, also when the load fails: records read before the
    // break stay in it.
    const struct {
        std::vector<uint8_t> bytes;
        bool result;
        int count;
    } cases[] = {
        {{0, 0, 0, 0}, true, 0},                                     // an empty list
        {{0, 0}, false, 0},                                          // no whole count
        {{2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}, false, 1},            // one record of two
        {{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, true, 1}, // a null record is kept
        {{0xFF, 0xFF, 0xFF, 0xFF}, false, 0},                        // a negative count
        // 2,000,000,000 announced in 12 bytes: one record, then false at once
        {{0x00, 0x94, 0x35, 0x77, 3, 0, 0, 0, 0, 0, 0, 0}, false, 1},
    };
    for (const auto& c : cases) {
        TNoteList list;
        MemoryReader in(c.bytes);
        EXPECT_EQ(list.LoadFromStream(in), c.result);
        EXPECT_EQ(list.Count(), c.count);
    }
}

TEST(MyList, DeleteRemoveAndMoveIgnoreWhatIsNotThere) {
    TNoteList list;
    // The list owns the note; a keeps its address, which stays valid while Insert and Move change
    // its position.
    TNote* a = list.Add(Note(1, "a"));
    list.Add(Note(2, "b"));
    list.Insert(0, Note(0, "first"));
    list.Delete(-1);
    // With three notes, 3 is the first position past the end.
    list.Delete(3);
    list.Remove(nullptr);
    // This note lives on the stack and was never added, so Remove must leave both it and the list
    // alone.
    TNote stranger;
    list.Remove(&stranger);
    EXPECT_EQ(list.Count(), 3);
    // The order 0, 1, 2 becomes 2, 0, 1.
    list.Move(2, 0);
    EXPECT_EQ(list.Items(0)->Number, 2);
    list.Remove(a);
    EXPECT_EQ(list.Count(), 2);
    // The address is only compared here, not followed.
    EXPECT_EQ(list.IndexOf(a), -1);
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

TEST(MyList, FilesRoundTripAndAMissingFileFails) {
    TempFolder folder;
    TNoteList list;
    list.Add(Note(5, "five"));
    ASSERT_TRUE(list.SaveToFile(folder.File("notes.lst")));
    TNoteList back;
    ASSERT_TRUE(back.LoadFromFile(folder.File("notes.lst")));
    EXPECT_EQ(back.Items(0)->Text, "five");
    EXPECT_FALSE(back.LoadFromFile(folder.File("missing.lst")));
    EXPECT_FALSE(list.SaveToFile(folder.File("no/such/folder/notes.lst")));
}

} // namespace
