// A sensor that does not answer on the radio type chosen for it is looked for on the others,
// in virtual time against the virtual sensor: reads go on with the radio type that answered
// and say so; an Update writes nothing on another radio type; a sensor that answers on none
// gets an error that names where the radio type is chosen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/temp_folder.h"
#include "device/device_ids.h"
#include "device/virtual_ftdi_driver.h"
#include "model/radio_type.h"
#include "model/setup_json.h"
#include "operations/cable_session.h"
#include "operations/radio_type_search.h"
#include "operations/update_progress.h"
#include "sim/saved_state.h"
#include "sim/scenario.h"
#include "sim/scenario_radio_type.h"
#include "session_fixture.h"
#include "sim/virtual_sensor.h"

namespace {

class RadioTypeSearch : public SessionTest {
  protected:
    void PlugIn(const std::string& name, const std::function<void(TScenario&)>& adjust = {}) {
        ASSERT_EQ(LoadScenario(name, scenario_), "");
        if (adjust) {
            adjust(scenario_);
        }
        SessionTest::PlugIn(scenario_);
    }

    // A Retrieve of the sensor in a session (a run of the tool) with the radio type given;
    // the setup read, the time it took.
    TSessionResult Retrieve(int radioType, TSensorSetup& read, int64_t& tookMs) {
        setup_.RadioType = radioType;
        TCableSession session(driver_, setup_);
        EXPECT_TRUE(session.Open().Ok());
        const int64_t start = clock_.NowMs();
        TSessionResult result = session.Retrieve(read);
        tookMs = clock_.NowMs() - start;
        usedRadioType_ = session.RadioType();
        return result;
    }

    TScenario scenario_;
    int usedRadioType_ = -1;
};

// Each radio family behind a setting for another: the Retrieve reads the sensor whole on the
// radio type that answered (as a Retrieve with the right setting reads it), and says which.
TEST_F(RadioTypeSearch, ReadsGoOnWithTheRadioTypeThatAnswered) {
    struct Case {
        const char* scenario;
        int chosen;
        const char* note;
    };
    const Case cases[] = {
        {"digi-xsc", rtWifi,
         "The sensor answered as a sensor with a Digi XBee 900 radio, not with a Wi-Fi radio as "
         "set. Give --radio digi to reach it at once."},
        {"no-radio", rtWifi,
         "The sensor answered as a sensor with no radio, not with a Wi-Fi radio as set. Give "
         "--radio none to reach it at once."},
        {"wifi-temperature", rtDigiXSC,
         "The sensor answered as a sensor with a Wi-Fi radio, not with a Digi XBee 900 radio as "
         "set. Give --radio wifi to reach it at once."},
        {"wifi-temperature", rtNone,
         "The sensor answered as a sensor with a Wi-Fi radio, not with no radio as set. Give "
         "--radio wifi to reach it at once."},
        {"no-radio", rtDigiXSC,
         "The sensor answered as a sensor with no radio, not with a Digi XBee 900 radio as set. "
         "Give --radio none to reach it at once."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " as " + RadioTypeShortName(c.chosen));
        PlugIn(c.scenario);
        const int right = RadioTypeOf(scenario_);
        TSensorSetup expected;
        int64_t rightMs = 0;
        ASSERT_TRUE(Retrieve(right, expected, rightMs).Ok());
        const QJsonObject stateBefore = sensor_->State();

        TSensorSetup read;
        int64_t tookMs = 0;
        const TSessionResult result = Retrieve(c.chosen, read, tookMs);
        ASSERT_TRUE(result.Ok()) << result.Text;
        EXPECT_EQ(result.Text, c.note);
        EXPECT_EQ(usedRadioType_, right);
        EXPECT_EQ(SensorSetupToJson(read), SensorSetupToJson(expected));
        // Nothing was written on the way.
        EXPECT_EQ(SavedSetupState(sensor_->State()), SavedSetupState(stateBefore));
    }
}

// The right radio type costs no more than before: no search, no note.
TEST_F(RadioTypeSearch, RightRadioTypeIsNotSearched) {
    for (const char* name : {"wifi-temperature", "digi-xsc", "no-radio"}) {
        SCOPED_TRACE(name);
        PlugIn(name);
        TSensorSetup read;
        int64_t tookMs = 0;
        const TSessionResult result = Retrieve(RadioTypeOf(scenario_), read, tookMs);
        EXPECT_TRUE(result.Ok());
        EXPECT_EQ(result.Text, "");
        EXPECT_EQ(TempFolder::Read(folder_.File("OutputLog.txt")).find("Trying radio type"),
                  std::string::npos);
    }
}

// An Update's file was checked for the chosen radio type: on a sensor that answers on another
// one, nothing is written and the way to choose the right one is said.
TEST_F(RadioTypeSearch, UpdateWritesNothingOnAnotherRadioType) {
    PlugIn("digi-xsc");
    TSensorSetup read;
    int64_t tookMs = 0;
    ASSERT_TRUE(Retrieve(rtDigiXSC, read, tookMs).Ok());
    read.TransmitPeriod = read.TransmitPeriod == 900 ? 300 : 900;
    setup_.RadioType = rtWifi;
    TSetupFile file;
    ASSERT_FALSE(ReadSetupFile(SensorSetupToJson(read), rtWifi, file).Failed());
    const QJsonObject stateBefore = sensor_->State();

    TCableSession session(driver_, setup_);
    ASSERT_TRUE(session.Open().Ok());
    std::string message;
    const TSessionResult result = session.Update(file, message);
    EXPECT_EQ(result.End, TSessionEnd::Failed);
    EXPECT_EQ(result.Text, std::string(kNothingWritten) +
                               "\nThe sensor answered as a sensor with a Digi XBee 900 radio, not "
                               "with a Wi-Fi radio as set. Give --radio digi to reach it at once.");
    EXPECT_EQ(message, "");
    EXPECT_EQ(SavedSetupState(sensor_->State()), SavedSetupState(stateBefore));
}

// A sensor that answers on no radio type: the chosen one's error with its advice, and where
// the radio type is chosen.
TEST_F(RadioTypeSearch, NoRadioTypeAnsweredNamesWhereItIsChosen) {
    // The board never answers; neither does the modem.
    PlugIn("digi-xsc", [](TScenario& s) {
        TSimFault fault;
        fault.kind = TSimFaultKind::DropReply;
        s.faults = {fault};
    });
    TSensorSetup read;
    int64_t tookMs = 0;
    const TSessionResult result = Retrieve(rtWifi, read, tookMs);
    EXPECT_EQ(result.End, TSessionEnd::Failed);
    EXPECT_EQ(result.Text, std::string("Cannot Find Sensor: Timeout") + errortext::kPowerCycleHint +
                               "\nThe sensor answered neither with a Wi-Fi radio as set nor with "
                               "a Digi XBee 900 radio or no radio. If it is on, check its radio "
                               "type (--radio none|wifi|digi|other|zigbee).");
    EXPECT_EQ(usedRadioType_, rtWifi);
}

TEST(RadioTypeNotes, WindowWordsNameTheMenu) {
    TRadioTypeSearch found{.Chosen = rtWifi, .Tried = {rtDigiXSC}, .Answered = rtDigiXSC};
    EXPECT_EQ(RadioTypeNote(found, TRadioChoiceWords::Window),
              "The sensor answered as a sensor with a Digi XBee 900 radio, not with a Wi-Fi "
              "radio as set. Choose Options > RadioType > Digi XBee 900 to reach it at once.");
    TRadioTypeSearch none{.Chosen = rtNone, .Tried = {rtWifi, rtDigiXSC}, .Answered = -1};
    EXPECT_EQ(RadioTypeNote(none, TRadioChoiceWords::Window),
              "The sensor answered neither with no radio as set nor with a Wi-Fi radio or a Digi "
              "XBee 900 radio. If it is on, check its radio type (Options > RadioType).");
}

// Only a sensor silent on its radio type is looked for elsewhere, and only on the families
// that can answer after what failed.
TEST(RadioTypeNotes, TypesTriedAfterAFailure) {
    const TError timeout = ErrorOf(TErrorKind::Timeout);
    struct Case {
        const char* name;
        int chosen;
        TError error;
        std::vector<int> tried;
    };
    const Case cases[] = {
        {"Wi-Fi radio silent",
         rtWifi,
         timeout.InStep(TFailedStep::FindSensor, "Cannot Find Sensor: "),
         {rtDigiXSC, rtNone}},
        {"board silent behind no radio",
         rtNone,
         timeout.InStep(TFailedStep::SensorVersion, "Find Sensor Version Error: "),
         {rtWifi, rtDigiXSC}},
        {"a radio's command line answered for the board",
         rtDigiXSC,
         OtherError("Bad Response")
             .InStep(TFailedStep::SensorVersion, "Find Sensor Version Error: "),
         {rtWifi, rtNone}},
        {"refused login",
         rtNone,
         TError(TErrorKind::LoginFailed, "Login failed: Invalid password!")
             .InStep(TFailedStep::SensorVersion, "Find Sensor Version Error: "),
         {}},
        {"board silent behind ZigBee",
         rtDigiZigbee,
         timeout.InStep(TFailedStep::SensorVersion, "Find Sensor Version Error: "),
         {rtWifi, rtDigiXSC}},
        {"board silent behind an answering Wi-Fi radio",
         rtWifi,
         timeout.InStep(TFailedStep::SensorVersion, "Find Sensor Version Error: "),
         {}},
        {"Digi modem silent, board answered",
         rtDigiXSC,
         timeout.InStep(TFailedStep::RadioCommandMode, "Cannot Initialize Radio: "),
         {rtNone}},
        {"pulled cable",
         rtWifi,
         ErrorOf(TErrorKind::UsbProgrammer).InStep(TFailedStep::FindSensor, "Cannot Find Sensor: "),
         {}},
        {"time-out in a script command", rtWifi, timeout.WithContext("Command - get ip: "), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RadioTypesToTry(c.chosen, c.error), c.tried);
    }
}

}  // namespace
