#include <gtest/gtest.h>

#include "element/element_messages.h"

namespace {

TEST(ElementMessages, ExplainTaskError) {
    struct Case {
        const char* error;
        const char* shown;
    } cases[] = {
        {"Cannot Find Sensor: Timeout",
         "Cannot Find Sensor: Timeout\r\nDevice is possibly powered off or not in "
         "Configuration Mode!"},
        {"This device is not supported!", "This device is not supported!"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExplainTaskError(c.error), c.shown) << c.error;
    }
}

}  // namespace
