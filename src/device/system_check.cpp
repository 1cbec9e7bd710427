#include "device/system_check.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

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
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// Entries of a folder, sorted; none when it cannot be read.
std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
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

TGroupEntry FindGroup(const TSystemView& system, const std::string& name) {
    std::ifstream in(system.Root + "/etc/group");
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Split(line, ':');
        unsigned long id = 0;
        if (fields.size() >= 3 && fields[0] == name && ParseNumber(fields[2], id)) {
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
    if (HasGroup(system, group.Id)) {
        check.Detail = system.UserName + " is in \"" + system.SerialGroup + "\"";
        return check;
    }
    check.State = TCheckState::Failed;
    const bool listed = std::find(group.Members.begin(), group.Members.end(), system.UserName) !=
                        group.Members.end();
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
        if (!pid.empty() && std::all_of(pid.begin(), pid.end(), ::isdigit)) {
            processes.emplace_back(pid, FirstLine(entry / "comm"));
        }
    }
    return processes;
}

TSystemCheck ModemManagers(const TSystemView& system) {
    const auto processes = Processes(system);
    const bool running = std::any_of(processes.begin(), processes.end(),
                                     [](const auto& p) { return p.second == "ModemManager"; });
    if (!running) {
        return {"Modem managers", TCheckState::Passed, "no modem manager is running", ""};
    }
    if (InstalledRule(system).value_or("").find("ID_MM_DEVICE_IGNORE") != std::string::npos) {
        return {"Modem managers", TCheckState::Passed,
                "ModemManager runs and the udev rule tells it to leave the cable alone", ""};
    }
    return {"Modem managers", TCheckState::Failed,
            "ModemManager runs and may send modem commands to the cable",
            std::string("Install the udev rule (") + kInstallRule +
                "), or stop ModemManager: sudo systemctl disable --now ModemManager"};
}

TSystemCheck LatencyTimer(const TSystemView& system) {
    TSystemCheck check{"Latency timer", TCheckState::Skipped, "no USB serial cable is plugged in",
                       ""};
    for (const fs::path& device : Entries(system.Root + "/sys/bus/usb-serial/devices")) {
        const fs::path timer = device / "latency_timer";
        if (!fs::exists(timer)) {
            continue;
        }
        const std::string value = FirstLine(timer);
        const std::string name = device.filename().string();
        if (value == "1" || value == "0") {
            check.State = check.State == TCheckState::Failed ? check.State : TCheckState::Passed;
            check.Detail = name + ": " + value + " ms";
            continue;
        }
        check.State = TCheckState::Failed;
        check.Detail = name + ": " + value + " ms (replies arrive late)";
        check.Fix = "echo 1 | sudo tee /sys/bus/usb-serial/devices/" + name +
                    "/latency_timer (the udev rule sets it at every plug-in)";
        break;
    }
    return check;
}

TSystemCheck IcmpEcho(const TSystemView& system) {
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
    check.Fix =
        "sudo sysctl -w net.ipv4.ping_group_range=\"0 2147483647\" (and the same line in "
        "/etc/sysctl.d/60-ping.conf to keep it)";
    return check;
}

// The folder, or the nearest folder above it that exists, can be written by this user.
bool Writable(const fs::path& folder) {
    fs::path path = folder;
    std::error_code error;
    while (!path.empty() && !fs::exists(path, error)) {
        if (path == path.parent_path()) {
            return false;
        }
        path = path.parent_path();
    }
    return !path.empty() && access(path.c_str(), W_OK | X_OK) == 0;
}

TSystemCheck Folders(const TSystemView& system) {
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
    for (const auto& [pid, name] : Processes(system)) {
        if (std::to_string(getpid()) == pid && system.Root.empty()) {
            continue;
        }
        for (const fs::path& fd : Entries(system.Root + "/proc/" + pid + "/fd")) {
            std::error_code error;
            const std::string target = fs::read_symlink(fd, error).string();
            if (!error &&
                (target.rfind("/dev/ttyUSB", 0) == 0 || target.rfind("/dev/serial/", 0) == 0)) {
                return {"Port in use", TCheckState::Failed,
                        target + " is open in " + name + " (process " + pid + ")",
                        "Close " + name + " (or: kill " + pid + ") before using the cable."};
            }
        }
    }
    return {"Port in use", TCheckState::Passed, "no other program holds a USB serial port", ""};
}

const char* StateWord(TCheckState state) {
    switch (state) {
        case TCheckState::Passed:
            return "ok  ";
        case TCheckState::Failed:
            return "FAIL";
        case TCheckState::Skipped:
            return "skip";
    }
    return "";
}

}  // namespace

TSystemView ThisSystem(const std::vector<std::string>& folders) {
    TSystemView system;
    system.UserId = getuid();
    if (const passwd* user = getpwuid(system.UserId)) {
        system.UserName = user->pw_name;
    }
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    if (count > 0 && getgroups(count, groups.data()) == count) {
        system.GroupIds.assign(groups.begin(), groups.end());
    }
    system.GroupIds.push_back(getegid());
    system.Folders = folders;
    return system;
}

std::vector<TSystemCheck> RunSystemChecks(const TSystemView& system) {
    return {SerialGroup(system), UdevRule(system), ModemManagers(system), LatencyTimer(system),
            IcmpEcho(system),    Folders(system),  PortHolders(system)};
}

std::string SystemCheckReport(const std::vector<TSystemCheck>& checks) {
    std::string report;
    for (const TSystemCheck& check : checks) {
        report += std::string("[") + StateWord(check.State) + "] " + check.Name + ": " +
                  check.Detail + "\n";
        if (check.State == TCheckState::Failed && !check.Fix.empty()) {
            report += "       fix: " + check.Fix + "\n";
        }
    }
    return report;
}

bool AllChecksPassed(const std::vector<TSystemCheck>& checks) {
    return std::none_of(checks.begin(), checks.end(), [](const TSystemCheck& check) {
        return check.State == TCheckState::Failed;
    });
}
