/*
 * Checks how TSerialBuffer pulls readings out of received text. Append adds text and
 * ExtractReading returns the next complete reading line without its line end, or "" when there is
 * none. Text shows what is left after each call. The buffer also keeps its length bounded when no
 * line ends arrive.
 */
#include <gtest/gtest.h>

#include "element/serial_buffer.h"

namespace {

TEST(SerialBuffer, TwoReadingsThenNothing) {
    TSerialBuffer buffer;
    buffer.Append(" Z 00612 z 00615\r\n Z 00613 z 00611\r\n");
    EXPECT_EQ(buffer.ExtractReading(), " Z 00612 z 00615");
    EXPECT_EQ(buffer.ExtractReading(), " Z 00613 z 00611");
    EXPECT_EQ(buffer.ExtractReading(), "");
    EXPECT_EQ(buffer.Text(), "");
}

// Each case extracts once and then checks the remainder. Text without a line end stays whole.
// Shorter lines in front are consumed on the way to a reading, and noise before a reading is cut
// off. A line one digit too long yields "" but is consumed, so the valid line after it stays for
// the next call. Lines that hold no reading, or only line ends, leave nothing behind.
TEST(SerialBuffer, LinesThatAreNoReadings) {
    struct Case {
        const char* received;
        const char* first;
        const char* rest;  // what stays after the first extraction
    } cases[] = {
        {" Z 00612 z 0061", "", " Z 00612 z 0061"},                    // not complete yet
        {" K 00001\r\n Z 00612 z 00615\r\n", " Z 00612 z 00615", ""},  // short lines skipped
        {"noise Z 00612 z 00615\r\n", " Z 00612 z 00615", ""},         // the end of the line counts
        {" Z 00612 z 006150\r\n Z 00612 z 00615\r\n", "", " Z 00612 z 00615\r\n"},
        {" R 00021 00007 X\r\n", "", ""},
        {"\r\n\r\n\r\n", "", ""},
    };
    for (const auto& c : cases) {
        TSerialBuffer buffer;
        buffer.Append(c.received);
        EXPECT_EQ(buffer.ExtractReading(), c.first) << c.received;
        EXPECT_EQ(buffer.Text(), c.rest) << c.received;
    }
}

TEST(SerialBuffer, DropsItsOldestHundredPastTwoHundred) {
    TSerialBuffer buffer;
    buffer.Append(std::string(200, 'a'));
    EXPECT_EQ(buffer.Text().size(), 200u);
    buffer.Append("b");
    // 200 characters fit, but the 201st goes over the limit, so the oldest 100 'a's are dropped
    // and 100 'a's plus "b" remain.
    EXPECT_EQ(buffer.Text(), std::string(100, 'a') + "b");
    // A stream without line ends never grows without bound.
    for (int i = 0; i < 1000; ++i) {
        buffer.Append(std::string(37, 'c'));
        // Appending 37 characters at a time checks the bound after every append, not only at the
        // 201st character.
        ASSERT_LE(buffer.Text().size(), TSerialBuffer::kMaxLength);
    }
}

}  // namespace
