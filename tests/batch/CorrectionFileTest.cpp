/*
 * Checks that a correction survives being written as JSON and read back, and that text which is
 * damaged, foreign, too large or too deep is refused with a reason. The tests of damage start from
 * a fully filled correction, turn it into text, change one place and expect the parser to name
 * that field. Loading from disk goes one step further and joins file name, field and reason into
 * one message. A refused text must leave the caller's correction as it was. Whether a correction
 * holds the record its operation needs is a separate question, asked after reading.
 */
#include "batch/CorrectionFile.h"

#include "support/PeakMemory.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>

namespace {

// Builds tables whose three channels differ, so channels swapped in the file would show. `shift`
// alters blue and red only: with 3, blue 255 wraps to 2 and red 100 becomes 703, stored as 191.
TTableSet Ramp(int shift) {
    TTableSet t;
    for (int v = 0; v < 256; ++v) {
        t.Blue[v] = uint8_t((v + shift) & 255);
        t.Green[v] = uint8_t(255 - v);
        t.Red[v] = uint8_t(v * 7 + shift);
    }
    return t;
}

// Every record filled, with factors that do not print exactly in a few digits.
TCorrectionFile FullCorrection() {
    TCorrectionFile c;
    c.Operation = ioCorrectLayer;
    c.FilterPasses = 3;
    TCorrectionParams p;
    p.AutoPermitted = true;
    p.LevelTables = Ramp(3);
    p.TableSets = {Ramp(1), Ramp(2)};
    p.GammaActive = true;
    p.BackgroundActive = true;
    p.BackgroundChannel = 2;
    for (int i = 0; i < 256; ++i) {
        // Zero to a negative power is infinite, and JSON has no number for that, so entry 0 is set
        // by hand. The others fall from about 5.3 at 1 to exactly 1 at 255.
        p.GammaFactors[i] = i == 0 ? 0.0f : std::pow(float(i) / 255.0f, -0.3f);
        // 1e-45f becomes the smallest float above zero, which is lost if the writer prints too few
        // digits or the reader rounds to zero. The thirds beside it have no short decimal form
        // either.
        p.BackgroundFractions[i] = i == 1 ? 1e-45f : float(i) / 255.0f / 3.0f;
    }
    // The image's record is a copy taken at this point. What is set in `p` from here on belongs to
    // the layer's record alone, so the two records differ and a mix-up between them would show.
    c.Remembered.ImageCorrection = p;
    p.LayerMode = true;
    // The second box uses 0 and 65535, the two ends of the range the reader accepts.
    p.ColorBoxes = {{1, 2, 3, 4, 5, 6}, {65535, 0, 100, 200, 0, 255}};
    TChannelMix mix;
    // Each row adds up to 1, and negative entries are included because the reader must take them.
    const float m[3][3] = {{1.2f, -0.15f, -0.05f}, {-0.1f, 1.3f, -0.2f}, {0.0f, -0.3f, 1.3f}};
    // Copies the nine numbers as one run, row after row, which needs M to be laid out as 3 x 3
    // floats without gaps.
    std::copy(&m[0][0], &m[0][0] + 9, &mix.M[0][0]);
    p.Mix = mix; // the layer's record carries a mix, the image's not
    c.Remembered.LayerCorrection = p;
    // Only the middle one of the three paint records is filled, so one read back into the wrong
    // place is noticed. In the text it is the field fillLayer.
    c.Remembered.Paint[1] = TPaintRecord{{{10, 20, 30, 40, 50, 60}}, TPixelColor{1, 2, 3}};
    c.Remembered.FilterBoxes = std::vector<TColorBox>{{7, 8, 9, 10, 11, 12}};
    return c;
}

// Compares field by field. A field added to TCorrectionParams needs a line here too, or the round
// trip no longer covers it.
void ExpectSameParams(const TCorrectionParams& a, const TCorrectionParams& b) {
    EXPECT_EQ(a.AutoPermitted, b.AutoPermitted);
    EXPECT_EQ(a.LevelTables, b.LevelTables);
    EXPECT_EQ(a.TableSets, b.TableSets);
    EXPECT_EQ(a.GammaActive, b.GammaActive);
    EXPECT_EQ(a.LayerMode, b.LayerMode);
    EXPECT_EQ(a.BackgroundActive, b.BackgroundActive);
    EXPECT_EQ(a.BackgroundChannel, b.BackgroundChannel);
    EXPECT_EQ(a.ColorBoxes, b.ColorBoxes);
    EXPECT_EQ(a.Mix, b.Mix);
    for (int i = 0; i < 256; ++i) {
        // Compared as bits because == on floats calls 0.0 and -0.0 equal and would let a changed
        // sign pass.
        EXPECT_EQ(std::bit_cast<uint32_t>(a.GammaFactors[i]),
                  std::bit_cast<uint32_t>(b.GammaFactors[i]));
        EXPECT_EQ(std::bit_cast<uint32_t>(a.BackgroundFractions[i]),
                  std::bit_cast<uint32_t>(b.BackgroundFractions[i]));
    }
}

TEST(CorrectionFile, WrittenAndReadBackIsTheSameCorrectionBitForBit) {
    const TCorrectionFile c = FullCorrection();
    TempFolder folder;
    const std::string name = folder.File("look.twcorr");
    std::string message;
    ASSERT_TRUE(SaveCorrectionFile(name, c, message)) << message;
    TCorrectionFile back;
    ASSERT_TRUE(LoadCorrectionFile(name, back, message)) << message;
    EXPECT_EQ(back.Operation, ioCorrectLayer);
    EXPECT_EQ(back.FilterPasses, 3);
    ExpectSameParams(*back.Remembered.ImageCorrection, *c.Remembered.ImageCorrection);
    ExpectSameParams(*back.Remembered.LayerCorrection, *c.Remembered.LayerCorrection);
    // Records that were empty must come back empty, not as records with default values.
    EXPECT_FALSE(back.Remembered.Paint[0]);
    ASSERT_TRUE(back.Remembered.Paint[1]);
    EXPECT_EQ(back.Remembered.Paint[1]->Boxes, c.Remembered.Paint[1]->Boxes);
    EXPECT_EQ(back.Remembered.Paint[1]->Color.Red, 3); // TPixelColor is blue, green, red
    EXPECT_FALSE(back.Remembered.Paint[2]);
    EXPECT_EQ(*back.Remembered.FilterBoxes, *c.Remembered.FilterBoxes);
    // The text is JSON any reader takes, with the format and version up front.
    const nlohmann::json doc = nlohmann::json::parse(CorrectionFileText(c));
    // Format and version are what tell a reader whether the rest can be understood, so their
    // spelling is fixed here.
    EXPECT_EQ(doc["format"], "tintwise-correction");
    EXPECT_EQ(doc["version"], 1);
    // A record without a mix has no such field: such files read as before.
    EXPECT_FALSE(doc["imageCorrection"].contains("channelMix"));
    EXPECT_TRUE(doc["layerCorrection"].contains("channelMix"));
}

// A valid file changed in one place, and what the refusal must name.
struct TDamage {
    const char* Name;
    // Edits the parsed JSON in place. The path it touches has to exist in the valid text, or the
    // edit would add a field and test something else.
    std::function<void(nlohmann::json&)> Change;
    // The full path the parser must report, with list positions counted from 0, such as
    // imageCorrection.tableSets[1].red[17].
    const char* Field;
    // Only a piece of the reason, so the wording around it may change without breaking the case.
    const char* ReasonPart;
};

TEST(CorrectionFile, DamagedOrForeignFilesAreRefusedNamingTheField) {
    // The values sit just past a limit or have the wrong type. 256 is one above the highest level,
    // erase(3) leaves 255 numbers in a table, 1.5 must not be rounded to a level, and the number 1
    // must not pass for true.
    const TDamage cases[] = {
        {"other program", [](auto& j) { j["format"] = "something-else"; }, "format",
         "not a Tintwise correction file"},
        {"newer version", [](auto& j) { j["version"] = 2; }, "version", "reads version 1 only"},
        {"no version", [](auto& j) { j.erase("version"); }, "version", "missing"},
        {"operation 6", [](auto& j) { j["operation"] = 6; }, "operation", "from 0 to 5"},
        {"passes 0", [](auto& j) { j["filterPasses"] = 0; }, "filterPasses", "from 1 to 10"},
        {"level 256", [](auto& j) { j["imageCorrection"]["tableSets"][1]["red"][17] = 256; },
         "imageCorrection.tableSets[1].red[17]", "from 0 to 255"},
        {"level 1.5", [](auto& j) { j["layerCorrection"]["levelTables"]["blue"][0] = 1.5; },
         "layerCorrection.levelTables.blue[0]", "whole number"},
        {"short table", [](auto& j) { j["imageCorrection"]["tableSets"][0]["green"].erase(3); },
         "imageCorrection.tableSets[0].green", "256 numbers"},
        {"negative gamma", [](auto& j) { j["imageCorrection"]["gammaFactors"][9] = -1; },
         "imageCorrection.gammaFactors[9]", "from 0 to"},
        {"fraction above 1",
         [](auto& j) { j["imageCorrection"]["backgroundFractions"][200] = 1.5; },
         "imageCorrection.backgroundFractions[200]", "from 0 to 1"},
        {"channel 4", [](auto& j) { j["layerCorrection"]["backgroundChannel"] = 4; },
         "layerCorrection.backgroundChannel", "from 1 to 3"},
        {"box bound", [](auto& j) { j["filterBoxes"][0]["maxM"] = 70000; }, "filterBoxes[0].maxM",
         "from 0 to 65535"},
        {"colour missing", [](auto& j) { j["fillLayer"]["color"].erase("blue"); },
         "fillLayer.color.blue", "missing"},
        {"unknown field", [](auto& j) { j["imageCorrection"]["sharpen"] = true; },
         "imageCorrection.sharpen", "not a field"},
        {"flag as number", [](auto& j) { j["imageCorrection"]["gammaActive"] = 1; },
         "imageCorrection.gammaActive", "true or false"},
        {"list as object", [](auto& j) { j["filterBoxes"] = nlohmann::json::object(); },
         "filterBoxes", "list"},
        {"mix beyond 16", [](auto& j) { j["layerCorrection"]["channelMix"][1][2] = 40; },
         "layerCorrection.channelMix[1][2]", "from -16 to 16"},
        {"mix row short", [](auto& j) { j["layerCorrection"]["channelMix"][0].erase(2); },
         "layerCorrection.channelMix[0]", "3"},
    };
    const nlohmann::json valid = nlohmann::json::parse(CorrectionFileText(FullCorrection()));
    for (const TDamage& d : cases) {
        SCOPED_TRACE(d.Name);
        // A fresh copy for each case, so that it holds one fault only and the field reported can
        // be no other.
        nlohmann::json j = valid;
        d.Change(j);
        TCorrectionFile kept;
        // The text says ioCorrectLayer, so a parser that stored values as it went would overwrite
        // this before it met a later fault.
        kept.Operation = ioFilter; // must survive a refusal untouched
        std::string field, reason;
        EXPECT_FALSE(ParseCorrectionFile(j.dump(), kept, field, reason));
        EXPECT_EQ(field, d.Field);
        EXPECT_NE(reason.find(d.ReasonPart), std::string::npos) << reason;
        EXPECT_EQ(kept.Operation, ioFilter);
        EXPECT_FALSE(kept.Remembered.ImageCorrection);
    }
}

TEST(CorrectionFile, LoadMessagesNameTheFileAndTheField) {
    TempFolder folder;
    std::string message;
    TCorrectionFile c;
    // Not JSON at all, cut short, missing, a folder.
    WriteWholeFile(folder.File("broken.twcorr"), {'{', '"', 'f'});
    EXPECT_FALSE(LoadCorrectionFile(folder.File("broken.twcorr"), c, message));
    EXPECT_NE(message.find("broken.twcorr"), std::string::npos) << message;
    EXPECT_NE(message.find("not valid JSON"), std::string::npos) << message;
    EXPECT_FALSE(LoadCorrectionFile(folder.File("missing.twcorr"), c, message));
    EXPECT_NE(message.find("missing.twcorr"), std::string::npos) << message;
    // A folder may open like a file on some systems and fail only when read. Just the refusal is
    // checked, not its wording.
    EXPECT_FALSE(LoadCorrectionFile(folder.Path().string(), c, message));

    nlohmann::json j = nlohmann::json::parse(CorrectionFileText(FullCorrection()));
    j["version"] = 7;
    const std::string text = j.dump();
    WriteWholeFile(folder.File("future.twcorr"), std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_FALSE(LoadCorrectionFile(folder.File("future.twcorr"), c, message));
    // Checked in full, as this is the sentence a user sees: the file's name without its folder,
    // then the field, then the reason.
    EXPECT_EQ(message, "The correction file future.twcorr cannot be read: the field version is 7; "
                       "this program reads version 1 only.");
}

// Sizes and depths no correction reaches are refused before the text is parsed, in a child
// whose memory is measured: 60 MB of "[" once cost gigabytes.
TEST(CorrectionFile, FilesNoCorrectionReachesAreRefusedBeforeParsing) {
    TempFolder folder;
    const std::string written = CorrectionFileText(FullCorrection());
    // Keeps the size limit at more than four times a full correction, so that it cannot turn away
    // a real file.
    ASSERT_LT(written.size(), kMaxCorrectionFileBytes / 4);
    // 60 << 20 is the 62914560 in the first message. 33 lists are one more than the 32 allowed. In
    // the last case braces count as levels too, and since they are never closed, the depth has to
    // be reported before the syntax error.
    const struct {
        const char* file;
        std::string text;
        std::string reason;
    } cases[] = {
        {"brackets.twcorr", std::string(60 << 20, '['),
         "it is larger than any correction file (62914560 bytes)."},
        {"deep.twcorr", std::string(33, '[') + std::string(33, ']'),
         "its lists nest deeper than any correction file (more than 32 levels)."},
        {"deep-object.twcorr", "{\"format\": " + std::string(40, '{'),
         "its lists nest deeper than any correction file (more than 32 levels)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteWholeFile(folder.File(c.file), std::vector<uint8_t>(c.text.begin(), c.text.end()));
        // The child hands back the result as Answer and the message as Text, and its memory is
        // measured apart from what this process already uses.
        const TChildRun run = RunInChild([&](std::string& message) {
            TCorrectionFile correction;
            return LoadCorrectionFile(folder.File(c.file), correction, message);
        });
        // A crash or a kill for lack of memory must end the test here, before the child's answer
        // is looked at.
        ASSERT_TRUE(run.Finished);
        EXPECT_FALSE(run.Answer);
        EXPECT_EQ(run.Text,
                  "The correction file " + std::string(c.file) + " cannot be read: " + c.reason);
        // 100 << 20 is 104857600 bytes, more than the 60 MB file itself but far less than building
        // a value for each bracket would take.
        EXPECT_LT(run.PeakRiseBytes, int64_t(100) << 20);
    }
    // Brackets inside strings are text, not depth: the field's own check answers.
    nlohmann::json j = nlohmann::json::parse(written);
    // Forty brackets would pass the limit of 32 if the depth check counted them inside quotes.
    j["format"] = std::string(40, '[');
    std::string field, reason;
    TCorrectionFile c;
    EXPECT_FALSE(ParseCorrectionFile(j.dump(), c, field, reason));
    EXPECT_EQ(field, "format");
}

TEST(CorrectionFile, IsCompleteOnlyWithTheRecordOfItsOperation) {
    TCorrectionFile c = FullCorrection();
    std::string message;
    // These four have their record in FullCorrection: image, layer, the middle paint record and
    // the filter boxes.
    for (int op : {ioCorrectImage, ioCorrectLayer, ioFillLayer, ioFilter}) {
        c.Operation = op;
        EXPECT_TRUE(CorrectionIsComplete(c, message)) << op;
    }
    for (int op : {ioReplaceColor, ioTransferLayer}) {
        c.Operation = op;
        EXPECT_FALSE(CorrectionIsComplete(c, message)) << op;
    }
    // The message is the one from the last round, so ioTransferLayer has to stay last in the list
    // above.
    EXPECT_NE(message.find("transferLayer"), std::string::npos) << message;
}

TEST(CorrectionFile, SavingIntoAFolderThatIsMissingFailsNamingTheFile) {
    TempFolder folder;
    std::string message;
    // Neither "no" nor "no/such" exists; saving has to fail instead of creating them.
    EXPECT_FALSE(SaveCorrectionFile(folder.File("no/such/look.twcorr"), FullCorrection(), message));
    EXPECT_NE(message.find("look.twcorr"), std::string::npos) << message;
}

} // namespace

namespace {

// Files the fuzzer found, each refused with a reason and nothing else.
TEST(CorrectionFile, CrashersAreRefusedCleanly) {
    const std::filesystem::path folder =
        std::filesystem::path(TINTWISE_TEST_DATA_DIR) / "crashers" / "twcorr";
    int seen = 0;
    // Takes every file in the folder, so a new sample needs no change here. A missing folder makes
    // the iterator throw, which fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        TCorrectionFile c;
        std::string message;
        EXPECT_FALSE(LoadCorrectionFile(entry.path().string(), c, message));
        EXPECT_NE(message.find(entry.path().filename().string()), std::string::npos) << message;
        ++seen;
    }
    // Without this an empty folder would pass with nothing tested.
    EXPECT_GT(seen, 0);
}

} // namespace

namespace {

TEST(CorrectionFile, MeasureEachFileKeepsRegionsAndSettings) {
    TCorrectionFile c;
    TMeasureEachFile m;
    // The second region carries a colour of its own with three different channels. Red must return
    // as 200 and blue as 50, which catches the two being swapped, as TPixelColor stores blue
    // first.
    m.Regions = {{akRefWhite, {1, 2, 30, 40}, 0, {}},
                 {akColorRegion, {5, 6, 7, 8}, 1, MakeColor(200, 100, 50)}};
    m.AutoPermitted = false;
    m.WhiteLevel = 3;
    m.BlackPaint = false;
    m.RefColorMode = 1;
    m.Threshold = 2.5;
    m.GrayLevel = 128;
    c.Measure = m;
    std::string field, reason;
    TCorrectionFile back;
    ASSERT_TRUE(ParseCorrectionFile(CorrectionFileText(c), back, field, reason))
        << field << " " << reason;
    // Has to be an ASSERT, since the lines below reach through the optional value.
    ASSERT_TRUE(back.Measure);
    ASSERT_EQ(back.Measure->Regions.size(), 2u);
    EXPECT_EQ(back.Measure->Regions[1].Rect, (TRect{5, 6, 7, 8}));
    EXPECT_EQ(back.Measure->Regions[1].Color.Red, 200);
    EXPECT_EQ(back.Measure->Regions[1].Color.Blue, 50);
    EXPECT_FALSE(back.Measure->AutoPermitted);
    EXPECT_EQ(back.Measure->WhiteLevel, 3);
    EXPECT_FALSE(back.Measure->BlackPaint);
    EXPECT_EQ(back.Measure->RefColorMode, 1);
    EXPECT_DOUBLE_EQ(back.Measure->Threshold, 2.5);
    // 128 and the 2.5 above are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(back.Measure->GrayLevel, 128.0);
    // Such a file is complete for Correct image without tables; a file without it reads as before.
    std::string message;
    EXPECT_TRUE(CorrectionIsComplete(back, message));
    // A correction without measuring leaves the field out altogether instead of writing null.
    EXPECT_FALSE(
        nlohmann::json::parse(CorrectionFileText(TCorrectionFile{})).contains("measureEachFile"));
    // A region of another kind is refused by its place.
    nlohmann::json j = nlohmann::json::parse(CorrectionFileText(c));
    // Only the kind of the second region changes, so the position [1] in the reported path shows
    // that the parser accepted the first region and counts from 0.
    j["measureEachFile"]["regions"][1]["kind"] = 4;
    EXPECT_FALSE(ParseCorrectionFile(j.dump(), back, field, reason));
    EXPECT_EQ(field, "measureEachFile.regions[1].kind");
}

} // namespace
