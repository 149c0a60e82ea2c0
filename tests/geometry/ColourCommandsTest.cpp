// Convert to sRGB and Assign profile on a document, with its history.
#include "geometry/ui/ColourCommands.h"
#include "image/ColorProfile.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks that pixels, colour profile and undo history move together when a document is assigned a
// profile or converted to sRGB. Colours makes a small gradient picture, and the expected pixels
// come from calling ConvertImageToSrgb directly on a copy. The second test works on the document
// itself and follows the profile through a committed change, a replaced image, undo and a change
// that is dropped.
std::unique_ptr<TDIBImage> Colours() {
    TBitmapInfoHeader header;
    header.biWidth = 7;
    header.biHeight = 3;
    auto image = std::make_unique<TDIBImage>();
    image->Allocate(header);
    // The 21 bytes of a row are padded to 24, and the loop does not write the padding. SamePixels
    // compares whole buffers, padding included.
    std::memset(image->Bits, 0, size_t(image->ImageSize()));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            uint8_t* p = image->TopRow(y) + x * 3;
            // Stored blue, green, red. The largest values are 240, 240 and 255 and the smallest
            // red is 75, so nothing wraps.
            p[0] = uint8_t(x * 40), p[1] = uint8_t(y * 120), p[2] = uint8_t(255 - x * 30);
        }
    return image;
}

bool SamePixels(const TDIBImage& a, const TDIBImage& b) {
    return a.ImageSize() == b.ImageSize() &&
           std::memcmp(a.Bits, b.Bits, size_t(a.ImageSize())) == 0;
}

TEST(ColourCommands, ConvertingIsAStepThatUndoTakesBackWithTheProfile) {
    ScriptedDialogs dialogs;
    TestWorkspace workspace;
    TColourCommands commands(workspace);
    std::shared_ptr<TImageDocument> document = workspace.OpenNewDocument(Colours());
    const TIccBytes adobe = BuiltInProfileBytes(TBuiltInProfile::AdobeRgb);
    ASSERT_TRUE(commands.AssignProfile(adobe, "Adobe RGB (1998)"));
    EXPECT_EQ(ProfileCaption(document->ColorProfile()), "Adobe RGB (1998)");
    // A picture with a profile takes no second one.
    EXPECT_FALSE(commands.AssignProfile(BuiltInProfileBytes(TBuiltInProfile::DisplayP3), "P3"));
    EXPECT_EQ(dialogs.messages.size(), 1u);

    // A copy, because the conversion changes the document's own image. It serves both as the state
    // Undo must restore and as the source of the expected result.
    const auto before = CopyImage(document->Image());
    commands.mnConvertToSrgbClick();
    EXPECT_TRUE(document->ColorProfile().empty());
    EXPECT_FALSE(SamePixels(document->Image(), *before));
    auto expected = CopyImage(*before);
    ASSERT_TRUE(ConvertImageToSrgb(*expected, adobe));
    EXPECT_TRUE(SamePixels(document->Image(), *expected));
    EXPECT_EQ(document->UndoName(), "Convert to sRGB");

    document->Undo();
    EXPECT_EQ(document->ColorProfile(), adobe);
    EXPECT_TRUE(SamePixels(document->Image(), *before));
    document->Redo();
    EXPECT_TRUE(document->ColorProfile().empty());
    // The first Undo takes back the conversion again, the second the assignment, so the refused
    // second profile left no step in the history.
    document->Undo();
    document->Undo(); // the assignment
    EXPECT_TRUE(document->ColorProfile().empty());

    // An sRGB picture is left alone, with a word why.
    dialogs.messages.clear();
    commands.mnConvertToSrgbClick();
    EXPECT_EQ(dialogs.OnlyMessage(), "The picture is in sRGB already.");
    // Three bytes cannot hold even the header of an ICC profile.
    EXPECT_FALSE(commands.AssignProfile({1, 2, 3}, "junk.icc"));
}

TEST(ColourCommands, AnOperationKeepsTheProfileAndAResultInPlaceToo) {
    TestWorkspace workspace;
    std::shared_ptr<TImageDocument> document = workspace.OpenNewDocument(Colours());
    const TIccBytes p3 = BuiltInProfileBytes(TBuiltInProfile::DisplayP3);
    document->SetColorProfile(p3);
    {
        TImageDocument::TChange change = document->BeginChange("Correct");
        // Flipping all bits makes the byte differ whatever it held before.
        change.Image().TopRow(0)[0] ^= 0xFF;
        change.Commit();
    }
    // The new image brings no profile of its own, so the document has to carry its profile over.
    document->Replace(Colours(), "New 2", "Rotate 90°");
    EXPECT_EQ(document->ColorProfile(), p3);
    document->Undo();
    document->Undo();
    EXPECT_EQ(document->ColorProfile(), p3);
    {
        // A change given up leaves the profile as it was.
        TImageDocument::TChange change = document->BeginChange("Convert to sRGB");
        // Commit is not called, so the change is dropped when the block ends.
        change.SetColorProfile({});
    }
    EXPECT_EQ(document->ColorProfile(), p3);
}

} // namespace
