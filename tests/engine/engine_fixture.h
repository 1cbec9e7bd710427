#pragma once

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/temp_folder.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "scripted_peer.h"

// A virtual cable in virtual time with a scripted far end, and the output log in a
// temporary folder.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetLogPath(folder_.File("OutputLog.txt"));
        SetLoggingOn(true);
        deviceId_ = driver_.PlugIn("FTQV0001", &peer_);
        ASSERT_EQ(media_.Open(0), 1);
    }
    void TearDown() override {
        SetLoggingOn(false);
        SetLogHexMode(false);
        SetLogPath("");
    }

    int64_t Now() { return clock_.NowMs(); }
    std::string Log() const { return TempFolder::Read(folder_.File("OutputLog.txt")); }
    // The cable is pulled out.
    void PullCable() { driver_.Pull(deviceId_); }

    VirtualClock clock_{100000};
    ScopedClock scopedClock_{clock_};
    TempFolder folder_;
    TScriptedPeer peer_;
    TVirtualFtdiDriver driver_;
    TMediaUSB media_{driver_};
    int deviceId_ = 0;
};
