#pragma once

#include <QJsonObject>

// What of a virtual sensor's state (TVirtualSensor::State) holds its setup: the board, the
// Digi modem's saved values and the Wi-Fi radio's saved configuration. Left out: the board's
// readings log, which a write of the reporting options empties, its login state, and the
// radio's MAC address that every Update stamps into the board ("%%F1").
QJsonObject SavedSetupState(const QJsonObject& state);
