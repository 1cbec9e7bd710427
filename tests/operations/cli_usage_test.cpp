// quorvane-cli's command line as a user meets it: one line for a mistake and where to read
// more, each command's own help, a setup file from standard input, and the older spellings
// that scripts still use.
#include "cli_fixture.h"

TEST_F(CliTest, AMistakeIsOneLineAndTheCommandsHelp) {
    struct Case {
        QStringList arguments;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--frob"}, "quorvane-cli: unknown option --frob\nsee 'quorvane-cli --help'\n"},
        {{"retrieve", "--radio"},
         "quorvane-cli: --radio needs a value\nsee 'quorvane-cli retrieve --help'\n"},
        {{"update", "a.json", "b.json"},
         "quorvane-cli: update needs one setup file\nsee 'quorvane-cli update --help'\n"},
        {{"batch", "update", "--", "-"},
         "quorvane-cli: batch needs one of --port PATH..., --all-cables or --simulate "
         "SCENARIO\nsee 'quorvane-cli batch update --help'\n"},
        {{"element", "readings", "--csv", "x.csv"},
         "quorvane-cli: element readings needs --seconds\n"
         "see 'quorvane-cli element readings --help'\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliTest, HelpOfACommandIsItsOwn) {
    const TRun tool = Cli({"--help"});
    ASSERT_EQ(tool.status, 0);
    for (const QStringList& arguments :
         {QStringList{"update", "--help"}, QStringList{"help", "update"},
          QStringList{"--simulate", "co2", "update", "-h"}}) {
        const TRun run = Cli(arguments);
        EXPECT_EQ(run.status, 0) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.out.rfind("usage: quorvane-cli [OPTIONS] update FILE [--verify] [--no-backup]\n", 0),
                  0u)
            << run.out;
        EXPECT_NE(run.out, tool.out);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(Cli({"discover", "--version"}).out, "quorvane-cli 2.18\n");
}

// "-" is standard input for the setup file of update and diff, named so in their messages.
TEST_F(CliTest, SetupFileFromStandardInput) {
    const TRun retrieve = Cli({"--simulate", "wifi-temperature", "retrieve"});
    ASSERT_EQ(retrieve.status, 0) << retrieve.err;
    const TRun same = Cli({"--simulate", "wifi-temperature", "diff", "-"}, 60000, {}, retrieve.out);
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");
    const TRun changed = Cli({"--simulate", "wifi-temperature", "diff", "-"}, 60000, {},
                             R"({"TransmitPeriod": 600})");
    EXPECT_EQ(changed.status, 1) << changed.err;
    EXPECT_EQ(changed.out, "TransmitPeriod: 300 -> 600\n");
    const TRun refused = Cli({"--simulate", "wifi-temperature", "update", "-"}, 60000, {},
                             R"({"TransmitPeriod": 601})");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "standard input: TransmitPeriod: Must select a Transmit Period!\n");
    const TRun updated = Cli({"update", "-", "--simulate", "wifi-temperature"}, 60000, {},
                             R"({"TransmitPeriod": 600})");
    EXPECT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(updated.out, "Configured!\n");
}

// "--ports A B FILE" as earlier versions took it: the paths are cables, the file is the setup,
// and a note says how it is written now.
TEST_F(CliTest, OlderPortListLeavesTheSetupFileAlone) {
    const std::string setup = WriteFile("setup.json", R"({"TransmitPeriod": 600})");
    const TRun run = Cli(
        {"batch", "update", "--ports", "/nonexistent/a", "/nonexistent/b", setup.c_str()}, 60000);
    // Both cables fail alone, as there are none; the setup file is no cable.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("\"cable\":\"/nonexistent/a\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"cable\":\"/nonexistent/b\""), std::string::npos);
    EXPECT_EQ(run.out.find("setup.json"), std::string::npos);
    EXPECT_NE(run.err.find("quorvane-cli: --ports is deprecated"), std::string::npos) << run.err;
}
