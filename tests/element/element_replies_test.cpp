/*
 * Feeds hand-made element reply lists to the decoders of element_replies and checks what they set
 * and which error string they return. A TElementReplies list holds one reply string per command,
 * and each decoder reads fixed positions in it. The tests swap single positions of a known good
 * list to reach each branch. TakeElementReply classifies one raw reply. The Decode and Check
 * functions turn whole lists into TAdjustParms or TCalibCommand values or an error, and
 * ParseReadingLine and ElementFirmware handle reading lines and the version reply.
 */
#include <gtest/gtest.h>

#include <functional>

#include "element/element_replies.h"
#include "element/element_script.h"

namespace {

// The reply list of an adjustments retrieve with every position filled.
TElementReplies AdjustReplies() {
    // Position 0 answers %%AE with nothing, and position 1 ends in a bare CR. The later tests
    // index this list by position: 2 and 3 for the range pair, 4 for @, 6 for p 9, 7 for a, 8 for
    // s, and 9 and 10 for p 10 and p 11.
    return {"",                     // %%AE
            " K 00000\r",           // K 0
            " R 00021 00007\r\n",   // R 21
            " R 00022 00208\r\n",   // R 22: 2000
            " @ 1.0 7.0\r\n",       // @
            " p 00008 00001\r\n",   // p 8
            " p 00009 00194\r\n",   // p 9: 450
            " a 00032\r\n",         // a
            " s 08192\r\n",         // s
            " p 00010 00001\r\n",   // p 10
            " p 00011 00244\r\n"};  // p 11: 500
}

TEST(ElementReplies, DecodesAFullAdjustmentsRetrieve) {
    TAdjustParms parms;
    // SignalFiltering is preset to 0, so reaching 32 below shows that the a reply set it.
    parms.SignalFiltering = 0;
    ASSERT_EQ(DecodeAdjustParms(AdjustReplies(), parms), "");
    EXPECT_EQ(parms.SensorRange, 0);
    EXPECT_TRUE(parms.BackgroundAutoCal);
    EXPECT_EQ(parms.StartupAutoCalInterval, 1.0);
    EXPECT_EQ(parms.AutoCalFrequency, 7.0);
    EXPECT_EQ(parms.AssumedBackground, 450);
    EXPECT_EQ(parms.AutoCalSettings, 0);  // the default pair and background
    EXPECT_EQ(parms.SignalFiltering, 32);
    EXPECT_EQ(parms.Altitude, 8192);
    EXPECT_EQ(parms.OutsideLevel, 500);
}

TEST(ElementReplies, RangeFromTheRegisterPair) {
    struct Case {
        int high, low, range;
    } cases[] = {{19, 135, 0}, {19, 136, 1}, {39, 16, 2}, {0, 0, 0}, {255, 255, 2}};
    for (const Case& c : cases) {
        TElementReplies replies = AdjustReplies();
        char high[32], low[32];
        std::snprintf(high, sizeof high, " R 00021 %05d\r\n", c.high);
        std::snprintf(low, sizeof low, " R 00022 %05d\r\n", c.low);
        // Only the two range positions are replaced; every other reply stays as in the full list.
        replies[2] = high;
        replies[3] = low;
        TAdjustParms parms;
        ASSERT_EQ(DecodeAdjustParms(replies, parms), "");
        EXPECT_EQ(parms.SensorRange, c.range) << c.high << " " << c.low;
    }
}

TEST(ElementReplies, AutoCalibrationSettings) {
    struct Case {
        const char* at;
        const char* background;  // p 9 reply
        bool on;
        int settings;
        double startup, frequency;
        int assumed;
    } cases[] = {
        {" @ 0\r\n", " p 00009 00100\r\n", false, 0, 1.0, 7.0, 450},  // off: defaults
        {" @ 1.0 7.0\r\n", " p 00009 00194\r\n", true, 0, 1.0, 7.0, 450},
        {" @ 2.5 7.0\r\n", " p 00009 00194\r\n", true, 1, 2.5, 7.0, 450},
        {" @ 1.0 7.0\r\n", " p 00009 00200\r\n", true, 1, 1.0, 7.0, 456},
        {"\n @ 1.0 8.0\r", " p 00009 00194\r\n", true, 1, 1.0, 8.0, 450},
    };
    // An @ reply of 0 turns background calibration off and leaves startup, frequency and
    // background at 1.0, 7.0 and 450, even though p 9 differs. AutoCalSettings is 0 only for 1.0,
    // 7.0 and 450; startup 2.5, frequency 8.0 or a p 9 number six higher, giving 456, makes it 1.
    // A reply with LF first and CR last is still read.
    for (const auto& c : cases) {
        TElementReplies replies = AdjustReplies();
        replies[4] = c.at;
        replies[6] = c.background;
        TAdjustParms parms;
        ASSERT_EQ(DecodeAdjustParms(replies, parms), "") << c.at;
        EXPECT_EQ(parms.BackgroundAutoCal, c.on) << c.at;
        EXPECT_EQ(parms.AutoCalSettings, c.settings) << c.at;
        EXPECT_EQ(parms.StartupAutoCalInterval, c.startup) << c.at;
        EXPECT_EQ(parms.AutoCalFrequency, c.frequency) << c.at;
        EXPECT_EQ(parms.AssumedBackground, c.assumed) << c.at;
    }
}

// Untrusted replies: garbled, short, cut off or overlong lines give an error or leave the
// value, and never read past their end.
TEST(ElementReplies, DamagedRepliesInEveryPosition) {
    // Cut-off or unreadable range registers leave the range unreported without an error, while a
    // bad @, p, a or s reply is BadResponse. An empty or foreign reply at position 4 sets nothing,
    // and text after a whole p 11 reply is ignored. 5000 bytes fail only when they start with the
    // expected letter.
    struct Case {
        size_t position;
        std::string reply;
        const char* error;
    } cases[] = {
        {2, " R 0002", ""},                // range: not reported
        {3, " R 00022 0x0AB\r\n", ""},     // range: not reported
        {4, " @ 1.0\r\n", "BadResponse"},  // one number only
        {4, " @ one two\r\n", "BadResponse"},
        {4, " @", "BadResponse"},         // cut off
        {4, "", ""},                      // no answer: nothing set
        {4, " Z 00612 z 00615\r\n", ""},  // another line: nothing set
        {5, " p 000", "BadResponse"},
        {6, " p 00009 ab123\r\n", "BadResponse"},
        {6, " p 00009 -0001\r\n", "BadResponse"},
        {7, " a 0003", "BadResponse"},
        {8, " s 0819x\r\n", "BadResponse"},
        {8, " s", "BadResponse"},
        {9, " p 00010", "BadResponse"},
        {10, " p 00011 00244 and a great deal more that nobody asked for\r\n", ""},
        {10, std::string(5000, 'p'), "BadResponse"},
        {10, std::string(5000, '9'), ""},  // not the letter
    };
    for (const auto& c : cases) {
        TElementReplies replies = AdjustReplies();
        replies[c.position] = c.reply;
        TAdjustParms parms;
        EXPECT_EQ(DecodeAdjustParms(replies, parms), c.error)
            << c.position << ": " << c.reply.substr(0, 30);
    }
    // An empty list is no error and leaves every field at its default, as the comparison with a
    // fresh TAdjustParms shows.
    TAdjustParms parms;
    EXPECT_EQ(DecodeAdjustParms({}, parms), "");  // nothing answered: nothing changed
    EXPECT_EQ(parms, TAdjustParms{});
}

TEST(ElementReplies, OtherLetterOrNumberLeavesTheValue) {
    TElementReplies replies = AdjustReplies();
    replies[7] = " b 00005\r\n";        // not the "a" reply
    replies[9] = " p 00012 00001\r\n";  // not parameter 10
    // The presets stand for values already held; a reply with another letter or parameter number
    // must not overwrite them.
    TAdjustParms parms;
    parms.SignalFiltering = 17;
    parms.OutsideLevel = 999;
    ASSERT_EQ(DecodeAdjustParms(replies, parms), "");
    EXPECT_EQ(parms.SignalFiltering, 17);
    EXPECT_EQ(parms.OutsideLevel, 999);
}

TEST(ElementReplies, ARequiredReplyIsWholeOrLost) {
    const struct {
        const char* reply;
        const char* letter;
        size_t minLength;
        TElementAnswer answer;
        const char* kept;  // what the decoders get
    } cases[] = {
        {" R 00021 00007\r\n", "R", 14, TElementAnswer::Expected, " R 00021 00007\r\n"},
        {"\n R 00021 00007\r", "R", 14, TElementAnswer::Expected, "\n R 00021 00007\r"},
        {"", "R", 14, TElementAnswer::None, ""},
        {"\r\n", "R", 14, TElementAnswer::None, "\r\n"},
        {" R 00021 00007", "R", 14, TElementAnswer::None, " R 00021 00007"},  // no line end
        {" R 00021 0\r\n", "R", 14, TElementAnswer::None, " R 00021 0\r\n"},  // cut short
        {"\x13\xFE R 00021 00007\r\n", "R", 14, TElementAnswer::Expected, " R 00021 00007\r\n"},
        {" p 00010 00001\r\n", "R", 14, TElementAnswer::Other, " p 00010 00001\r\n"},
        {" ?\r\n", "a", 8, TElementAnswer::Other, " ?\r\n"},
        {" @ 0\r\n", "@", 4, TElementAnswer::Expected, " @ 0\r\n"},
        {" Y,1.05.16\r\n", "", 2, TElementAnswer::Expected, " Y,1.05.16\r\n"},
        {"x\r\n", "", 2, TElementAnswer::None, "x\r\n"},
    };
    // TakeElementReply reports an expected reply, no answer (None) or another answer (Other). None
    // covers an empty reply, a bare line end, no line end or fewer than minLength characters.
    // Other covers another letter or a ? reply. Bytes in front of an expected reply are stripped;
    // otherwise the string stays as received. With an empty letter the Y reply is expected, while
    // x with a line end is none.
    for (const auto& c : cases) {
        std::string reply = c.reply;
        EXPECT_EQ(TakeElementReply(reply, c.letter, c.minLength), c.answer) << c.reply;
        EXPECT_EQ(reply, c.kept) << c.reply;
    }
}

TEST(ElementReplies, AnAdjustmentsUpdateReadsBackWhatItWrote) {
    // What the element replies to the reads: range 5000, auto-calibration on with 1.0 and 7.0
    // days and 400 ppm, filter 16, altitude 8495, outside level 420.
    TElementReplies replies(kAdjustUpdateFirstRead, "");
    for (const char* read : {" R 00021 00019\r\n", " R 00022 00136\r\n", " @ 1.0 7.0\r\n",
                             " p 00008 00001\r\n", " p 00009 00144\r\n", " a 00016\r\n",
                             " s 08495\r\n", " p 00010 00001\r\n", " p 00011 00164\r\n"}) {
        replies.push_back(read);
    }
    TAdjustParms held;
    held.SensorRange = 1;
    held.BackgroundAutoCal = true;
    held.StartupAutoCalInterval = 1.0;
    held.AutoCalFrequency = 7.0;
    held.AssumedBackground = 400;
    held.SignalFiltering = 16;
    held.Altitude = 8495;
    held.OutsideLevel = 420;
    struct Case {
        const char* what;
        std::function<void(TAdjustParms&)> change;
        const char* error;
    } cases[] = {
        {"as held", [](auto&) {}, ""},
        {"intervals as written with one decimal", [](auto& p) { p.AutoCalFrequency = 7.04; }, ""},
        {"filter and altitude",
         [](auto& p) {
             p.SignalFiltering = 17;
             p.Altitude = 8344;
         },
         "Element holds other values than written: SignalFiltering, Altitude"},
        {"auto-calibration off", [](auto& p) { p.BackgroundAutoCal = false; },
         "Element holds other values than written: BackgroundAutoCal"},
        {"range", [](auto& p) { p.SensorRange = 2; },
         "Element holds other values than written: SensorRange"},
    };
    // Each case changes a copy of the held values. A frequency of 7.04 still matches the 7.0 read
    // back, and mismatches are named in one error, filter before altitude.
    for (const Case& c : cases) {
        TAdjustParms written = held;
        c.change(written);
        EXPECT_EQ(CheckAdjustUpdate(written, replies), c.error) << c.what;
    }
    // A read of another kind leaves the value as written; an unreadable one is an error.
    replies[kAdjustUpdateFirstRead + 5] = " ?\r\n";
    TAdjustParms written = held;
    written.SignalFiltering = 20;
    EXPECT_EQ(CheckAdjustUpdate(written, replies), "");
    replies[kAdjustUpdateFirstRead + 6] = " s 0x495\r\n";
    EXPECT_EQ(CheckAdjustUpdate(held, replies), "BadResponse");
}

TEST(ElementReplies, OutsideLevelAndCalibrationResult) {
    TCalibCommand command;
    ASSERT_EQ(
        DecodeOutsideLevel({"", " K 00001\r", " p 00010 00001\r\n", " p 00011 00244\r\n"}, command),
        "");
    // The K reply ends in a bare CR and is still accepted. The p 10 and p 11 pair, the same as in
    // AdjustReplies, gives the ambient level 500.
    EXPECT_EQ(command.AmbientLevel, 500);
    // A p 10 reply cut down to one digit is BadResponse.
    EXPECT_EQ(DecodeOutsideLevel({"", "", " p 00010 1\r\n", ""}, command), "BadResponse");

    // "%%AE", "K 1", four parameter writes, "G", then the record's memory writes.
    TElementReplies calibrate(11, "");
    struct Case {
        uint8_t method;
        const char* g;
        const char* error;
    } cases[] = {
        {cmAmbientAir, " G 00450\r\n", ""},
        {cmAmbientAir, " G 004", "Miscalibrated!  Please try again."},
        {cmAmbientAir, "", "Miscalibrated!  Please try again."},  // no answer is no calibration
        {cmAmbientAir, " ?\r\n", "Miscalibrated!  Please try again."},
        {cmNitrogenZero, "", ""},
        {cmCompareValue, " ?\r\n", ""},
    };
    // Position 6 holds the G reply. Only ambient-air calibration needs a whole G reply, and a
    // short, missing or ? reply gives the miscalibration message. Nitrogen-zero and compare-value
    // accept an empty or ? reply.
    for (const auto& c : cases) {
        calibrate[6] = c.g;
        TCalibCommand calib;
        calib.Method = c.method;
        EXPECT_EQ(CheckCalibrationResult(calib, calibrate), c.error) << int(c.method) << c.g;
    }
    calibrate.resize(3);  // a list cut short
    TCalibCommand calib;
    // A list of three entries lacks the G position, and with a default TCalibCommand it gives the
    // miscalibration message.
    EXPECT_EQ(CheckCalibrationResult(calib, calibrate), "Miscalibrated!  Please try again.");
}

TEST(ElementReplies, ReadingLinesAndFirmware) {
    struct Case {
        std::string line;
        const char* error;
        int filtered, unfiltered;
    } cases[] = {
        {" Z 00612 z 00615", "", 612, 615},
        {" Z 00612 z 006150", "Bad Response", 0, 0},  // 17 characters
        {" Z 00612 z 0061", "Bad Response", 0, 0},
        {" Z 0061x z 00615", "Bad Response", 0, 0},
        {" z 00612 Z 00615", "Bad Response", 0, 0},
        {"", "Bad Response", 0, 0},
    };
    // A reading line must be exactly 16 characters: upper-case Z with the filtered value, then
    // lower-case z with the unfiltered one. Any other length, a non-digit or swapped letters gives
    // an error spelled Bad Response, with a space, and both outputs stay 0.
    for (const auto& c : cases) {
        int filtered = 0, unfiltered = 0;
        EXPECT_EQ(ParseReadingLine(c.line, filtered, unfiltered), c.error) << c.line;
        EXPECT_EQ(filtered, c.filtered) << c.line;
        EXPECT_EQ(unfiltered, c.unfiltered) << c.line;
    }
    // ElementFirmware returns what follows Y and a comma up to the line end, later commas
    // included. Without that comma, or with no reply, it returns an empty string.
    EXPECT_EQ(ElementFirmware(" Y,1.05.16\r\n"), "1.05.16");
    EXPECT_EQ(ElementFirmware(" Y,K30,1.05\r"), "K30,1.05");
    EXPECT_EQ(ElementFirmware(" Y 1.05\r"), "");
    EXPECT_EQ(ElementFirmware(""), "");
}

}  // namespace
