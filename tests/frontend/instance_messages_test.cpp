// Messages from the user's other processes.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/app.h"
#include "wait.h"
#include "window_fixture.h"

namespace {

TEST(InstanceMessages, OnlyTheStartUpdateMessageAsksForAnUpdate) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Create();
    // The product name carries this process's id, so the instance checked and messaged here is the
    // one made by this test, not one of another test process running at the same time.
    SetProduct({"QuorvaneWindowMessageTest" + std::to_string(QCoreApplication::applicationPid()),
                "Quorvane", kProgramVersion});
    TApp running(false, false);
    ASSERT_FALSE(running.CheckPreviousInstance(true));
    QObject::connect(&running, &TApp::MessageReceived, &window, &TfrmMain::OnInstanceMessage);
    QSignalSpy requested(&window, &TfrmMain::UpdateRequested);

    TApp other(false, false);
    ASSERT_TRUE(other.SendToRunningInstance("Quorvane Show Error Message"));
    ASSERT_TRUE(other.SendToRunningInstance("Quorvane StartUpdateTaskClearLog"));
    EXPECT_TRUE(requested.wait(2000));
    // Waits the full 200 ms, so a second UpdateRequested, had one come, would be in the count.
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(fixture.Messages.Shown.isEmpty());
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
}

}  // namespace
