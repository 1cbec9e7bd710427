/*
 * Runs element operations end to end against a simulated CO2 sensor. A virtual driver and USB
 * media carry the task's commands to the sensor, and a virtual clock stands in for time. Each test
 * inspects the task's replies and the sensor's JSON state. Run starts an operation, steps the task
 * until it ends and returns its error; wrappers add the result checks that calibrations and
 * adjustment updates need. Fault scenarios drop, cut or prefix element replies to show which
 * replies are asked again and which failures keep records unwritten.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "device/device_ids.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "element/calib_record.h"
#include "element/element_cmd_resp_task.h"
#include "element/element_operation.h"
#include "element/element_replies.h"
#include "element/element_script.h"
#include "element/ex_wifi_modem_task.h"
#include "element/readings_collection.h"
#include "element/serial_buffer.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

namespace {

// 2024-03-05 14:30:15 local, as days since 1899-12-30.
constexpr double kWhen = 45356.0 + (14 * 3600 + 30 * 60 + 15) / 86400.0;

// A calibration by the method, at 420 ppm ambient or against 1000 ppm, and the record that
// goes with it, made at kWhen by the person named.
TCalibCommand CalibrationBy(uint8_t method) {
    TCalibCommand command;
    command.Method = method;
    command.AmbientLevel = 420;
    command.CompareValue = 1000;
    return command;
}

TSensCalibInfo CalibrationRecord(uint8_t method, const std::string& by) {
    // Valid is set so the record is written. NextCalibration and CalValue stay at their defaults
    // unless a test sets them, and CalibratedAt is fixed so a read-back can be compared whole.
    TSensCalibInfo record;
    record.Valid = true;
    record.CalMethod = method;
    record.CalibratedAt = kWhen;
    record.CalibratedBy = by;
    return record;
}

// The virtual CO2 sensor behind a virtual cable in virtual time, with Carbelin's element task
// and radio task over it.
class ElementTaskTest : public ::testing::Test {
  protected:
    void Load(const std::string& scenarioName, uint32_t seed = 1,
              const std::function<void(TScenario&)>& change = {}) {
        // The seed is set after loading and the change is applied last, so a change may override
        // anything in the scenario.
        TScenario scenario;
        ASSERT_EQ(LoadScenario(scenarioName, scenario), "");
        scenario.seed = seed;
        if (change) {
            change(scenario);
        }
        if (sensor_) {  // another sensor behind another cable
            // The media is closed before the old device is pulled. The new sensor must exist
            // before PlugIn takes its pointer.
            media_.Close();
            driver_.Pull(device_);
        }
        sensor_ = std::make_unique<TVirtualSensor>(scenario);
        device_ =
            driver_.PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), sensor_.get());
        ASSERT_EQ(media_.Open(0), 1);
        task_.SetRadioTask(&radio_);
    }
    void SetUp() override { Load("co2"); }

    // Runs one operation to its end; returns its error ("" when it finished).
    std::string Run(TElementScriptBuilder build, bool queryRadio = false,
                    TElementCmdRespTask::TResultCheck check = {}) {
        StartElementOperation(task_, std::move(build), queryRadio, std::move(check));
        // The error stays "not ended" if neither callback fires, for instance when the 1000 steps
        // run out before the task reaches Ended.
        std::string error = "not ended";
        // The callbacks are set before the first Step, so they see this run's outcome; each Run
        // replaces those of the run before.
        task_.OnTaskError = [&error, this](TCmdRespTask&, const std::string& e) {
            error = e;
            task_.SetRadioMode(false);  // the window's stop after an error
        };
        task_.OnTaskFinished = [&error](TCmdRespTask&) { error.clear(); };
        // The done flag is ignored; only the Ended state or the step limit stops the loop.
        for (int steps = 0; task_.State() != TCmdRespTask::TState::Ended && steps < 1000; ++steps) {
            bool done = false;
            task_.Step(done);
        }
        return error;
    }
    template <typename Script>
    std::string RunScript(Script make) {
        // The made script replaces whatever the builder was given, and the builder reports no
        // error.
        return Run([make](TCmdScript& script) {
            script = make();
            return std::string();
        });
    }

    // The updates as the window runs them, with their result checks.
    std::string Calibrate(const TCalibCommand& command, const TSensCalibInfo& record) {
        // After the script, the check gets the task's replies and decides whether the calibration
        // took; the command is copied into it.
        return Run(
            [&](TCmdScript& script) { return CalibrateOperationScript(command, record, script); },
            false,
            [command](const std::vector<std::string>& replies) {
                return CheckCalibrationResult(command, replies);
            });
    }
    std::string UpdateAdjustments(const TAdjustParms& parms, const TSensCalibInfo& record) {
        return Run(
            [&](TCmdScript& script) { return AdjustUpdateOperationScript(parms, record, script); },
            false,
            [parms](const std::vector<std::string>& replies) {
                return CheckAdjustUpdate(parms, replies);
            });
    }

    // A missing part yields an empty object, whose fields read as 0, false or empty.
    QJsonObject State(const char* part) const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(sensor_->StateJson()))
            .object()[part]
            .toObject();
    }
    bool BoardPassThroughOpen() const { return State("board")["passThroughOpen"].toBool(); }

    TAdjustParms RetrieveAdjustments(TSensCalibInfo& record) {
        // Parameters and the adjustment record are decoded from the replies of one retrieve.
        EXPECT_EQ(RunScript(AdjustRetrieveOperationScript), "");
        TAdjustParms parms;
        EXPECT_EQ(DecodeAdjustParms(task_.Responses(), parms), "");
        EXPECT_EQ(DecodeCalibRecord(kAdjustmentRecord, task_.Responses(), record), "");
        return parms;
    }

    // Streams readings for the given seconds, one tick a second as the window's timer,
    // and stops them again; returns the filtered values.
    std::vector<int> CollectReadings(TReadingsCollection& readings, int seconds) {
        std::vector<int> values;
        // The readings script leaves the pass-through open, so the stream keeps arriving through
        // the radio task until SetRadioMode(false).
        EXPECT_EQ(Run([](TCmdScript& script) {
                      BuildReadingsScript(script);
                      return std::string();
                  }),
                  "");
        readings.Start(task_.SensorId());
        for (int tick = 0; tick < seconds; ++tick) {
            // Each tick advances virtual time one second and reads whatever the sensor sent since
            // the last tick.
            clock_.Advance(1000);
            std::string data;
            EXPECT_EQ(radio_.ReadAvailable(data), "");
            const TReadingTick result = readings.Tick(data, Now());
            EXPECT_NE(result, TReadingTick::Failed) << readings.Error();
            // Ticks without a whole reading add nothing, so fewer values than seconds can come
            // back.
            if (result == TReadingTick::Reading) {
                values.push_back(readings.Current());
            }
        }
        EXPECT_EQ(task_.SetRadioMode(false), "");
        return values;
    }
    // Counts days from the same base as kWhen, at 86400000 ms a day.
    double Now() { return kWhen + clock_.NowMs() / 86400000.0; }

    // Members are built in declaration order: the clock before the scoped clock that installs it,
    // the driver before the media over it, and the media before the two tasks that use it.
    VirtualClock clock_{100000};
    ScopedClock scopedClock_{clock_};
    TVirtualFtdiDriver driver_;
    std::unique_ptr<TVirtualSensor> sensor_;
    int device_ = 0;
    TMediaUSB media_{driver_};
    TExWifiModemTask radio_{media_};
    TElementCmdRespTask task_{media_};
};

TEST_F(ElementTaskTest, InfoOpensAndClosesThePassThrough) {
    std::string error = Run(
        [](TCmdScript& script) {
            script = InfoOperationScript();
            return std::string();
        },
        true);
    // After the operation, the task and the simulated board must both report the pass-through
    // closed.
    ASSERT_EQ(error, "");
    EXPECT_FALSE(task_.PassThroughOpen());
    EXPECT_FALSE(BoardPassThroughOpen());
    ASSERT_EQ(task_.Responses().size(), 3u);
    EXPECT_EQ(task_.Responses()[0], "");  // the board switches without a word

    TInfoParms info;
    ASSERT_EQ(task_.DecodeInfoParms(info), "");
    // The element version comes from the scenario; the serial number and radio version are checked
    // only by length, the radio's at most 40 characters.
    EXPECT_EQ(info.ElementFWVer, "1.05.16");
    EXPECT_EQ(info.SensorSerialNumber.size(), 8u);
    EXPECT_FALSE(info.SensorFWVer.empty());
    EXPECT_FALSE(info.RadioFWVer.empty());
    EXPECT_LE(info.RadioFWVer.size(), 40u);
}

TEST_F(ElementTaskTest, AdjustmentsRoundTrip) {
    TSensCalibInfo record;
    // A fresh sensor has never had its record written, so the record reads as not valid and the
    // values are the element's factory ones.
    const TAdjustParms factory = RetrieveAdjustments(record);
    EXPECT_FALSE(record.Valid);  // never written
    EXPECT_EQ(factory.SensorRange, 0);
    EXPECT_TRUE(factory.BackgroundAutoCal);
    EXPECT_EQ(factory.AutoCalSettings, 0);
    EXPECT_EQ(factory.AssumedBackground, 450);
    EXPECT_EQ(factory.SignalFiltering, 32);
    EXPECT_EQ(factory.Altitude, 8192);
    EXPECT_EQ(factory.OutsideLevel, 450);

    struct Case {
        uint8_t range;
        bool autoCal;
        double startup, frequency;
        int background, filter, altitude, outside;
    } cases[] = {{2, true, 2.5, 8.0, 400, 16, 9052, 420}, {1, false, 0, 0, 450, 64, 7889, 380}};
    // The first case is range 2 with auto-calibration on. The second is range 1 with it off, where
    // read-back gives defaults in place of the written background and intervals.
    for (const auto& c : cases) {
        TAdjustParms parms;
        parms.SensorRange = c.range;
        // The clip is set to the range's ppm, so registers 21 to 24 hold that value twice, checked
        // below from their high and low bytes.
        parms.ClipMaxValue = RangePpm(c.range);
        parms.BackgroundAutoCal = c.autoCal;
        parms.StartupAutoCalInterval = c.startup;
        parms.AutoCalFrequency = c.frequency;
        parms.AssumedBackground = c.background;
        parms.SignalFiltering = c.filter;
        parms.Altitude = c.altitude;
        parms.OutsideLevel = c.outside;
        TSensCalibInfo written;
        written.Valid = true;
        written.AutoCal = 0;
        written.CalibratedAt = kWhen;
        written.NextCalibration = kNoNextCalibration;
        // The name is 30 bytes long.
        written.CalibratedBy = std::string(30, 'T');
        ASSERT_EQ(UpdateAdjustments(parms, written), "");
        EXPECT_FALSE(BoardPassThroughOpen());

        const QJsonArray registers = State("element")["registers21to24"].toArray();
        EXPECT_EQ(registers[0].toInt() * 256 + registers[1].toInt(), RangePpm(c.range));
        EXPECT_EQ(registers[2].toInt() * 256 + registers[3].toInt(), RangePpm(c.range));

        TSensCalibInfo back;
        TAdjustParms read = RetrieveAdjustments(back);
        EXPECT_EQ(back, written);
        read.ClipMaxValue = parms.ClipMaxValue;  // not read back from the element
        TAdjustParms expected = parms;
        // The element reports auto-calibration as setting 1 or 0. When it is off, it holds its
        // defaults for background, startup interval and frequency, so those are expected instead
        // of the written ones.
        expected.AutoCalSettings = c.autoCal ? 1 : 0;
        if (!c.autoCal) {
            expected.AssumedBackground = kDefaultAssumedBackground;
            expected.StartupAutoCalInterval = kDefaultStartupAutoCalInterval;
            expected.AutoCalFrequency = kDefaultAutoCalFrequency;
        }
        EXPECT_EQ(read, expected) << int(c.range);
    }
}

TEST_F(ElementTaskTest, CalibrationByEveryMethodWithItsRecord) {
    struct Case {
        uint8_t method;
        size_t byLength;
        const char* lastCalibration;
        int ppm;
    } cases[] = {{cmAmbientAir, 30, "G 420", 420},
                 {cmNitrogenZero, 60, "U", 0},
                 {cmCompareValue, 90, "X 1000", 1000}};
    // Names are 30, 60 and 90 bytes of the letter 'a'+method. The element logs its last
    // calibration line with the value it used: G 420, U, or X 1000.
    for (const auto& c : cases) {
        const TCalibCommand command = CalibrationBy(c.method);
        TSensCalibInfo record =
            CalibrationRecord(c.method, std::string(c.byLength, 'a' + c.method));
        record.NextCalibration = kWhen + 180;
        record.CalValue = c.method == cmNitrogenZero ? 0 : c.ppm;
        ASSERT_EQ(Calibrate(command, record), "");
        // The check is run again on the same replies and must still pass after the operation has
        // ended.
        EXPECT_EQ(CheckCalibrationResult(command, task_.Responses()), "");
        EXPECT_EQ(State("element")["lastCalibration"].toString().toStdString(), c.lastCalibration);
        EXPECT_EQ(State("element")["calibration"].toObject()["target"].toInt(), c.ppm);
        EXPECT_FALSE(BoardPassThroughOpen());

        ASSERT_EQ(RunScript(CalibRetrieveOperationScript), "");
        TCalibCommand level;
        // Only the ambient case writes the outside level 420, and the later cases leave it. So 420
        // reads back every time, not the factory 450.
        ASSERT_EQ(DecodeOutsideLevel(task_.Responses(), level), "");
        EXPECT_EQ(level.AmbientLevel, 420);
        TSensCalibInfo back;
        ASSERT_EQ(DecodeCalibRecord(kCalibrationRecord, task_.Responses(), back), "");
        EXPECT_EQ(back, record);
    }
}

// The n-th reply of the element (counted from 0) lost, cut or led by noise, count times.
std::function<void(TScenario&)> ElementFault(TSimFaultKind kind, int reply, int count,
                                             int rangePpm = 2000) {
    // Replaces the scenario's faults with this single one and fixes the element's range.
    return [=](TScenario& s) {
        s.co2RangePpm = rangePpm;
        s.faults = {
            {.kind = kind, .target = TSimFaultTarget::Element, .after = reply, .count = count}};
    };
}

// A lost, cut or noise-led reply to an adjustments read is asked again: the retrieve reads
// what the element holds, or fails with a time-out; it never leaves a value as it was.
TEST_F(ElementTaskTest, ALostAdjustmentsReplyIsAskedAgainNeverTakenAsNoValue) {
    // Range 10000 reads back as SensorRange 2, the value every faulted run must reproduce.
    Load("co2", 1, [](TScenario& s) { s.co2RangePpm = 10000; });
    TSensCalibInfo record;
    const TAdjustParms held = RetrieveAdjustments(record);
    ASSERT_EQ(held.SensorRange, 2);
    ASSERT_TRUE(held.BackgroundAutoCal);
    // Values the element does not hold, where a read that is left aside would keep them.
    TAdjustParms stale;
    stale.BackgroundAutoCal = false;
    stale.AssumedBackground = 1;
    stale.SignalFiltering = 1;
    stale.Altitude = 1;
    stale.OutsideLevel = 1;

    struct Case {
        TSimFaultKind kind;
        int count;
        bool fails;
    } cases[] = {{TSimFaultKind::DropReply, 1, false},
                 {TSimFaultKind::TruncateReply, 1, false},
                 {TSimFaultKind::StrayBytes, 1, false},
                 {TSimFaultKind::DropReply, 2, true},
                 {TSimFaultKind::TruncateReply, 2, true}};
    for (const Case& c : cases) {
        // The element's replies: "K 0", then the nine reads.
        for (int read = 1; read <= 9; ++read) {
            SCOPED_TRACE(FaultKindName(c.kind) + " x" + std::to_string(c.count) + " at read " +
                         std::to_string(read));
            // Each read position gets a fresh sensor, so only this run's fault is active.
            Load("co2", 1, ElementFault(c.kind, read, c.count, 10000));
            const std::string error = RunScript(AdjustRetrieveOperationScript);
            EXPECT_FALSE(BoardPassThroughOpen());
            if (c.fails) {
                EXPECT_NE(error.find("Timeout"), std::string::npos) << error;
                continue;
            }
            ASSERT_EQ(error, "");
            // Decoding into stale values shows that every field is overwritten: a read left aside
            // would leave a 1 or false behind and differ from held.
            TAdjustParms decoded = stale;
            ASSERT_EQ(DecodeAdjustParms(task_.Responses(), decoded), "");
            EXPECT_EQ(decoded, held);
        }
    }
}

// The same for the element's identification on the Info page.
TEST_F(ElementTaskTest, ALostIdentificationIsAskedAgainNeverShownEmpty) {
    const struct {
        int count;
        const char* error;
    } cases[] = {{1, ""}, {2, "Command - Y: Timeout"}};
    for (const auto& c : cases) {
        // The element's replies: "K 0", then "Y".
        Load("co2", 1, ElementFault(TSimFaultKind::DropReply, 1, c.count));
        EXPECT_EQ(RunScript(InfoOperationScript), c.error);
        if (*c.error == '\0') {
            TInfoParms info;
            task_.DecodeInfoParms(info);
            EXPECT_EQ(info.ElementFWVer, "1.05.16");
        }
        EXPECT_FALSE(BoardPassThroughOpen());
    }
}

// A calibration whose result is not confirmed writes no calibration record: the ambient-air
// calibration's "G" unanswered, or a nitrogen or comparative calibration whose element never
// answered its mode line.
TEST_F(ElementTaskTest, AFailedCalibrationLeavesNoRecord) {
    struct Case {
        uint8_t method;
        int reply;  // the element's replies: "K 1", four parameter writes, "G"
        int count;
        const char* error;
        const char* lastCalibration;
    } cases[] = {{cmAmbientAir, 5, 1, "Miscalibrated!  Please try again.", "G 420"},
                 {cmNitrogenZero, 0, 2, "Command - K 1: Timeout", ""},
                 {cmCompareValue, 0, 2, "Command - K 1: Timeout", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.method));
        Load("co2", 1, ElementFault(TSimFaultKind::DropReply, c.reply, c.count));
        const TCalibCommand command = CalibrationBy(c.method);
        const TSensCalibInfo record = CalibrationRecord(c.method, "J. Field");
        EXPECT_EQ(Calibrate(command, record), c.error);
        EXPECT_EQ(State("element")["lastCalibration"].toString().toStdString(), c.lastCalibration);
        EXPECT_FALSE(BoardPassThroughOpen());

        // In every case the calibration record read back must still be not valid.
        ASSERT_EQ(RunScript(CalibRetrieveOperationScript), "");
        TSensCalibInfo back;
        ASSERT_EQ(DecodeCalibRecord(kCalibrationRecord, task_.Responses(), back), "");
        EXPECT_FALSE(back.Valid);
    }
}

// An adjustments update whose values the element did not take writes no record, and says
// which values the element holds otherwise.
TEST_F(ElementTaskTest, AnAdjustmentsUpdateTheElementDidNotTakeWritesNoRecord) {
    TAdjustParms parms;
    parms.SignalFiltering = 0;  // a filter the element refuses
    TSensCalibInfo record;
    record.Valid = true;
    record.CalibratedAt = kWhen;
    record.CalibratedBy = "J. Field";
    // The result check compares the values read back with those written and names each field that
    // differs; the record write after it does not happen.
    EXPECT_EQ(UpdateAdjustments(parms, record),
              "Element holds other values than written: SignalFiltering");
    EXPECT_FALSE(BoardPassThroughOpen());
    TSensCalibInfo back;
    RetrieveAdjustments(back);
    EXPECT_FALSE(back.Valid);
}

// An element a little faster or slower than the PC's one-second tick, for an hour: every
// reading it sends is taken, and the ticks it misses now and then end nothing.
TEST_F(ElementTaskTest, AnHourOfReadingsFromAnElementOffTheTick) {
    // Periods 20 ms short or long of the tick. 980 ms gives about 3600000/980 = 3673 readings in
    // the hour and 1020 ms about 3529, so some ticks bring two readings and some none.
    for (const int periodMs : {980, 1020}) {
        SCOPED_TRACE(periodMs);
        Load("co2", 1, [=](TScenario& s) { s.co2ReadingPeriodMs = periodMs; });
        ASSERT_EQ(Run([](TCmdScript& script) {
                      BuildReadingsScript(script);
                      return std::string();
                  }),
                  "");
        TReadingsCollection readings;
        readings.Reset(Now());
        readings.Start(task_.SensorId());
        for (int tick = 0; tick < 3600; ++tick) {
            clock_.Advance(1000);
            std::string data;
            ASSERT_EQ(radio_.ReadAvailable(data), "");
            ASSERT_NE(readings.Tick(data, Now()), TReadingTick::Failed)
                << readings.Error() << " at tick " << tick;
        }
        // Every reading the element counted must be collected, with none lost at a tick's edge.
        EXPECT_EQ(readings.Count(), State("element")["readingCount"].toInt());
        EXPECT_NEAR(readings.Count(), 3600 * 1000 / periodMs, 2);
        EXPECT_EQ(task_.SetRadioMode(false), "");
    }
}

TEST_F(ElementTaskTest, ReadingsStreamUntilTheStop) {
    ASSERT_EQ(Run([](TCmdScript& script) {
                  BuildReadingsScript(script);
                  return std::string();
              }),
              "");
    // The pass-through stays open for the stream.
    EXPECT_TRUE(task_.PassThroughOpen());
    EXPECT_TRUE(BoardPassThroughOpen());

    TSerialBuffer buffer;
    std::vector<std::string> lines;
    for (int tick = 0; tick < 5; ++tick) {
        clock_.Advance(1000);
        std::string data;
        ASSERT_EQ(radio_.ReadAvailable(data), "");
        buffer.Append(data);
        // Lines are taken from the buffer until it yields an empty one.
        for (std::string line = buffer.ExtractReading(); !line.empty();
             line = buffer.ExtractReading()) {
            lines.push_back(line);
        }
    }
    // Five seconds must give at least three whole lines.
    ASSERT_GE(lines.size(), 3u);
    int filtered = 0;
    int unfiltered = 0;
    EXPECT_EQ(ParseReadingLine(lines[0], filtered, unfiltered), "");
    EXPECT_NEAR(filtered, 612, 5);  // the scenario's level with a little noise

    ASSERT_EQ(task_.SetRadioMode(false), "");  // the stop that ends the readings
    EXPECT_FALSE(task_.PassThroughOpen());
    EXPECT_FALSE(BoardPassThroughOpen());
}

TEST_F(ElementTaskTest, ReadingsDriftRepeatablyForTheSeed) {
    TReadingsCollection readings;
    readings.Reset(Now());
    // Twenty seconds must give at least 15 readings, and Count, Points and the returned values
    // must agree.
    const std::vector<int> first = CollectReadings(readings, 20);
    ASSERT_GE(first.size(), 15u);
    EXPECT_EQ(readings.Count(), static_cast<int>(first.size()));
    EXPECT_EQ(readings.Points().size(), first.size());
    EXPECT_GT(readings.Maximum(), readings.Minimum());  // not a flat line
    EXPECT_NEAR(readings.Average(), 612, 10);
    EXPECT_EQ(readings.SerialNumber().size(), 8u);

    struct Case {
        uint32_t seed;
        bool same;
    } cases[] = {{1, true}, {7, false}};
    // Reloading with seed 1 must reproduce the first series exactly; seed 7 must differ somewhere.
    for (const Case& c : cases) {
        Load("co2", c.seed);
        TReadingsCollection again;
        again.Reset(Now());
        EXPECT_EQ(CollectReadings(again, 20) == first, c.same) << c.seed;
    }
}

TEST_F(ElementTaskTest, EachCalibrationStepsTheReadingsToItsTarget) {
    struct Case {
        uint8_t method;
        int target;
    } cases[] = {{cmAmbientAir, 420}, {cmNitrogenZero, 0}, {cmCompareValue, 1000}};
    for (const Case& c : cases) {
        Load("co2");
        TReadingsCollection readings;
        readings.Reset(Now());
        // Before calibrating, the readings sit near the scenario's 612.
        for (int value : CollectReadings(readings, 5)) {
            EXPECT_NEAR(value, 612, 10);
        }
        const TCalibCommand command = CalibrationBy(c.method);
        TSensCalibInfo record = CalibrationRecord(c.method, "R. Tech");
        record.CalValue = c.target;
        ASSERT_EQ(Calibrate(command, record), "");
        EXPECT_EQ(CheckCalibrationResult(command, task_.Responses()), "");
        const QJsonObject step = State("element")["calibration"].toObject();
        EXPECT_EQ(step["target"].toInt(), c.target);
        EXPECT_NEAR(step["readingBefore"].toInt(), 612, 10);

        // The collection resumes with its statistics; the readings now hover at the target.
        const int before = readings.Count();
        const std::vector<int> after = CollectReadings(readings, 5);
        ASSERT_GE(after.size(), 3u);
        for (int value : after) {
            // Readings must lie within 6 of the target and never below zero, which the nitrogen
            // zero target puts to the test.
            EXPECT_NEAR(value, c.target, 6) << int(c.method);
            EXPECT_GE(value, 0);
        }
        // Count continues from before, so the calibration did not reset the collection.
        EXPECT_EQ(readings.Count(), before + static_cast<int>(after.size()));
    }
}

TEST_F(ElementTaskTest, ANewOperationClosesAPassThroughLeftOpen) {
    ASSERT_EQ(Run([](TCmdScript& script) {
                  BuildReadingsScript(script);
                  return std::string();
              }),
              "");
    // Three seconds of streaming pass before the reset.
    clock_.Advance(3000);
    // The program ended without its stop: the next start finds the element still streaming.
    task_.Reset(true);
    EXPECT_TRUE(BoardPassThroughOpen());
    // The info operation must close the leftover pass-through itself and still read the element's
    // version.
    ASSERT_EQ(RunScript(InfoOperationScript), "");
    TInfoParms info;
    task_.DecodeInfoParms(info);
    EXPECT_EQ(info.ElementFWVer, "1.05.16");
    EXPECT_FALSE(BoardPassThroughOpen());
}

TEST_F(ElementTaskTest, ASensorWithoutElementIsRefusedBeforeTheElementHearsAnything) {
    Load("wifi-temperature");
    // The refusal comes before any command: there are no replies and the board never opens the
    // pass-through.
    EXPECT_EQ(RunScript(InfoOperationScript), "This device is not supported!");
    EXPECT_TRUE(task_.Responses().empty());
    EXPECT_FALSE(BoardPassThroughOpen());
}

TEST_F(ElementTaskTest, UnansweredElementLinesAreEmptyReplies) {
    ASSERT_EQ(Run([](TCmdScript& script) {
                  BuildInfoScript(script);
                  // The element does not answer an empty line; the task goes on.
                  script.push_back(NewCmdInfo(ElementLine(" "), false, TCmdKind::RawData, 0, 100));
                  AppendToModem(script);
                  return std::string();
              }),
              "");
    // There are three info replies plus an empty one for the unanswered line, whose 100 ms timeout
    // ends the wait without failing the operation.
    ASSERT_EQ(task_.Responses().size(), 4u);
    EXPECT_EQ(task_.Responses()[3], "");
    TInfoParms info;
    task_.DecodeInfoParms(info);
    EXPECT_EQ(info.ElementFWVer, "1.05.16");
}

}  // namespace
