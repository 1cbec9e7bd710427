/*
 * Lists programmer cables for the list command. RunListCommand makes the backend named by the
 * options, asks ListCables for the cables its driver sees, and names each port through PortNames.
 * It prints the result as indented JSON or as an aligned table. With the scenarios option, both
 * forms also list the simulation scenario presets. A backend error ends with the usage status
 * before anything is listed.
 */
#include "list_command.h"

#include "output_format.h"

#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "cli_setup.h"
#include "device/serial_port_driver.h"
#include "operations/cable_list.h"
#include "sim/backend.h"
#include "sim/scenario.h"

namespace {

// The port of each index the backend's driver lists: the named path, the virtual cable, or
// the FTDI ports in the order the serial driver lists them.
std::function<std::string(uint32_t)> PortNames(const TBackendOptions& backend) {
    // A scenario takes precedence over a port path. Virtual names are 1-based, so index 0 becomes
    // "virtual-1".
    if (!backend.scenario.empty()) {
        return [](uint32_t index) { return "virtual-" + std::to_string(index + 1); };
    }
    if (!backend.portPath.empty()) {
        // Every index gets the same named path.
        return [path = backend.portPath](uint32_t) { return path; };
    }
    // The FTDI ports are listed once, when PortNames is called. An index past that list gets an
    // empty name.
    return [ports = TSerialPortDriver::ListFtdiPorts()](uint32_t index) {
        return index < ports.size() ? ports[index].path : std::string();
    };
}

std::string ListJson(const std::vector<TListedCable>& cables, bool withScenarios) {
    QJsonArray cableArray;
    for (const TListedCable& cable : cables) {
        cableArray.append(QJsonObject{{"port", QString::fromStdString(cable.Port)},
                                      {"usb_serial", QString::fromStdString(cable.UsbSerial)},
                                      {"chip", QString::fromStdString(cable.Chip)},
                                      {"usable", cable.Usable},
                                      {"reason", QString::fromStdString(cable.Reason)}});
    }
    QJsonObject list{{"schema", 1}, {"cables", cableArray}};
    if (withScenarios) {
        QJsonArray scenarios;
        for (const TScenario& scenario : ScenarioPresets()) {
            scenarios.append(
                QJsonObject{{"name", QString::fromStdString(scenario.name)},
                            {"description", QString::fromStdString(scenario.description)}});
        }
        list["scenarios"] = scenarios;
    }
    return QJsonDocument(list).toJson(QJsonDocument::Indented).toStdString();
}

// Rows of cells in columns as wide as their widest cell, two blanks apart.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const auto& row : rows) {
        // Widths grow to the longest row, so rows of different lengths still line up. A
        // 4-character "PORT" header over a 12-character port gives a column 12 wide.
        widths.resize(std::max(widths.size(), row.size()));
        for (size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i] +
                    (i + 1 < row.size() ? std::string(widths[i] - row[i].size() + 2, ' ') : "");
        }
        text += line + "\n";
    }
    return text;
}

std::string ListText(const std::vector<TListedCable>& cables, bool withScenarios) {
    std::string text;
    if (cables.empty()) {
        // With no cables, this line is printed and the scenario table can still follow it.
        text = "No programmer cable found.\n";
    } else {
        std::vector<std::vector<std::string>> rows = {{"PORT", "USB SERIAL", "CHIP", "USABLE"}};
        for (const TListedCable& cable : cables) {
            // A cable with no chip shows "-", and an unusable one shows its reason after "no: ".
            rows.push_back({cable.Port, cable.UsbSerial, cable.Chip.empty() ? "-" : cable.Chip,
                            cable.Usable ? "yes" : "no: " + cable.Reason});
        }
        text = Table(rows);
    }
    if (withScenarios) {
        std::vector<std::vector<std::string>> rows = {{"SCENARIO", "DESCRIPTION"}};
        for (const TScenario& scenario : ScenarioPresets()) {
            rows.push_back({scenario.name, scenario.description});
        }
        text += "\n" + Table(rows);
    }
    return text;
}

}  // namespace

int RunListCommand(const TCliOptions& options, std::string& out, std::string& err) {
    TBackend backend = MakeBackend(options.Backend);
    if (!backend.error.empty()) {
        err = backend.error;
        return kExitUsage;
    }
    // Ports are named by index through the function PortNames returns, which matches the driver
    // the backend made.
    const std::vector<TListedCable> cables =
        ListCables(*backend.driver, PortNames(options.Backend));
    const bool json = PrintsJson(options.Format);
    out =
        json ? ListJson(cables, options.List.Scenarios) : ListText(cables, options.List.Scenarios);
    return kExitOk;
}
