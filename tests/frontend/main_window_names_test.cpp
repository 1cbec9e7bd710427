// Names the window derives from the product, the executable and the settings.
#include <gtest/gtest.h>

#include "frontend/main_window_names.h"

namespace {

TEST(MainWindowNames, FolderAndFileNames) {
    EXPECT_EQ(ProductFolderName(), "/Quorvane");
    // The test executable's name has no ".", so the product's name stands in for it.
    EXPECT_EQ(SettingsFileName(), "QuorvaneCfg.INI");
    EXPECT_EQ(LegacySettingsFileName(), "Quorvane.INI");
}

TEST(MainWindowNames, CaptionCarriesTheRadioTypeAfterFortyFourBlanks) {
    const std::string caption = WindowCaption(1);
    EXPECT_EQ(caption.substr(0, 52), "Quorvane" + std::string(44, ' '));
    EXPECT_EQ(caption.substr(52, 7), "Radio: ");
    EXPECT_GT(caption.size(), 59u);
}

TEST(MainWindowNames, CommandModeTriesNeedBothSettingsForSeven) {
    struct Case {
        bool extended, enterprise;
        int tries;
    };
    for (const Case& c :
         {Case{false, false, 4}, Case{true, false, 4}, Case{false, true, 4}, Case{true, true, 7}}) {
        EXPECT_EQ(CommandModeTries(c.extended, c.enterprise), c.tries)
            << c.extended << c.enterprise;
    }
}

}  // namespace
