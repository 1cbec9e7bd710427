// The files quorvane-cli reads and writes besides the sensor: what it is given is read
// within bounds and only when it is a regular file, and what it writes goes to the names it
// says and nowhere else, in folders others may have planted names in.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <functional>

#include "cli_fixture.h"

TEST_F(CliTest, GivenFilesAreReadOnlyWhenTheyArePlainAndSmall) {
    const std::string fifo = folder_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string edit = WriteFile("edit.json", R"({"TransmitPeriod": 600})");
    // Valid JSON, but no setup file is that large.
    const std::string large =
        WriteFile("large.json", "{\"IDUser\": \"x\"" + std::string(2 * 1024 * 1024, ' ') + "}");
    struct Case {
        QStringList arguments;
        std::string err;
    };
    const Case cases[] = {
        {{"--password-file", "/dev/zero", "--simulate", "wifi-password", "update", edit.c_str()},
         "cannot read the password file /dev/zero: it is not a regular file"},
        {{"--password-file", fifo.c_str(), "--simulate", "wifi-password", "update", edit.c_str()},
         "cannot read the password file " + fifo + ": it is not a regular file"},
        {{"--simulate", "wifi-temperature", "update", fifo.c_str()},
         "Cannot read " + fifo + ": it is not a regular file"},
        {{"--simulate", "wifi-temperature", "update", large.c_str()},
         "Cannot read " + large + ": it is larger than 1048576 bytes"},
        {{"batch", "update", large.c_str(), "--simulate", "wifi-temperature"},
         "Cannot read " + large + ": it is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        const TRun run = Cli(c.arguments, 20000);
        EXPECT_EQ(run.status, 2) << c.arguments.join(' ').toStdString() << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err + "\n"), std::string::npos) << run.err;
    }
}

// A batch retrieve into a folder where another user planted the setup's name, or the
// temporary name an earlier version wrote it under: the setup goes to its own file or is
// not written, and says so; the file a planted link points to keeps its content.
TEST_F(CliTest, BatchSetupsAreWrittenOnlyUnderTheirOwnNames) {
    const std::string serial = "C4B3A2E1";
    struct Case {
        const char* name;
        std::function<void(const std::string& setup, const std::string& victim)> plant;
        std::string outcome;  // "" when the setup is written
    };
    const Case cases[] = {
        {"a link as the setup's name",
         [](const std::string& setup, const std::string& victim) {
             ASSERT_EQ(::symlink(victim.c_str(), setup.c_str()), 0);
         },
         "Cannot write %1: it is a symbolic link"},
        {"a FIFO as the setup's name",
         [](const std::string& setup, const std::string&) {
             ASSERT_EQ(::mkfifo(setup.c_str(), 0666), 0);
         },
         "Cannot write %1: it is not a regular file"},
        {"a link as the old temporary name",
         [](const std::string& setup, const std::string& victim) {
             ASSERT_EQ(::symlink(victim.c_str(), (setup + ".part").c_str()), 0);
         },
         ""},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = folder_.File("setups" + std::to_string(++round));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out)));
        const std::string victim = WriteFile("victim" + std::to_string(round), "the victim's own");
        const std::string setup = out + "/" + serial + ".json";
        c.plant(setup, victim);
        const TRun run = Cli({"batch", "retrieve", "--simulate", "wifi-temperature", "--output-dir",
                              out.c_str(), "--show-secrets"},
                             30000);
        const QJsonObject line = Json(run.out);
        if (c.outcome.empty()) {
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(Json(TempFolder::Read(setup))["Network"].toObject()["SSID"].toString(),
                      "PlantFloor");
        } else {
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_EQ(line["outcome"].toString(),
                      QString::fromStdString(c.outcome).arg(QString::fromStdString(setup)));
        }
        EXPECT_EQ(TempFolder::Read(victim), "the victim's own");
    }
}
