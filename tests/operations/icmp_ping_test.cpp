// The ping from this PC. The echo tests run only inside the private network namespace that
// pc_ping_netns.sh creates (loopback alone, its own ICMP settings); elsewhere they skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "operations/icmp_ping.h"

namespace {

bool InPrivateNamespace() {
    const char* flag = std::getenv("QV_PRIVATE_NETNS");
    return flag != nullptr && std::string(flag) == "1";
}

// Writes a setting of the namespace's own network stack (never the machine's).
void SetNamespaceSysctl(const std::string& name, const std::string& value) {
    std::ofstream file("/proc/sys/net/ipv4/" + name);
    file << value;
    ASSERT_TRUE(file.good()) << name;
}

TEST(PcPing, RefusesAnInvalidAddressBeforeAnySocket) {
    for (const char* address : {"0.0.0.0", "", "300.1.1.1", "localhost", "127.0.0.1; reboot"}) {
        const TPcPingResult result = PingHost(address);
        EXPECT_FALSE(result.Answered) << address;
        EXPECT_EQ(result.Error, "Invalid address!") << address;
    }
}

class PcPingNetns : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!InPrivateNamespace()) {
            GTEST_SKIP() << "ICMP only inside a private network namespace";
        }
        if (std::getenv("QV_PING_FORBIDDEN") != nullptr) {
            GTEST_SKIP() << "the run without permission";
        }
    }
    void TearDown() override {
        if (InPrivateNamespace()) {
            SetNamespaceSysctl("icmp_echo_ignore_all", "0");
        }
    }
};

TEST_F(PcPingNetns, LoopbackAnswersThroughEitherSocket) {
    // Datagram ICMP allowed for every group, then kept from all (the raw socket's turn).
    for (const char* range : {"0 2147483647", "1 0"}) {
        SetNamespaceSysctl("ping_group_range", range);
        const TPcPingResult result = PingHost("127.0.0.1");
        EXPECT_TRUE(result.Answered) << range;
        EXPECT_EQ(result.Error, "") << range;
    }
}

TEST_F(PcPingNetns, SilentAddressIsNotAnswered) {
    SetNamespaceSysctl("ping_group_range", "0 2147483647");
    SetNamespaceSysctl("icmp_echo_ignore_all", "1");
    const TPcPingResult result = PingHost("127.0.0.1");
    EXPECT_FALSE(result.Answered);
    EXPECT_EQ(result.Error, "");
}

TEST(PcPingForbidden, SaysHowToAllowIt) {
    if (!InPrivateNamespace() || std::getenv("QV_PING_FORBIDDEN") == nullptr) {
        GTEST_SKIP() << "runs without the capability and with datagram ICMP kept from all";
    }
    const TPcPingResult result = PingHost("127.0.0.1");
    EXPECT_FALSE(result.Answered);
    EXPECT_EQ(result.Error, kPcPingNotPermitted);
    EXPECT_NE(result.Error.find("net.ipv4.ping_group_range"), std::string::npos);
}

}  // namespace
