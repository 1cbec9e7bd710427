#include "core/app.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QSignalSpy>

#include "core/product.h"
#include "core/token.h"
#include "core/unhandled_exception.h"
#include "temp_folder.h"

TEST(TAppTest, UnhandledExceptionLineFormat) {
    const QDateTime when(QDate(2026, 3, 7), QTime(14, 5, 9, 42));
    EXPECT_EQ(UnhandledExceptionLine(when, "ETokenError", "Invalid token separator specified [#0]."),
              "03/07/26, 14:05:09:042,  Error Class: ETokenError,  Error Message: Invalid token "
              "separator specified [#0].");
}

TEST(TAppTest, ErrorFileNamedAfterExecutable) {
    TApp app(false, true);
    const std::string name = app.ErrorFileName();
    EXPECT_NE(name.find("test_core.err"), std::string::npos) << name;
}

TEST(TAppTest, HookedExceptionIsAppendedToErrorFile) {
    TempFolder folder;
    TApp app(false, true);
    const std::string errFile = app.ErrorFileName();
    std::remove(errFile.c_str());
    GuardUnhandled([] { throw ETokenError("Invalid token separator specified [#0]."); });
    const std::string content = TempFolder::Read(errFile);
    std::remove(errFile.c_str());
    EXPECT_NE(content.find(",  Error Class: ETokenError,  Error Message: Invalid token separator "
                           "specified [#0].\r\n"),
              std::string::npos)
        << content;
}

TEST(TAppTest, SecondInstanceActivatesTheFirst) {
    SetProduct({"QuorvaneInstanceTest" + std::to_string(QCoreApplication::applicationPid()),
                "Quorvane", kProgramVersion});
    TApp first(false, false);
    ASSERT_FALSE(first.CheckPreviousInstance(true));
    QSignalSpy activated(&first, &TApp::ActivationRequested);

    TApp second(false, false);
    EXPECT_TRUE(second.CheckPreviousInstance(true));
    EXPECT_TRUE(activated.wait(2000));
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
}

TEST(TAppTest, OtherMessagesFromSameUserArePassedOn) {
    SetProduct({"QuorvaneMessageTest" + std::to_string(QCoreApplication::applicationPid()),
                "Quorvane", kProgramVersion});
    TApp first(false, false);
    ASSERT_FALSE(first.CheckPreviousInstance(true));
    QSignalSpy received(&first, &TApp::MessageReceived);
    TApp sender(false, false);
    EXPECT_TRUE(sender.SendToRunningInstance("StartUpdateTaskClearLog"));
    ASSERT_TRUE(received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toByteArray(), QByteArray("StartUpdateTaskClearLog"));
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
}

TEST(TAppTest, ExeBaseNameWithoutDotGivesDefault) {
    EXPECT_EQ(ExeBaseName("Quorvane"), "Quorvane");  // "test_core" has no "."
}
