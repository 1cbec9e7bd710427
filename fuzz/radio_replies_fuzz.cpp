// A Wi-Fi or Digi radio's reply text through every reader of radio replies: the version
// prompt, the directory listing, "name=value" lines and listings, scan rows, the status lines,
// the Retrieve's radio decoders and the log's masking of secrets. Input: the bytes the radio
// sent after a command, echo included.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <map>

#include "engine/logged_text.h"
#include "engine/radio_reply.h"
#include "engine/radio_version.h"
#include "engine/wifi_directory.h"
#include "fuzz_lines.h"
#include "codecs/info_decoders.h"
#include "codecs/network_scan.h"
#include "codecs/retrieve_decoders.h"
#include "codecs/status_decoders.h"

namespace {

// Version numbers on both sides of every firmware generation the readers tell apart: the
// scan rows and the directory's name column, and the generations of the "get" replies.
constexpr int kListingVersions[] = {1, 8, 9, 10, 13, 14, 16};
constexpr int kDecoderVersions[] = {1, 9, 16};

void ReadDirectory(const std::string& reply, int versionNumber) {
    const TWifiImages images = ParseFileList(reply, versionNumber);
    for (const bool toCcx : {false, true}) {
        bool known = false;
        BootSwitchNeeded(images, toCcx, known);
        BootImageNumber(images, toCcx);
    }
    IsCcxBooted(images);
    CcxVersionText(images);
}

void ReadScan(const TReplyList& replies, int versionNumber) {
    const auto lines = PrepareScanLines(replies, versionNumber);
    if (!lines) {
        return;
    }
    TNetworkList networks;
    ParseScanLines(versionNumber, *lines, networks);
    for (const TNetworkView& network : FilterNetworks(networks)) {
        NetworkSecurityType(network, versionNumber);
        SecurityTypeFromText(network.Security, versionNumber);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxFuzzInput) {
        return 0;
    }
    const std::string reply = InputText(data, size);

    TRadioVersion version;
    ParseRadioVersion(reply, version);
    RadioVersionText(reply);

    // The lines as the task keeps them: after the echo of a "get" command, up to the prompt.
    TReplyList lines;
    SplitReplyLines(reply, "get everything", "<", lines);
    IsSettingsListing(reply, "get everything");
    // The log shows a listing that names secrets masked line by line: the stars stand in for
    // values only, so every line of the reply is still there.
    const std::string logged = LoggedReply("get wlan\r", reply);
    if (std::count(logged.begin(), logged.end(), '\r') !=
        std::count(reply.begin(), reply.end(), '\r')) {
        __builtin_trap();
    }
    std::map<std::string, std::string> values;
    ReadNameValues(lines, values);
    // A Digi reply list holds the AT command, "=" and the reply.
    lines.push_back("ATDT=" + reply.substr(0, 8));
    lines.push_back("ATPL=" + reply.substr(0, 4));

    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    for (const int versionNumber : kListingVersions) {
        ReadDirectory(reply, versionNumber);
        ReadScan(lines, versionNumber);
    }
    for (const int versionNumber : kDecoderVersions) {
        TWifiNetworkSetup network;
        DecodeWifiNetwork(lines, network, versionNumber, versionNumber > 9, TCodecSettings{});
        DecodeWifiExtras(lines, network, versionNumber, versionNumber & 3);
        TWifiStatusInfo status;
        DecodeWifiStatus(lines, versionNumber, versionNumber == 16, now, status);
    }
    TSensorSetup setup;
    DecodeDigiRadio(lines, setup);
    TDigiStatusInfo digiStatus;
    DecodeDigiStatus(lines, now, digiStatus);
    return 0;
}
