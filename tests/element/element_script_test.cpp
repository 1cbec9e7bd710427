/*
 * Checks the command scripts that drive the element through the board's pass-through. Each script
 * is flattened into text lines and compared with an expected list. Every script compared here
 * starts with one of two shared openings, so each expected list is that opening with the script's
 * own lines appended. The last test walks whole operation scripts to check where replies, the
 * result check and memory writes fall.
 */
#include <gtest/gtest.h>

#include "element/element_records.h"
#include "element/element_script.h"

namespace {

// Each item as "kind|text|timeout|c" (the kind by its place in TCmdKind), without the line
// end.
std::vector<std::string> Lines(const TCmdScript& script) {
    std::vector<std::string> lines;
    for (const auto& item : script) {
        std::string text = item->Cmd;
        if (item->Kind == TCmdKind::RawData) {
            // Only raw-data items carry the CR LF ending, and a missing ending fails with the text
            // shown. The two bytes are cut so expected lines read like "1|R 21|600|c": kind 1,
            // text R 21, timeout 600, collected.
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << text;
            text.resize(text.size() - 2);
        }
        lines.push_back(std::to_string(static_cast<int>(item->Kind)) + "|" + text + "|" +
                        std::to_string(item->Timeout) + (item->Collect ? "|c" : ""));
    }
    return lines;
}

// The two openings differ only in the element's first line, K 0 or K 1.
const std::vector<std::string> kOpeningK0 = {"3|%%AE|100", "4|CMDCUSTOM PASSTHRUSTARTED|0",
                                             "1|K 0|500"};
const std::vector<std::string> kOpeningK1 = {"3|%%AE|100", "4|CMDCUSTOM PASSTHRUSTARTED|0",
                                             "1|K 1|500"};

// Takes the first list by value, so appending leaves the shared openings unchanged.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ElementScript, ReadScripts) {
    TCmdScript readings;
    // The readings script is the opening alone, ending on K 1 with no reads.
    BuildReadingsScript(readings);
    EXPECT_EQ(Lines(readings), kOpeningK1);

    // Retrieve scripts end their collected reads with sensor items (kind 2) for four memory
    // blocks, %%EF000B to 000E here and 000F to 0012 for calibration, then hand back with !2MODEM
    // at timeout 0.
    EXPECT_EQ(Lines(AdjustRetrieveOperationScript()),
              Join(kOpeningK0,
                   {"1|R 21|600|c", "1|R 22|600|c", "1|@|600|c", "1|p 8|600|c", "1|p 9|600|c",
                    "1|a|600|c", "1|s|600|c", "1|p 10|600|c", "1|p 11|600|c", "2|%%EF000B|600|c",
                    "2|%%EF000C|600|c", "2|%%EF000D|600|c", "2|%%EF000E|600|c", "4|!2MODEM|0"}));
    EXPECT_EQ(
        Lines(CalibRetrieveOperationScript()),
        Join(kOpeningK1, {"1|p 10|600|c", "1|p 11|600|c", "2|%%EF000F|600|c", "2|%%EF0010|600|c",
                          "2|%%EF0011|600|c", "2|%%EF0012|600|c", "4|!2MODEM|0"}));
    EXPECT_EQ(Lines(InfoOperationScript()), Join(kOpeningK0, {"1|Y|600", "4|!2MODEM|0"}));
}

TEST(ElementScript, AdjustUpdate) {
    struct Case {
        TAdjustParms parms;
        std::vector<std::string> lines;
    };
    // Each value goes out as a high and low byte. Range 1 writes 19*256+136 = 5000 to registers
    // 21/22 and the clip 4500 = 17*256+148 to 23/24. Background 400 = 1*256+144 goes through P 8/P
    // 9 and outside level 420 = 1*256+164 through P 10/P 11. StartupAutoCalInterval 1.25 goes out
    // with one decimal as 1.2.
    TAdjustParms on;
    on.SensorRange = 1;
    on.ClipMaxValue = 4500;
    on.BackgroundAutoCal = true;
    on.StartupAutoCalInterval = 1.25;
    on.AutoCalFrequency = 7;
    on.AssumedBackground = 400;
    on.SignalFiltering = 16;
    on.Altitude = 8495;
    on.OutsideLevel = 420;
    TAdjustParms off;
    off.SensorRange = 7;         // unknown: the smallest range
    off.ClipMaxValue = 0x12710;  // low 16 bits
    // For off, range 7 writes 7*256+208 = 2000 and 0x12710 keeps 0x2710 = 39*256+16 = 10000. The
    // defaults show as "@ 0", A 32, S 8192, and 450 = 1*256+194 for both levels.
    const Case cases[] = {
        {on,
         {"1|W 0 19 21|600", "1|W 0 136 22|600", "1|W 0 17 23|600", "1|W 0 148 24|600",
          "1|@ 1.2 7.0|600", "1|P 8 1|600", "1|P 9 144|600", "1|A 16|600", "1|S 8495|600",
          "1|P 10 1|600", "1|P 11 164|600"}},
        {off,
         {"1|W 0 7 21|600", "1|W 0 208 22|600", "1|W 0 39 23|600", "1|W 0 16 24|600", "1|@ 0|600",
          "1|P 8 1|600", "1|P 9 194|600", "1|A 32|600", "1|S 8192|600", "1|P 10 1|600",
          "1|P 11 194|600"}},
    };
    for (const auto& c : cases) {
        TCmdScript script;
        BuildAdjustUpdateScript(c.parms, script);
        EXPECT_EQ(Lines(script), Join(kOpeningK0, c.lines));
    }
}

TEST(ElementScript, CalibrateByMethod) {
    struct Case {
        uint8_t method;
        std::vector<std::string> lines;
    } cases[] = {
        {cmAmbientAir,
         {"1|P 10 1|600", "1|P 11 164|600", "1|P 10 1|600", "1|P 11 164|600", "1|G|500|c"}},
        {cmNitrogenZero, {"1|U|500|c"}},
        {cmCompareValue, {"1|X 1000|500|c"}},
    };
    // Ambient air writes the outside level 420 twice before G. The other methods send only their
    // one collected line: U, or X with the compare value.
    for (const auto& c : cases) {
        TCalibCommand command;
        command.Method = c.method;
        command.AmbientLevel = 420;
        command.CompareValue = 1000;
        TCmdScript script;
        BuildCalibrateScript(command, script);
        EXPECT_EQ(Lines(script), Join(kOpeningK1, c.lines));
    }
    // The whole scripts: the record goes to the board's memory only after the element's lines
    // and the check of their result; "G" is the seventh reply, and the update's reads follow
    // its writes.
    TSensCalibInfo record;
    // Only Valid is set, so both operation scripts use the default command and parameters, and
    // both builders must return no error.
    record.Valid = true;
    TCalibCommand command;
    TCmdScript calibrate;
    ASSERT_EQ(CalibrateOperationScript(command, record, calibrate), "");
    TCmdScript update;
    ASSERT_EQ(AdjustUpdateOperationScript(TAdjustParms{}, record, update), "");
    // Directive items are not counted as replies, so G must come after six counted items. In the
    // update, R 21 must come after kAdjustUpdateFirstRead of them, so the reads follow the writes.
    for (const TCmdScript* script : {&calibrate, &update}) {
        std::vector<std::string> order;
        int replies = 0;
        for (const auto& item : *script) {
            if (item->Cmd == ElementLine("G")) {
                EXPECT_EQ(replies, 6);
            }
            if (script == &update && item->Cmd == ElementLine("R 21")) {
                EXPECT_EQ(replies, static_cast<int>(kAdjustUpdateFirstRead));
            }
            replies += item->Kind == TCmdKind::Directive ? 0 : 1;
            // An item is classed as element (raw data), record (a %%EE memory write), check (the
            // result-check marker) or not at all.
            const std::string kind = item->Kind == TCmdKind::RawData   ? "element"
                                     : item->Cmd.rfind("%%EE", 0) == 0 ? "record"
                                     : item->Cmd == kResultCheck       ? "check"
                                                                       : "";
            // Runs of one class collapse into a single entry. So the three-entry order holds only
            // if all element lines precede the check and the check precedes every record write.
            if (!kind.empty() && (order.empty() || order.back() != kind)) {
                order.push_back(kind);
            }
        }
        EXPECT_EQ(order, (std::vector<std::string>{"element", "check", "record"}));
    }
}

}  // namespace
