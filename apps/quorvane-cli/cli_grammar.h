#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the command line gave, in the order it was given, before the checks that turn it into
// TCliOptions. An option may stand before its command or after it.
struct TCliArguments {
    std::vector<std::string> Ports;      // --port, each time given
    std::vector<std::string> Scenarios;  // --simulate, each time given
    std::vector<std::string> PortLists;  // --ports PATH... (deprecated)
    // The place in PortLists of the last path that a --ports after "batch update" took: the
    // setup file, when no other argument names one.
    std::optional<size_t> SetupFileInPortList;
    std::optional<std::string> Radio;
    std::optional<std::string> PasswordFile;
    std::optional<std::string> Password;
    std::optional<std::string> Seconds;
    std::optional<std::string> Csv;
    std::optional<std::string> OutputDir;
    std::optional<std::string> ScanList;
    std::optional<std::string> ListenPort;
    std::optional<std::string> DiscoverPort;  // "discover --port N" (deprecated)
    std::optional<std::string> Format;
    bool AllCables = false;
    bool Multicast = false;
    bool ShowSecrets = false;
    bool Json = false;
    bool Debug = false;
    bool Version = false;
    bool ListScenarios = false;  // "list --simulate"
    bool Verify = false;         // update, batch update: "--verify"
    bool NoBackup = false;       // update, batch update, provision: "--no-backup"
    bool Once = false;           // provision
    std::optional<std::string> PerSensor;  // provision: "--per-sensor CSV"
    std::optional<std::string> Unlisted;   // provision: "--unlisted skip|apply"
    std::optional<std::string> Audit;      // provision: "--audit FILE"
    // Options of some commands given to another: each says which commands take it.
    std::vector<std::string> Misplaced;
    // The arguments after each command, by the command's path ("batch update").
    std::map<std::string, std::vector<std::string>> Positional;
};

// One command's help: how it is called, what it does and an example. The options come from
// the grammar itself, so the help, the man page and the completion cannot drift apart.
struct TCommandDoc {
    std::string Path;  // "batch update"; "" for the tool itself
    std::string Usage;
    std::string Summary;
    std::string Description;
    std::string Example;
};

// The command tree of quorvane-cli: commands, their options and their help.
class TCliGrammar {
  public:
    TCliGrammar();
    TCliGrammar(const TCliGrammar&) = delete;
    TCliGrammar& operator=(const TCliGrammar&) = delete;

    CLI::App& Root() { return *root_; }
    const CLI::App& Root() const { return *root_; }
    TCliArguments& Arguments() { return arguments_; }

    // The command at a path ("element readings"), or nullptr.
    const CLI::App* Find(const std::string& path) const;
    // The path of a command ("batch update"; "" for the tool).
    static std::string PathOf(const CLI::App& command);
    // The commands a user may name, in the order of the help (aliases left out).
    std::vector<const CLI::App*> Commands(const CLI::App& parent) const;
    static const TCommandDoc& Doc(const std::string& path);
    // The options shown in a command's help.
    static std::vector<const CLI::Option*> ShownOptions(const CLI::App& command);
    // "--port PATH", "-h, --help".
    static std::string OptionLabel(const CLI::Option& option);

    // The help page of a command ("" for the tool's page).
    std::string HelpText(const std::string& path) const;

  private:
    // "--ports PATH...", kept for the scripts of earlier versions.
    void AddPortList(CLI::App& app);

    std::unique_ptr<CLI::App> root_;
    CLI::App* batchUpdate_ = nullptr;
    TCliArguments arguments_;
};

// The radio types --radio takes, in the order of the help.
inline constexpr const char* kRadioNames[] = {"none", "wifi", "digi", "other", "zigbee"};
// The tool's texts the help and the man page share.
inline constexpr const char* kPasswordNote =
    "The sensor password comes from the first line of --password-file FILE or from the\n"
    "environment variable QUORVANE_PASSWORD. --password TEXT works too, but any user of\n"
    "this machine can read it in the process list.";
inline constexpr const char* kExitStatusNote =
    "Exit status: 0 done, 1 the operation failed, 2 a usage error or a setup file that\n"
    "breaks a rule (nothing written), 3 no cable or device found, 130 or 143 stopped by\n"
    "Ctrl+C or SIGTERM (the sensor's radio gets its line back; what was written is said).";
