/*
 * Turns RSSI transmit classes 1, 2 and 3 into multiples 1, 4 and 8; any other class gives 0.
 */
#include "model/sensor_setup.h"

int RSSIClassMultiple(int rssiClass) {
    switch (rssiClass) {
        case 1:
            return 1;
        case 2:
            return 4;
        case 3:
            return 8;
        default:
            return 0;
    }
}
