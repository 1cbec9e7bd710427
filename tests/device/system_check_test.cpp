// The machine checks on a staged system tree: a healthy tree passes every check, and each
// broken item fails its own check with its fix.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "core/temp_folder.h"
#include "device/system_check.h"
#include "staged_sysfs.h"

namespace fs = std::filesystem;

namespace {

// kUserId matches tech's group id in the staged group file, and kDialout matches the dialout group
// id there. The session's GroupIds use both, so the healthy session already carries dialout.
constexpr unsigned kUserId = 1000;
constexpr unsigned kDialout = 20;

// StagedSystem builds a tree that passes every check. Tech is in dialout both in the group file
// and in the session, and the udev rule carries the ModemManager ignore mark. The ping range
// covers all groups, a ModemManager process runs, and udev's control file exists. One product
// cable has a 1 ms timer, and the setup folder is writable.
class StagedSystem {
  public:
    StagedSystem() {
        Write("etc/group", "root:x:0:\ndialout:x:20:tech\ntech:x:1000:\n");
        Write("etc/udev/rules.d/70-quorvane-programmer.rules",
              "SUBSYSTEM==\"tty\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"\n");
        // The range runs from group 0 up to the largest signed 32-bit id, so every group may ping.
        Write("proc/sys/net/ipv4/ping_group_range", "0\t2147483647\n");
        // A running ModemManager gives the modem check something to judge; only the
        // ID_MM_DEVICE_IGNORE mark in the rule keeps that check from failing.
        Write("proc/812/comm", "ModemManager\n");
        Write("proc/901/comm", "bash\n");
        // The file only needs to exist, because its presence stands for a running udev; removing
        // it makes the udev check fail.
        Write("run/udev/control", "");
        StageUsbSerialCable(folder_.Path(), {});
        fs::create_directories(Path("home/tech/setup"));
        // Root points every check at the staged tree instead of the machine's own files.
        view.Root = folder_.Path();
        view.UserName = "tech";
        view.UserId = kUserId;
        view.GroupIds = {kUserId, kDialout};
        view.Folders = {Path("home/tech/setup"), Path("home/tech/data")};
    }

    std::string Path(const std::string& relative) const { return folder_.File(relative); }
    void Write(const std::string& relative, const std::string& text) const {
        // Parent folders are created first, because an ofstream cannot create them. An empty text
        // still creates the file.
        fs::create_directories(fs::path(Path(relative)).parent_path());
        std::ofstream(Path(relative)) << text;
    }

    // The view is public so that each case can change the session's groups directly.
    TSystemView view;

  private:
    TempFolder folder_;
};

// Find returns the first check with that name, or nullptr. The pointer points into the vector and
// is valid only while that vector lives.
const TSystemCheck* Find(const std::vector<TSystemCheck>& checks, const std::string& name) {
    for (const TSystemCheck& check : checks) {
        if (check.Name == name) {
            return &check;
        }
    }
    return nullptr;
}

}  // namespace

TEST(SystemCheck, HealthyMachinePassesEveryCheck) {
    StagedSystem system;
    const std::vector<TSystemCheck> checks = RunSystemChecks(system.view);
    EXPECT_TRUE(AllChecksPassed(checks)) << SystemCheckReport(checks);
    EXPECT_EQ(SystemCheckReport(checks).find("FAIL"), std::string::npos);
}

TEST(SystemCheck, EachBrokenItemFailsWithItsFix) {
    struct Case {
        const char* what;
        std::function<void(StagedSystem&)> breakIt;
        const char* check;
        const char* detail;  // part of what was found
        const char* fix;     // part of the fix
    } cases[] = {
        {"user not in the serial group",
         [](StagedSystem& s) {
             s.Write("etc/group", "dialout:x:20:\n");
             // Both the group file and the session lack dialout here. In the next case the file
             // still lists tech but the session lacks group 20, which the check reports as a group
             // added after the session started.
             s.view.GroupIds = {kUserId};
         },
         "Serial group", "tech is not in \"dialout\"", "sudo usermod -aG dialout tech"},
        {"group added after the session started",
         [](StagedSystem& s) { s.view.GroupIds = {kUserId}; }, "Serial group",
         "after this session started", "Log out and back in"},
        {"udev not running", [](StagedSystem& s) { fs::remove(s.Path("run/udev/control")); },
         "udev", "udev is not running", "sudo systemctl start systemd-udevd"},
        {"no udev rule",
         [](StagedSystem& s) {
             fs::remove(s.Path("etc/udev/rules.d/70-quorvane-programmer.rules"));
             // The ModemManager process is removed as well, because without the rule it would also
             // fail, and each case requires that only its own check fails.
             fs::remove_all(s.Path("proc/812"));  // without a modem manager to disturb
         },
         "udev rule", "is not installed", "sudo install -m 644 packaging/udev/"},
        {"modem manager without the rule's mark",
         [](StagedSystem& s) {
             // The rule stays installed but loses its ID_MM_DEVICE_IGNORE mark, so the running
             // ModemManager becomes a failure.
             s.Write("etc/udev/rules.d/70-quorvane-programmer.rules", "SUBSYSTEM==\"tty\"\n");
         },
         "Modem managers", "ModemManager runs", "systemctl disable --now ModemManager"},
        {"ICMP echo for nobody",
         [](StagedSystem& s) { s.Write("proc/sys/net/ipv4/ping_group_range", "1\t0\n"); },
         "Ping from this PC", "groups 1 to 0 only",
         "allow the \"dialout\" group only: sudo sysctl -w net.ipv4.ping_group_range=\"20 20\""},
        {"damaged ping range",
         [](StagedSystem& s) { s.Write("proc/sys/net/ipv4/ping_group_range", "x y z\n"); },
         "Ping from this PC", "does not say", "sysctl -w"},
        {"read-only setup folder",
         [](StagedSystem& s) {
             // The owner can still list and enter the setup folder but can no longer write to it.
             fs::permissions(s.Path("home/tech/setup"),
                             fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Setup and data folders", "setup cannot be written by tech", "sudo chown -R tech"},
        {"a terminal program holds the cable",
         [](StagedSystem& s) {
             fs::create_directories(s.Path("proc/901/fd"));
             // A link in process 901's fd folder that names /dev/ttyUSB0 makes bash appear to hold
             // the cable. The link target does not need to exist.
             fs::create_symlink("/dev/ttyUSB0", s.Path("proc/901/fd/3"));
         },
         "Port in use", "/dev/ttyUSB0 is open in bash (process 901)", "Close bash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Root ignores permission bits, so the read-only folder would still be writable and that
        // case cannot fail.
        if (geteuid() == 0 && std::string(c.check) == "Setup and data folders") {
            continue;  // permissions do not bind root
        }
        // Each case gets a fresh tree, so one break never carries over into the next case.
        StagedSystem system;
        c.breakIt(system);
        const std::vector<TSystemCheck> checks = RunSystemChecks(system.view);
        const TSystemCheck* check = Find(checks, c.check);
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->State, TCheckState::Failed) << SystemCheckReport(checks);
        EXPECT_NE(check->Detail.find(c.detail), std::string::npos) << check->Detail;
        EXPECT_NE(check->Fix.find(c.fix), std::string::npos) << check->Fix;
        EXPECT_FALSE(AllChecksPassed(checks));
        // Only the broken item fails.
        for (const TSystemCheck& other : checks) {
            if (other.Name != c.check) {
                EXPECT_NE(other.State, TCheckState::Failed) << other.Name << ": " << other.Detail;
            }
        }
        // This restores the setup folder's owner permissions, undoing the read-only case.
        fs::permissions(system.Path("home/tech/setup"), fs::perms::owner_all);
    }
}

TEST(SystemCheck, NothingToCheckIsSkippedNotFailed) {
    StagedSystem system;
    // Without the usb-serial bus listing there is no cable whose timer could be read, so that
    // check is skipped. Removing comm leaves process 812 without a name, so no modem manager is
    // found.
    fs::remove_all(system.Path("sys/bus/usb-serial"));
    fs::remove(system.Path("proc/812/comm"));
    const std::vector<TSystemCheck> checks = RunSystemChecks(system.view);
    EXPECT_EQ(Find(checks, "Latency timer")->State, TCheckState::Skipped);
    EXPECT_EQ(Find(checks, "Modem managers")->State, TCheckState::Passed);
    EXPECT_TRUE(AllChecksPassed(checks));
}

// Other FTDI chips are not the product's: neither their latency timer nor a program that
// holds them is a fault. The cable's own 16 ms timer before the program first opened it is
// worth telling, not a failure: the program sets 1 ms when it opens the port.
TEST(SystemCheck, OnlyTheProductsOwnCablesAreCheckedAndAFreshTimerIsNoFault) {
    StagedSystem system;
    // The whole sys tree is replaced with two cables, both with a 16 ms timer. ttyUSB1 has serial
    // A50285BI instead of the default 40517263, and gpsd holds it open through fd 5.
    fs::remove_all(system.Path("sys"));
    StageUsbSerialCable(system.view.Root, {.LatencyMs = "16"});
    StageUsbSerialCable(
        system.view.Root,
        {.Tty = "ttyUSB1", .UsbPath = "1-3", .Serial = "A50285BI", .LatencyMs = "16"});
    fs::create_directories(system.Path("proc/902/fd"));
    system.Write("proc/902/comm", "gpsd\n");
    fs::create_symlink("/dev/ttyUSB1", system.Path("proc/902/fd/5"));

    const std::vector<TSystemCheck> checks = RunSystemChecks(system.view);
    EXPECT_TRUE(AllChecksPassed(checks)) << SystemCheckReport(checks);
    const TSystemCheck* latency = Find(checks, "Latency timer");
    ASSERT_NE(latency, nullptr);
    // Only ttyUSB0, the cable with the default serial, is named. Its 16 ms timer is reported as
    // information, not as a failure.
    EXPECT_EQ(latency->Detail, "ttyUSB0: 16 ms until the program opens the port, which sets 1 ms");
    EXPECT_EQ(Find(checks, "Port in use")->Detail, "no other program holds the programmer cable");
}
