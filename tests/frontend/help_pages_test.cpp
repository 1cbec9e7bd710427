// Help pages by topic number: a page that exists opens, a missing one is no error.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>

#include "frontend/dialogs/auto_find_dlg.h"
#include "frontend/dialogs/discover_dlg.h"
#include "frontend/dialogs/wifi_networks_dialog.h"
#include "wait.h"
#include "window_fixture.h"

namespace {

void WritePage(const QString& path) {
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
}

TEST(HelpPages, ExistingTopicOpensAndMissingTopicDoesNothing) {
    QTemporaryDir folder;
    QList<QUrl> opened;
    const THelpPages help(folder.path(), [&](const QUrl& url) {
        opened << url;
        return true;
    });
    WritePage(folder.path() + "/topic-68.html");

    EXPECT_TRUE(help.ShowTopic(68));
    EXPECT_FALSE(help.ShowTopic(86));
    EXPECT_FALSE(help.ShowContents());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder.path() + "/topic-68.html"));
}

TEST(HelpPages, HelpMenuOpensContentsAndTroubleshooting) {
    WindowFixture fixture;
    QDir().mkpath(fixture.Root() + "/help");
    WritePage(fixture.Root() + "/help/index.html");
    WritePage(fixture.Root() + "/help/topic-68.html");
    TfrmMain& window = fixture.Create();

    window.findChild<QAction*>("HelpContentsItem")->trigger();
    window.findChild<QAction*>("HelpTroubleshootingItem")->trigger();
    EXPECT_EQ(fixture.OpenedHelp, QStringList({"index.html", "topic-68.html"}));
    EXPECT_TRUE(fixture.Messages.Shown.isEmpty());
}

// Every topic a window opens by number is a page of its own with a title.
TEST(HelpPages, EveryTopicTheWindowsOpenExists) {
    const int topics[] = {
        68, 86, 146, kChannelsHelpContext, kFindNetworksHelpContext, kDiscoverHelpContext, 252};
    for (int topic : topics) {
        QFile page(QString(QV_HELP_SOURCE_DIR "/topic-%1.html").arg(topic));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic;
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(text.contains("<h1>")) << topic;
        EXPECT_TRUE(text.contains("href=\"index.html\"")) << topic;
    }
}

// Without a page or a browser the Help menu says so instead of doing nothing.
TEST(HelpPages, HelpThatCannotOpenIsReported) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Create();
    window.findChild<QAction*>("HelpContentsItem")->trigger();
    ASSERT_EQ(fixture.Messages.Shown.size(), 1);
    EXPECT_TRUE(fixture.Messages.Shown[0].startsWith("Warning: Cannot open the help page."));
}

}  // namespace
