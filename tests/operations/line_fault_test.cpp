#include <QJsonArray>
#include <cstdlib>

#include "model/setup_json.h"
#include "operations_fixture.h"

namespace {

// The first field where two setups in their JSON form differ, for the failure message.
std::string FirstDifference(const QJsonValue& a, const QJsonValue& b, const std::string& path) {
    if (a.isObject() && b.isObject()) {
        const QJsonObject oa = a.toObject();
        const QJsonObject ob = b.toObject();
        QStringList keys = oa.keys() + ob.keys();
        keys.removeDuplicates();
        for (const QString& key : keys) {
            const std::string found =
                FirstDifference(oa.value(key), ob.value(key), path + "." + key.toStdString());
            if (!found.empty()) {
                return found;
            }
        }
        return "";
    }
    if (a == b) {
        return "";
    }
    const auto text = [](const QJsonValue& v) {
        return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
    };
    return path + ": " + text(a) + " read as " + text(b);
}

QJsonObject SetupObject(const TSensorSetup& setup) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(SensorSetupToJson(setup))).object();
}

// Seeds per family; QV_FAULTY_LINE_SEEDS asks for a longer run.
int SeedsPerFamily() {
    const char* text = std::getenv("QV_FAULTY_LINE_SEEDS");
    const int seeds = text != nullptr ? std::atoi(text) : 0;
    return seeds > 0 ? seeds : 25;
}

}  // namespace

// A line that now and then drops, cuts or corrupts a reply, or adds noise in front of it or
// anywhere in it and in the radio's echoes (inside a board frame, a radio line, a Digi
// register value, just before a line end): a Retrieve either fails with an error text or
// returns exactly what a clean line gives for the same sensor.
TEST_F(OperationsTest, RetrieveOverAFaultyLineIsRightOrFails) {
    const char* const families[] = {
        "wifi-temperature",
        "wifi-v1",
        "wifi-v5",
        "wifi-v9",
        "wifi-v16",
        "digi-xsc",
        "wifi-analog-counter",
        "wifi-extended-dual-fb",
        "wifi-counter",
        // The directory decides the CCX flags; the address fields count when static.
        "wifi-ccx",
        "wifi-static",
        "wifi-enterprise",
    };
    const int seeds = SeedsPerFamily();
    int runs = 0;
    int succeeded = 0;
    for (const char* family : families) {
        TScenario clean;
        ASSERT_EQ(LoadScenario(family, clean), "");
        Reload(family);
        const TRetrieveOutcome truth = Retrieve();
        ASSERT_TRUE(truth.Succeeded) << family << ": " << truth.Error;
        const QJsonObject expected = SetupObject(truth.Setup);
        for (int seed = 1; seed <= seeds; ++seed) {
            TScenario faulty = clean;
            faulty.seed = seed;
            for (TSimFaultKind kind : {TSimFaultKind::DropReply, TSimFaultKind::BadCrc,
                                       TSimFaultKind::TruncateReply, TSimFaultKind::StrayBytes,
                                       TSimFaultKind::StrayByteInside, TSimFaultKind::GarbleEcho}) {
                TSimFault fault;
                fault.kind = kind;
                fault.probability = 0.05;
                faulty.faults.push_back(fault);
            }
            media_.Close();
            driver_.Pull(device_);
            // A Digi modem left in command mode by the last run gives it up after its guard.
            clock_.Advance(11000);
            Load(faulty);
            const TRetrieveOutcome outcome = Retrieve();
            ++runs;
            if (!outcome.Succeeded) {
                EXPECT_FALSE(outcome.Error.empty()) << family << " seed " << seed;
                continue;
            }
            ++succeeded;
            EXPECT_EQ(FirstDifference(expected, SetupObject(outcome.Setup), "setup"), "")
                << family << " seed " << seed;
        }
    }
    std::printf("faulty-line retrieves: %d, succeeded: %d\n", runs, succeeded);
}
