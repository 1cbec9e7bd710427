/*
 * Checks the machine's setup for the serial cable and for ping, each check giving a name, a state
 * of passed, failed or skipped, a detail and a suggested command. Every system file is read under
 * TSystemView::Root, so a non-empty Root points all /etc, /proc, /sys and /run reads at another
 * tree. ThisSystem fills the user, group ids and folders from the running process. RunSystemChecks
 * runs the checks in a fixed order, SystemCheckReport turns them into text and AllChecksPassed
 * treats a skipped check as no failure.
 */
#include "device/system_check.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "device/device_ids.h"
#include "device/port_holder.h"
#include "device/sysfs_usb_identity.h"

namespace fs = std::filesystem;

namespace {

// Offered as the fix by UdevRule and quoted inside the ModemManagers fix.
constexpr const char* kInstallRule =
    "sudo install -m 644 packaging/udev/70-quorvane-programmer.rules /etc/udev/rules.d/ && "
    "sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=tty";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FirstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A decimal number; false for anything else (a damaged system file).
bool ParseNumber(const std::string& text, unsigned long& value) {
    // Only digits reach stoul, so a sign, a space or trailing text ("20x") is refused rather than
    // partly parsed.
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
        return false;
    }
    value = std::stoul(text);
    return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    // getline drops a trailing empty field: "a,b," gives {"a","b"}, "a,,b" gives {"a","","b"}, and
    // empty text gives no parts.
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// Entries of a folder, sorted; none when it cannot be read.
std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    // Iteration stops quietly at the first error, keeping what was read so far; sorting makes the
    // order independent of the file system.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

struct TGroupEntry {
    bool Found = false;
    unsigned Id = 0;
    std::vector<std::string> Members;
};

// Group lines are name:password:id:members, so "dialout:x:20:alice,bob" gives Id 20 and members
// {alice, bob}. The first line with the name and a numeric id wins; a line with a non-numeric id
// is passed over.
TGroupEntry FindGroup(const TSystemView& system, const std::string& name) {
    std::ifstream in(system.Root + "/etc/group");
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Split(line, ':');
        unsigned long id = 0;
        if (fields.size() >= 3 && fields[0] == name && ParseNumber(fields[2], id)) {
            // "dialout:x:20:" splits into three fields (the empty last one is dropped), so its
            // member list stays empty.
            return {true, static_cast<unsigned>(id),
                    fields.size() > 3 ? Split(fields[3], ',') : std::vector<std::string>{}};
        }
    }
    return {};
}

bool HasGroup(const TSystemView& system, unsigned id) {
    return std::find(system.GroupIds.begin(), system.GroupIds.end(), id) != system.GroupIds.end();
}

TSystemCheck SerialGroup(const TSystemView& system) {
    TSystemCheck check{"Serial group", TCheckState::Passed, "", ""};
    // Root opens the port regardless of group, so the group file is not read at all.
    if (system.UserId == 0) {
        check.Detail = "running as root";
        return check;
    }
    const TGroupEntry group = FindGroup(system, system.SerialGroup);
    if (!group.Found) {
        check.State = TCheckState::Skipped;
        check.Detail = "this system has no group \"" + system.SerialGroup + "\"";
        return check;
    }
    // Membership is judged by the process's own group ids, which are fixed at login; the group
    // file can already list the user while the session lacks the id.
    if (HasGroup(system, group.Id)) {
        check.Detail = system.UserName + " is in \"" + system.SerialGroup + "\"";
        return check;
    }
    check.State = TCheckState::Failed;
    const bool listed = std::find(group.Members.begin(), group.Members.end(), system.UserName) !=
                        group.Members.end();
    // Listed in the file but absent from the session's ids means the change has not applied yet,
    // so logging in again is the fix rather than usermod.
    if (listed) {
        check.Detail = system.UserName + " was added to \"" + system.SerialGroup +
                       "\" after this session started";
        check.Fix = "Log out and back in (or restart) so that the group applies.";
    } else {
        check.Detail =
            system.UserName + " is not in \"" + system.SerialGroup + "\", which may open the cable";
        check.Fix = "sudo usermod -aG " + system.SerialGroup + " " + system.UserName +
                    ", then log out and back in.";
    }
    return check;
}

// The installed rule's text; nothing when none is installed.
std::optional<std::string> InstalledRule(const TSystemView& system) {
    // The first folder holding the rule wins, /etc before the library folders, and its text is
    // what ModemManagers searches.
    for (const char* folder :
         {"/etc/udev/rules.d/", "/lib/udev/rules.d/", "/usr/lib/udev/rules.d/"}) {
        const fs::path path = system.Root + folder + system.UdevRuleName;
        if (fs::exists(path)) {
            return ReadText(path);
        }
    }
    return std::nullopt;
}

TSystemCheck UdevRule(const TSystemView& system) {
    if (InstalledRule(system)) {
        return {"udev rule", TCheckState::Passed, system.UdevRuleName + " is installed", ""};
    }
    return {"udev rule", TCheckState::Failed,
            system.UdevRuleName +
                " is not installed (it gives the cable to the serial group, "
                "keeps modem managers away and sets the latency timer)",
            kInstallRule};
}

// Running processes: their numbers and names.
std::vector<std::pair<std::string, std::string>> Processes(const TSystemView& system) {
    std::vector<std::pair<std::string, std::string>> processes;
    for (const fs::path& entry : Entries(system.Root + "/proc")) {
        const std::string pid = entry.filename().string();
        // Only all-digit names under /proc are processes; comm holds the process's short name.
        if (!pid.empty() && std::all_of(pid.begin(), pid.end(), ::isdigit)) {
            processes.emplace_back(pid, FirstLine(entry / "comm"));
        }
    }
    return processes;
}

// A plugged-in chip of the product family (the programmer cable, or a sensor that carries the
// chip): its terminal's name, such as "ttyUSB0". Other FTDI chips are none of these checks'
// business.
std::vector<std::string> ProductCables(const TSystemView& system) {
    std::vector<std::string> cables;
    for (const fs::path& port : Entries(system.Root + "/sys/bus/usb-serial/devices")) {
        const std::string name = port.filename().string();
        const std::optional<TUsbIdentity> usb = SysfsUsbIdentity(name, system.Root);
        // Only FTDI chips whose serial number equals one of the three product kinds' serial
        // numbers are kept.
        if (!usb || usb->VendorId != 0x0403) {
            continue;
        }
        for (TDeviceType kind :
             {TDeviceType::UsbProgrammer, TDeviceType::Counter, TDeviceType::Beacon}) {
            if (usb->SerialNumber == DeviceSerialNumber(kind)) {
                cables.push_back(name);
            }
        }
    }
    return cables;
}

TSystemCheck UdevDaemon(const TSystemView& system) {
    const auto processes = Processes(system);
    // Either the control socket or a process named like the udev daemon is enough to count udev as
    // running.
    const bool running = fs::exists(system.Root + "/run/udev/control") ||
                         std::any_of(processes.begin(), processes.end(), [](const auto& p) {
                             return p.second == "systemd-udevd" || p.second == "udevd";
                         });
    if (running) {
        return {"udev", TCheckState::Passed, "udev is running", ""};
    }
    return {"udev", TCheckState::Failed,
            "udev is not running, so the udev rule is never applied: the cable is found, but "
            "it stays root's alone and keeps its 16 ms latency timer until the program opens it",
            "sudo systemctl start systemd-udevd; where udev cannot run (a container), give "
            "the port to the serial group after every plug-in: sudo chgrp " +
                system.SerialGroup + " /dev/ttyUSB0 && sudo chmod 660 /dev/ttyUSB0"};
}

TSystemCheck ModemManagers(const TSystemView& system) {
    const auto processes = Processes(system);
    const bool running = std::any_of(processes.begin(), processes.end(),
                                     [](const auto& p) { return p.second == "ModemManager"; });
    if (!running) {
        return {"Modem managers", TCheckState::Passed, "no modem manager is running", ""};
    }
    // With no rule installed value_or gives empty text, the marker is not found and the check
    // fails.
    if (InstalledRule(system).value_or("").find("ID_MM_DEVICE_IGNORE") != std::string::npos) {
        return {"Modem managers", TCheckState::Passed,
                "ModemManager runs and the udev rule tells it to leave the cable alone", ""};
    }
    return {"Modem managers", TCheckState::Failed,
            "ModemManager runs and may send modem commands to the cable",
            std::string("Install the udev rule (") + kInstallRule +
                "), or stop ModemManager: sudo systemctl disable --now ModemManager"};
}

// The chip holds replies up to its latency timer (16 ms from the factory). The program asks
// for 1 ms whenever it opens the port, and the udev rule sets it at every plug-in, so a longer
// timer is only worth telling.
TSystemCheck LatencyTimer(const TSystemView& system) {
    const std::vector<std::string> cables = ProductCables(system);
    if (cables.empty()) {
        return {"Latency timer", TCheckState::Skipped, "no programmer cable is plugged in", ""};
    }
    std::string detail;
    for (const std::string& name : cables) {
        const std::string value =
            FirstLine(system.Root + "/sys/bus/usb-serial/devices/" + name + "/latency_timer");
        detail += (detail.empty() ? "" : ", ") + name + ": " + value + " ms";
        // "0" and "1" are already short; any other value, also an empty one from an unreadable
        // file, gets the note. The state stays Passed in every case.
        if (value != "0" && value != "1") {
            detail += " until the program opens the port, which sets 1 ms";
        }
    }
    return {"Latency timer", TCheckState::Passed, detail, ""};
}

TSystemCheck IcmpEcho(const TSystemView& system) {
    // The file holds a low and a high group id; splitting on tabs and then spaces accepts either
    // separator. The common "1\t0" gives low 1 above high 0, which no id satisfies.
    const std::vector<std::string> range =
        Split(FirstLine(system.Root + "/proc/sys/net/ipv4/ping_group_range"), '\t');
    std::vector<std::string> bounds;
    for (const std::string& part : range) {
        for (const std::string& word : Split(part, ' ')) {
            if (!word.empty()) {
                bounds.push_back(word);
            }
        }
    }
    TSystemCheck check{"Ping from this PC", TCheckState::Failed, "", ""};
    unsigned long low = 0;
    unsigned long high = 0;
    if (bounds.size() == 2 && ParseNumber(bounds[0], low) && ParseNumber(bounds[1], high)) {
        // Root passes whatever the range; otherwise any one of the process's group ids inside the
        // range is enough.
        if (system.UserId == 0 ||
            std::any_of(system.GroupIds.begin(), system.GroupIds.end(),
                        [&](unsigned id) { return id >= low && id <= high; })) {
            check.State = TCheckState::Passed;
            check.Detail = "ICMP echo is allowed for this user";
            return check;
        }
        check.Detail =
            "ICMP echo is allowed for groups " + bounds[0] + " to " + bounds[1] + " only";
    } else {
        check.Detail = "the system does not say who may send ICMP echo";
    }
    // The narrowest grants first: every user's ping is the widest and comes last.
    const TGroupEntry serialGroup = FindGroup(system, system.SerialGroup);
    std::string fix;
    if (serialGroup.Found) {
        const std::string id = std::to_string(serialGroup.Id);
        fix = "allow the \"" + system.SerialGroup + "\" group only: sudo sysctl -w " +
              "net.ipv4.ping_group_range=\"" + id + " " + id + "\"; or ";
    }
    check.Fix = fix +
                "give the program the capability: sudo setcap cap_net_raw+ep "
                "/usr/bin/quorvane; or allow every user: sudo sysctl -w "
                "net.ipv4.ping_group_range=\"0 2147483647\" (a sysctl line goes in "
                "/etc/sysctl.d/60-ping.conf to keep it)";
    return check;
}

// The folder, or the nearest folder above it that exists, can be written by this user.
bool Writable(const fs::path& folder) {
    fs::path path = folder;
    std::error_code error;
    // Climbs to the nearest existing ancestor: for a missing /opt/q/data with /opt present, /opt
    // is tested. The root folder is its own parent, which ends the climb; a relative path climbs
    // to empty and fails.
    while (!path.empty() && !fs::exists(path, error)) {
        if (path == path.parent_path()) {
            return false;
        }
        path = path.parent_path();
    }
    // Write and search permission together are what creating entries inside the folder needs.
    return !path.empty() && access(path.c_str(), W_OK | X_OK) == 0;
}

TSystemCheck Folders(const TSystemView& system) {
    // Stops at the first folder that cannot be written, so only that one is reported.
    for (const std::string& folder : system.Folders) {
        if (!Writable(folder)) {
            return {"Setup and data folders", TCheckState::Failed,
                    folder + " cannot be written by " + system.UserName,
                    "sudo chown -R " + system.UserName + " " + folder};
        }
    }
    return {"Setup and data folders", TCheckState::Passed, "writable", ""};
}

TSystemCheck PortHolders(const TSystemView& system) {
    // The window runs these checks while it holds the cable itself.
    const long self = system.Root.empty() ? static_cast<long>(getpid()) : 0;
    for (const std::string& name : ProductCables(system)) {
        // The device name stays outside Root; FindOpenFileHolder gets Root separately.
        const std::string device = "/dev/" + name;
        if (const std::optional<TPortHolder> holder =
                FindOpenFileHolder(device, self, system.Root)) {
            const std::string pid = std::to_string(holder->Pid);
            // Only the first holder found, on the first cable that has one, is reported.
            return {"Port in use", TCheckState::Failed,
                    device + " is open in " + holder->Program + " (process " + pid + ")",
                    "Close " + holder->Program + " (or: kill " + pid + ") before using the cable."};
        }
    }
    return {"Port in use", TCheckState::Passed, "no other program holds the programmer cable", ""};
}

const char* StateWord(TCheckState state) {
    switch (state) {
        case TCheckState::Passed:
            // Padded to four characters so all three words line up in the report.
            return "ok  ";
        case TCheckState::Failed:
            return "FAIL";
        case TCheckState::Skipped:
            return "skip";
    }
    // Reached only for a value outside the three states.
    return "";
}

}  // namespace

TSystemView ThisSystem(const std::vector<std::string>& folders) {
    TSystemView system;
    system.UserId = getuid();
    if (const passwd* user = getpwuid(system.UserId)) {
        system.UserName = user->pw_name;
    }
    // A first call with size 0 returns the count; should the second call return a different count,
    // only the effective group id is kept. std::max keeps a -1 error from sizing the vector.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    if (count > 0 && getgroups(count, groups.data()) == count) {
        system.GroupIds.assign(groups.begin(), groups.end());
    }
    // The supplementary list need not include the effective group id, so it is added; a duplicate
    // does no harm to HasGroup.
    system.GroupIds.push_back(getegid());
    system.Folders = folders;
    return system;
}

std::vector<TSystemCheck> RunSystemChecks(const TSystemView& system) {
    // The report lists the checks in this order.
    return {SerialGroup(system),  UdevDaemon(system), UdevRule(system), ModemManagers(system),
            LatencyTimer(system), IcmpEcho(system),   Folders(system),  PortHolders(system)};
}

std::string SystemCheckReport(const std::vector<TSystemCheck>& checks) {
    std::string report;
    for (const TSystemCheck& check : checks) {
        report += std::string("[") + StateWord(check.State) + "] " + check.Name + ": " +
                  check.Detail + "\n";
        // Seven spaces line the fix up under the check's name after "[FAIL] "; a passed or skipped
        // check never shows one.
        if (check.State == TCheckState::Failed && !check.Fix.empty()) {
            report += "       fix: " + check.Fix + "\n";
        }
    }
    return report;
}

bool AllChecksPassed(const std::vector<TSystemCheck>& checks) {
    // Skipped checks do not count against the result.
    return std::none_of(checks.begin(), checks.end(), [](const TSystemCheck& check) {
        return check.State == TCheckState::Failed;
    });
}
