// A Retrieve on a sensor whose radio is not the one chosen under Options > RadioType: the
// window finds the radio type it answers on, writes nothing, keeps the chosen type, and its
// error box says where to choose the right one.
#include <gtest/gtest.h>

#include <QPushButton>

#include "core/temp_folder.h"
#include "frontend/status_bar.h"
#include "model/radio_type.h"
#include "sensor_window.h"
#include "sim/saved_state.h"

namespace {

TEST(MainWindowRadioSearch, RetrieveOnAnotherRadioTypeSaysWhichOneAnswered) {
    struct Case {
        const char* scenario;
        const char* box;
    };
    const Case cases[] = {
        {"digi-xsc",
         "Error: The sensor answered as a sensor with a Digi XBee 900 radio, not with a Wi-Fi "
         "radio as set. Choose Options > RadioType > Digi XBee 900 to reach it at once."},
        {"no-radio",
         "Error: The sensor answered as a sensor with no radio, not with a Wi-Fi radio as set. "
         "Choose Options > RadioType > None to reach it at once."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        SensorWindow sensor(c.scenario);
        TfrmMain& window = sensor.Show();
        ASSERT_EQ(window.RadioType(), rtWifi);  // the setting as it comes
        const QJsonObject before = SavedSetupState(sensor.State());
        sensor.Press("btRetrieve");
        EXPECT_EQ(sensor.TakeBoxes(), QStringList({"Beep: warning", c.box}));

        EXPECT_EQ(window.RadioType(), rtWifi);
        EXPECT_EQ(SavedSetupState(sensor.State()), before);
        EXPECT_FALSE(window.OperationRunning());
        EXPECT_EQ(window.StatusPanels().PanelText(1), "");
        EXPECT_TRUE(window.findChild<QPushButton*>("btRetrieve")->isEnabled());
        EXPECT_TRUE(window.IdleTimer().isActive());
        const std::string log = TempFolder::Read(sensor.Fixture.DataFolder() + "/OutputLog.txt");
        EXPECT_NE(log.find("Trying radio type"), std::string::npos);
        EXPECT_NE(log.find("  Identify Finished "), std::string::npos);
    }
}

}  // namespace
