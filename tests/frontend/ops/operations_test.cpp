/*
 * Retrieves the setup of the virtual wifi-temperature sensor through the operations fixture and
 * checks its kind, transmit period and network name, stopping at the error if the read fails.
 */
#include "operations_fixture.h"

#include "core/hex_text.h"
#include "model/engr_units.h"
#include "model/hex_fields.h"

TEST_F(OperationsTest, RetrieveReadsTheTemperatureSensor) {
    Load("wifi-temperature");
    const TRetrieveOutcome outcome = Retrieve();
    ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
    const TSensorSetup& s = outcome.Setup;
    EXPECT_EQ(s.SensorKind.Kind, skTemperature);
    EXPECT_EQ(s.TransmitPeriod, 300);
    EXPECT_EQ(s.Network.SSID, "PlantFloor");
}
