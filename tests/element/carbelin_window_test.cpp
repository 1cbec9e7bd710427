#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

#include "core/clock.h"
#include "core/product.h"
#include "core/scoped_env.h"
#include "device/device_ids.h"
#include "element/window/carbelin_window.h"
#include "frontend/wait.h"
#include "frontend/window_fixture.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

namespace {

// Carbelin's window over temporary folders, with a virtual sensor behind the cable in virtual
// time; boxes are recorded.
class CarbelinWindowTest : public ::testing::Test {
  protected:
    CarbelinWindowTest()
        : setupEnv_("CARBELIN_SETUP_DIR", (root_.path() + "/setup").toUtf8()),
          dataEnv_("CARBELIN_DATA_DIR", (root_.path() + "/data").toUtf8()),
          runtimeEnv_("XDG_RUNTIME_DIR", root_.path().toUtf8()) {
        SetProduct({"Carbelin", "Carbelin", carbelin::TfrmMain::kProductVersion});
    }

    void PlugIn(const std::string& scenarioName) {
        TScenario scenario;
        ASSERT_EQ(LoadScenario(scenarioName, scenario), "");
        sensor_ = std::make_unique<TVirtualSensor>(scenario);
        device_ =
            driver_->PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), sensor_.get());
    }
    carbelin::TfrmMain& Show() {
        window_ = std::make_unique<carbelin::TfrmMain>(
            carbelin::TfrmMainServices{&messages_, [this] { return driver_; }});
        window_->show();
        return *window_;
    }
    QString Field(const char* name) const { return window_->findChild<QLineEdit*>(name)->text(); }

    QTemporaryDir root_;
    ScopedEnv setupEnv_;
    ScopedEnv dataEnv_;
    ScopedEnv runtimeEnv_;
    VirtualClock clock_{100000};
    ScopedClock scopedClock_{clock_};
    std::shared_ptr<TVirtualFtdiDriver> driver_ = std::make_shared<TVirtualFtdiDriver>();
    std::unique_ptr<TVirtualSensor> sensor_;
    int device_ = 0;
    TRecordedMessages messages_;
    std::unique_ptr<carbelin::TfrmMain> window_;
};

TEST_F(CarbelinWindowTest, DetectsTheCableAndShowsTheElementsInfo) {
    carbelin::TfrmMain& window = Show();
    ASSERT_FALSE(window.TerminationRequested());
    EXPECT_EQ(window.windowTitle(), "Carbelin");
    EXPECT_EQ(window.findChild<QAction*>("mnExploreData")->text(),
              "Explore Data - \"" + root_.path() + "/data\" ...");
    EXPECT_EQ(window.findChild<QAction*>("mnExploreSetup")->text(),
              "Explore Setup - \"" + root_.path() + "/setup\" ...");
    // No cable yet: still looking.
    EXPECT_TRUE(WaitFor([&] { return window.PanelText(0) == "Looking for USB Programmer..."; }));
    EXPECT_FALSE(window.Connected());

    PlugIn("co2");
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    EXPECT_EQ(window.PanelText(0), "Found USB Programmer");

    auto* pages = window.findChild<QTabWidget*>("pcMain");
    pages->setCurrentWidget(window.findChild<QWidget*>("tsInfo"));
    ASSERT_TRUE(WaitFor(
        [&] { return messages_.Shown.contains("Information: Parameters Retrieved!"); }, 60000))
        << messages_.Shown.join(" | ").toStdString();
    EXPECT_FALSE(window.OperationRunning());
    EXPECT_EQ(Field("edElementFWVer"), "1.05.16");
    EXPECT_EQ(Field("edSensorSerialNumber").size(), 8);
    EXPECT_FALSE(Field("edSensorFWVer").isEmpty());
    EXPECT_FALSE(Field("edRadioFWVer").isEmpty());
    EXPECT_EQ(window.PanelText(1), "Parameters Read");
}

TEST_F(CarbelinWindowTest, ASensorWithoutElementIsNotSupported) {
    PlugIn("wifi-temperature");
    carbelin::TfrmMain& window = Show();
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    window.btInfoGetClick();
    ASSERT_TRUE(WaitFor([&] { return !window.OperationRunning(); }, 60000));
    EXPECT_TRUE(messages_.Shown.contains("Error: This device is not supported!"))
        << messages_.Shown.join(" | ").toStdString();
    EXPECT_EQ(Field("edElementFWVer"), "");
}

TEST_F(CarbelinWindowTest, UnpluggingShowsTheLossAndSearchesAgain) {
    PlugIn("co2");
    carbelin::TfrmMain& window = Show();
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    driver_->Pull(device_);
    ASSERT_TRUE(WaitFor([&] { return !window.Connected(); }));
    // Lost, then at once searching again.
    EXPECT_TRUE(window.PanelText(0) == "USB Programmer Disconnected" ||
                window.PanelText(0) == "Looking for USB Programmer...")
        << window.PanelText(0).toStdString();
}

}  // namespace
