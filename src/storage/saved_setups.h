#pragma once

#include <string>
#include <vector>

#include "model/device_type.h"
#include "model/sensor_setup.h"

class TIniFile;

// Named setups: a sensor setup (a section of the settings file) holds a whole setup as far as
// the pages edit it, a network setup (a section of "NetworksCfg.INI") the network part only.
// The alarm keys of a sensor setup belong to the alarm page.

// What reading and writing depend on besides the setup.
struct TSavedSetupContext {
    // The cable connected now (written as the setup's device type).
    TDeviceType ConnectedDevice = TDeviceType::UsbProgrammer;
    int RadioType = 1;
    // The Network tab is shown: a sensor setup carries the network keys.
    bool NetworkPageInUse = true;
    bool EnableEnterprise = false;
    // The settings "ChannelMask" and "CCXChannelMask" as channel masks.
    int DefaultChannelMask = 0x7FF;
    int DefaultCCXChannelMask = 1057;
};

struct TSensorSetupEntry {
    std::string Name;
    TDeviceType DeviceType = TDeviceType::UsbProgrammer;
    int RadioType = 1;
};

// Every section but "Settings" and "Commands" of the settings file.
std::vector<TSensorSetupEntry> ListSensorSetups(TIniFile& settingsFile);
std::vector<std::string> ListNetworkSetups(TIniFile& networksFile);

TSensorKindInfo ReadSetupIdentity(TIniFile& file, const std::string& name);
// False when the name is no sensor setup (unless skipCheck).
bool ReadSensorSetup(TIniFile& file, const std::string& name, TSensorSetup& setup,
                     const TSavedSetupContext& context, bool skipCheck = false);
bool ReadNetworkSetup(TIniFile& file, const std::string& name, TWifiNetworkSetup& network,
                      const TSavedSetupContext& context);
// Why a name typed by the user cannot name a saved setup ("" when it can): it becomes a
// section name, and a sensor setup must not take the name of the settings' own sections.
std::string SetupNameError(const std::string& name, bool sensorSetup);

// Keys not written for a case keep their earlier values. False when the file could not be
// written.
bool WriteSensorSetup(TIniFile& file, const std::string& name, const TSensorSetup& setup,
                      const TSavedSetupContext& context);
// A setup is written in one write of its file: an interruption leaves the old one whole.
bool WriteNetworkSetup(TIniFile& file, const std::string& name, const TWifiNetworkSetup& network);
// Erases a sensor or network setup (its section, alarm keys included); false when the file
// could not be written.
bool DeleteSavedSetup(TIniFile& file, const std::string& name);
