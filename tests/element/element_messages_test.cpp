/*
 * Checks how ExplainTaskError turns a TError into the text shown to the user. A timeout gets its
 * context, the kind's name and a hint about power and Configuration Mode, and other errors show
 * their own text unchanged. An empty TError shows nothing.
 */
#include <gtest/gtest.h>

#include "element/element_messages.h"

namespace {

TEST(ElementMessages, ExplainTaskError) {
    struct Case {
        TError error;
        const char* shown;
    } cases[] = {
        {ErrorOf(TErrorKind::Timeout).WithContext("Cannot Find Sensor: "),
         "Cannot Find Sensor: Timeout\r\nDevice is possibly powered off or not in "
         "Configuration Mode!"},
        {OtherError("This device is not supported!"), "This device is not supported!"},
        // The hint follows the kind, not the words.
        {OtherError("Timeout reading"), "Timeout reading"},
        {TError(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExplainTaskError(c.error), c.shown) << c.error.Text();
    }
}

}  // namespace
