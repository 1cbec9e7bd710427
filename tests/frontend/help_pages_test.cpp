// Help pages by topic number: a page that exists opens, a missing one is no error.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>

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

}  // namespace
