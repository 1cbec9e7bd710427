// quorvane-cli's command line: what a line means, and the one-line mistake it is when it
// means nothing, without starting the tool.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "core/temp_folder.h"
#include "model/radio_type.h"

namespace {

// The parser's error text, empty when the words parse, and the options it filled in.
struct TParsed {
    std::string error;
    TCliOptions options;
};

// Builds an argv from the words as a shell would pass it and parses it; the environment password
// is an argument, so each case picks its own instead of using the test process's environment.
TParsed Parse(std::vector<std::string> words, const std::string& environmentPassword = "") {
    // The program name goes first as argv[0], so the words start at argv[1]; the pointers in argv
    // point into words, which is not changed again before the parse returns.
    words.insert(words.begin(), "quorvane-cli");
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    TParsed parsed;
    parsed.error = ParseCliOptions(static_cast<int>(argv.size()), argv.data(), parsed.options,
                                   environmentPassword);
    return parsed;
}

// Joins the words with single spaces for the trace, e.g. {"help", "fly"} gives "help fly" and no
// words give "".
std::string Joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : " ") + word;
    }
    return line;
}

}  // namespace

// Each line must parse without an error; its check then looks only at the fields that line is
// about.
TEST(CliGrammar, LinesAndWhatTheyMean) {
    using TCheck = std::function<void(const TCliOptions&)>;
    struct Case {
        std::vector<std::string> words;
        TCheck check;
    };
    const std::vector<Case> cases = {
        // The tool's options before or after the command.
        {{"--simulate", "co2", "--radio", "digi", "retrieve"},
         [](const TCliOptions& o) {
             EXPECT_EQ(o.Command, "retrieve");
             EXPECT_EQ(o.Backend.scenario, "co2");
             EXPECT_EQ(o.RadioType, rtDigiXSC);
         }},
        {{"retrieve", "--simulate", "co2", "--radio=zigbee", "--show-secrets"},
         [](const TCliOptions& o) {
             EXPECT_EQ(o.Backend.scenario, "co2");
             EXPECT_EQ(o.RadioType, rtDigiZigbee);
             EXPECT_TRUE(o.ShowSecrets);
         }},
        {{"--port", "/dev/ttyUSB1", "update", "a.json"},
         [](const TCliOptions& o) {
             EXPECT_EQ(o.Backend.portPath, "/dev/ttyUSB1");
             EXPECT_EQ(o.SetupFile, "a.json");
         }},
        // "-" is standard input; after "--" a word that looks like an option is a file.
        {{"update", "-"}, [](const TCliOptions& o) { EXPECT_EQ(o.SetupFile, "-"); }},
        {{"diff", "--", "--odd.json"},
         [](const TCliOptions& o) {
             EXPECT_EQ(o.Command, "diff");
             EXPECT_EQ(o.SetupFile, "--odd.json");
         }},
        {{"--json", "status"},
         [](const TCliOptions& o) { EXPECT_EQ(o.Format, TOutputFormat::Json); }},
        {{"info", "--format", "text"},
         [](const TCliOptions& o) { EXPECT_EQ(o.Format, TOutputFormat::Text); }},
        {{"scan"}, [](const TCliOptions& o) { EXPECT_EQ(o.Format, TOutputFormat::Auto); }},
        {{"identify", "--debug"}, [](const TCliOptions& o) { EXPECT_TRUE(o.Debug); }},
        // A batch takes a list of cables: --port once per cable, or the older --ports list,
        // which gives the setup file back where it took it.
        {{"batch", "update", "s.json", "--port", "/dev/ttyUSB0", "--port", "/dev/ttyUSB1"},
         [](const TCliOptions& o) {
             EXPECT_EQ(o.Batch.Operation, "update");
             EXPECT_EQ(o.SetupFile, "s.json");
             // Two --port options keep their order in Batch.Ports, and the current spelling adds
             // no note.
             EXPECT_EQ(o.Batch.Ports, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
             EXPECT_TRUE(o.Notes.empty());
         }},
        {{"batch", "update", "--ports", "/dev/ttyUSB0", "/dev/ttyUSB1", "s.json"},
         [](const TCliOptions& o) {
             EXPECT_EQ(o.SetupFile, "s.json");
             EXPECT_EQ(o.Batch.Ports, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
             // The older --ports spelling still parses but leaves exactly one note, the
             // deprecation warning.
             ASSERT_EQ(o.Notes.size(), 1u);
             EXPECT_NE(o.Notes[0].find("--ports is deprecated"), std::string::npos);
         }},
        {{"batch", "update", "s.json", "--ports", "/dev/ttyUSB0", "/dev/ttyUSB1"},
         [](const TCliOptions& o) {
             // Here the setup file comes before --ports, and the list still takes both paths after
             // it.
             EXPECT_EQ(o.SetupFile, "s.json");
             EXPECT_EQ(o.Batch.Ports, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
         }},
        {{"--ports", "/a", "/b", "batch", "update", "-"},
         [](const TCliOptions& o) {
             // Given before the command, --ports still stops at batch, and "-" stays the setup
             // file.
             EXPECT_EQ(o.SetupFile, "-");
             EXPECT_EQ(o.Batch.Ports, (std::vector<std::string>{"/a", "/b"}));
         }},
        {{"batch", "update", "--ports", "/a", "/b", "--", "s.json"},
         [](const TCliOptions& o) {
             // "--" ends the --ports list, so s.json after it is the setup file, not a third port.
             EXPECT_EQ(o.SetupFile, "s.json");
             EXPECT_EQ(o.Batch.Ports, (std::vector<std::string>{"/a", "/b"}));
         }},
        {{"--simulate", "wifi-v9", "batch", "retrieve", "--simulate", "co2", "--output-dir", "d"},
         [](const TCliOptions& o) {
             // Two --simulate options, one on each side of the command, give the batch two
             // scenarios in their order.
             EXPECT_EQ(o.Batch.Scenarios, (std::vector<std::string>{"wifi-v9", "co2"}));
             EXPECT_EQ(o.Batch.OutputFolder, "d");
         }},
        // discover listens on its own port; --port for it is the older spelling.
        {{"discover", "--listen-port", "7000", "--seconds", "2"},
         [](const TCliOptions& o) {
             EXPECT_EQ(o.Discover.Port, 7000);
             EXPECT_EQ(o.Discover.Seconds, 2);
             EXPECT_TRUE(o.Notes.empty());
         }},
        {{"discover", "--port", "7001"},
         [](const TCliOptions& o) {
             // For discover, --port sets the listening port and adds a note about the older
             // spelling.
             EXPECT_EQ(o.Discover.Port, 7001);
             EXPECT_EQ(o.Notes.size(), 1u);
             // The value does not become a cable path.
             EXPECT_TRUE(o.Backend.portPath.empty());
         }},
        {{"--port", "7002", "discover"},
         [](const TCliOptions& o) { EXPECT_EQ(o.Discover.Port, 7002); }},
        {{"element", "readings", "--seconds", "60", "--csv", "-"},
         [](const TCliOptions& o) {
             EXPECT_EQ(o.Element.Action, "readings");
             EXPECT_EQ(o.Element.Seconds, 60);
             // The case expects "--csv -" to leave CsvFile empty.
             EXPECT_EQ(o.Element.CsvFile, "");
         }},
        {{"ports", "--simulate"},
         [](const TCliOptions& o) {
             // "ports" is read as the list command, and a bare --simulate there asks for the
             // scenarios.
             EXPECT_EQ(o.Command, "list");
             EXPECT_TRUE(o.List.Scenarios);
         }},
        // Help and the version end before any check.
        {{"batch", "update", "-h"},
         [](const TCliOptions& o) {
             EXPECT_TRUE(o.Help);
             // -h after a two-word command names both words, so the help is for that subcommand.
             EXPECT_EQ(o.HelpCommand, "batch update");
         }},
        {{"help", "element", "readings"},
         [](const TCliOptions& o) {
             EXPECT_TRUE(o.Help);
             EXPECT_EQ(o.HelpCommand, "element readings");
         }},
        {{"help"},
         [](const TCliOptions& o) {
             EXPECT_TRUE(o.Help);
             // help alone names no command, which stands for the tool-wide page.
             EXPECT_EQ(o.HelpCommand, "");
         }},
        {{"update", "--version"}, [](const TCliOptions& o) { EXPECT_TRUE(o.Version); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.words));
        const TParsed parsed = Parse(c.words);
        // ASSERT_EQ ends the whole test at the first line that does not parse, so the cases after
        // it are not checked.
        ASSERT_EQ(parsed.error, "");
        c.check(parsed.options);
    }
}

// Each mistake must give exactly the expected text, and HelpCommand must name the command whose
// --help page the mistake points to; it is empty when no command was recognised.
TEST(CliGrammar, MistakesAreOneLineNamingTheCommand) {
    struct Case {
        std::vector<std::string> words;
        std::string error;
        std::string command;  // whose --help the mistake points to
    };
    const std::vector<Case> cases = {
        {{}, "no command given", ""},
        {{"fly"}, "unknown command \"fly\"", ""},
        {{"help", "fly"}, "unknown command \"fly\"", ""},
        {{"retrieve", "--frob"}, "unknown option --frob", "retrieve"},
        {{"retrieve", "--radio"}, "--radio needs a value", "retrieve"},
        {{"batch", "retrieve", "--ports"}, "--ports needs at least one path", "batch retrieve"},
        {{"--radio", "fm", "identify"}, "unknown radio type \"fm\"", "identify"},
        {{"update"}, "update needs one setup file", "update"},
        {{"update", "a.json", "b.json"}, "update needs one setup file", "update"},
        {{"update", "-", "-"}, "update needs one setup file", "update"},
        {{"identify", "extra"}, "identify takes no argument", "identify"},
        {{"status", "--format", "xml"}, "--format must be text or json", "status"},
        {{"--json", "info", "--format", "text"},
         "--format text and --json cannot be used together",
         "info"},
        {{"retrieve", "--port", "/a", "--simulate", "co2"},
         "--port and --simulate cannot be used together",
         "retrieve"},
        {{"retrieve", "--simulate", "co2", "--simulate", "wifi-v9"},
         "--ports, --all-cables, --output-dir and a second --simulate are for batch only",
         "retrieve"},
        {{"batch", "update", "--ports", "/a"}, "batch update needs one setup file", "batch update"},
        {{"batch", "update", "s.json", "--port", "/a", "--port", "/a"},
         "--port names /a twice",
         "batch update"},
        {{"batch", "retrieve", "--port", "/a", "--all-cables"},
         "batch needs one of --port PATH..., --all-cables or --simulate SCENARIO",
         "batch retrieve"},
        {{"discover", "--listen-port", "65535"},
         "--listen-port must be a UDP port number from 1 to 65534",
         "discover"},
        {{"discover", "--simulate", "co2"}, "discover does not use --simulate", "discover"},
        {{"element", "readings"}, "element readings needs --seconds", "element readings"},
        {{"element", "info", "--csv", "x.csv"},
         "--csv is for element readings only",
         "element info"},
        {{"list", "cable"}, "list takes no argument", "list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.words));
        const TParsed parsed = Parse(c.words);
        EXPECT_EQ(parsed.error, c.error);
        // A mistake is one line, so it can be printed as a single message.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
        // HelpCommand is filled in even when parsing fails, e.g. "update" for {"update", "a.json",
        // "b.json"}.
        EXPECT_EQ(parsed.options.HelpCommand, c.command);
    }
}

// A password file or a typed password takes the place of the environment's; giving both options is
// an error.
TEST(CliGrammar, PasswordFromFileOptionOrEnvironment) {
    TempFolder folder;
    const std::string file = folder.File("pw.txt");
    // The file's first line ends in \r\n and a second line follows; expecting "from-file" shows
    // that both the carriage return and the later lines are dropped.
    std::ofstream(file) << "from-file\r\nsecond line\n";
    EXPECT_EQ(Parse({"update", "s.json", "--password-file", file}, "env").options.Password,
              "from-file");
    EXPECT_EQ(Parse({"--password", "typed", "update", "s.json"}, "env").options.Password, "typed");
    // With neither option given, the environment's password is used.
    EXPECT_EQ(Parse({"update", "s.json"}, "env").options.Password, "env");
    // The conflict is an error even with the default empty environment password.
    EXPECT_EQ(Parse({"update", "s.json", "--password", "a", "--password-file", file}).error,
              "--password and --password-file cannot be used together");
}

// Every command's page is its own: its usage line, its options and an example.
TEST(CliGrammar, EveryCommandHasItsOwnHelp) {
    // The empty name gives the tool-wide page; every command page below must start the same way
    // yet differ from it.
    const std::string tool = CliHelpText("");
    EXPECT_EQ(tool.rfind("usage: quorvane-cli", 0), 0u);
    for (const std::string command :
         {"identify", "retrieve", "update", "diff", "status", "info", "scan", "doctor", "discover",
          "element", "element info", "element readings", "batch", "batch update", "batch retrieve",
          "list", "help"}) {
        SCOPED_TRACE(command);
        const std::string page = CliHelpText(command);
        EXPECT_NE(page, tool);
        EXPECT_EQ(page.rfind("usage: quorvane-cli", 0), 0u);
        // The usage line must hold the command's last word: for "identify", find(' ') is npos and
        // npos + 1 wraps to 0, so the whole word is searched; for "batch update", find gives 5 and
        // substr(6) is "update".
        EXPECT_NE(page.substr(0, page.find('\n')).find(command.substr(command.find(' ') + 1)),
                  std::string::npos);
        EXPECT_NE(page.find("\nExample:\n  quorvane-cli"), std::string::npos);
        // Each page lists the help option itself.
        EXPECT_NE(page.find("-h, --help"), std::string::npos);
        // Every line fits a terminal of 80 columns.
        for (size_t start = 0, end; start < page.size(); start = end + 1) {
            end = page.find('\n', start);
            // end - start counts the characters before the newline, so the newline is not part of
            // the 80.
            EXPECT_LE(end - start, 80u) << page.substr(start, end - start);
        }
    }
    EXPECT_NE(CliHelpText("discover").find("--listen-port N"), std::string::npos);
    // "--listen-port" has only one dash before "port", so this search finds no match inside it and
    // checks that the older --port spelling is not shown.
    EXPECT_EQ(CliHelpText("discover").find("--port"), std::string::npos);
    EXPECT_NE(CliHelpText("batch update").find("--all-cables"), std::string::npos);
    // The batch update page shows --all-cables and not the deprecated --ports.
    EXPECT_EQ(CliHelpText("batch update").find("--ports"), std::string::npos);
}
