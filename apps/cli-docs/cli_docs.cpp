/*
 * Builds roff man pages and a bash completion script as strings. The quorvane-cli page and the
 * completion walk the CLI grammar recursively, command by command, and take their texts from
 * TCliGrammar::Doc. The window programs' pages are instead parsed line by line out of their help
 * text. Text bound for roff goes through Roff, which escapes backslashes, minus signs and
 * line-leading dots or quotes. GeneratedDocuments pairs each file name with its text.
 */
#include "cli_docs.h"

#include <set>
#include <sstream>

#include "cli_grammar.h"
#include "core/product.h"
#include "element/window/carbelin_window.h"
#include "frontend/command_line.h"
#include "sim/scenario.h"

namespace {

// Text as roff shows it: backslashes and minus signs escaped, no line taken for a request.
std::string Roff(const std::string& text) {
    // lineStart is true at the start and after each newline, so only line-leading '.' or '\'' get
    // the zero-width "\&". For example, "-x\n.y" becomes "\-x\n\&.y".
    std::string escaped;
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == '.' || c == '\'')) {
            escaped += "\\&";
        }
        if (c == '\\') {
            escaped += "\\e";
        } else if (c == '-') {
            escaped += "\\-";
        } else {
            escaped += c;
        }
        lineStart = c == '\n';
    }
    return escaped;
}

// Lines kept as they are (usage, examples).
std::string Verbatim(const std::string& text) {
    // .nf turns filling off so line breaks stay, and .fi turns it back on.
    return ".nf\n" + Roff(text) + "\n.fi\n";
}

// Usage lines without the indent that lines them up after "usage: " in the help.
std::string Synopsis(const std::string& usage) {
    // Seven is the length of "usage: ". A line whose first non-space is at column 7 or later loses
    // its first seven characters, while lines starting earlier are kept whole. For example, seven
    // spaces then "[-p]" becomes "[-p]".
    constexpr size_t kUsageIndent = 7;
    std::istringstream lines(usage);
    std::string synopsis;
    for (std::string line; std::getline(lines, line);) {
        const bool indented = line.find_first_not_of(' ') >= kUsageIndent;
        synopsis += (synopsis.empty() ? "" : "\n") + (indented ? line.substr(kUsageIndent) : line);
    }
    return Verbatim(synopsis);
}

// The .TH line carries the upper-cased name, section 1, an empty date field, "name version" and
// "User Commands". It is followed by a NAME section of the form "name \- summary".
std::string Header(const std::string& name, const std::string& version,
                   const std::string& summary) {
    std::string upper;
    for (const char c : name) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return ".TH " + upper + " 1 \"\" \"" + name + " " + version + "\" \"User Commands\"\n" +
           ".SH NAME\n" + Roff(name) + " \\- " + Roff(summary) + "\n";
}

std::string OptionItem(const std::string& label, const std::string& description) {
    // A .TP tagged paragraph: the label in bold, with the description indented below it.
    return ".TP\n.B " + Roff(label) + "\n" + Roff(description) + "\n";
}

// Only the root passes withHelp true, so the help option appears once, under OPTIONS, and not in
// every command section.
std::string CliOptions(const CLI::App& command, bool withHelp) {
    std::string text;
    for (const CLI::Option* option : TCliGrammar::ShownOptions(command)) {
        if (withHelp || option != command.get_help_ptr()) {
            text += OptionItem(TCliGrammar::OptionLabel(*option), option->get_description());
        }
    }
    return text;
}

// Depth-first: each command's .SS section, headed by its full path such as "batch update", is
// followed at once by its subcommands' sections.
void AddCommandSections(const TCliGrammar& grammar, const CLI::App& parent, std::string& page) {
    for (const CLI::App* command : grammar.Commands(parent)) {
        const std::string path = TCliGrammar::PathOf(*command);
        const TCommandDoc& doc = TCliGrammar::Doc(path);
        page += ".SS " + Roff(path) + "\n" + Synopsis(doc.Usage) + ".PP\n" + Roff(doc.Description) +
                "\n";
        for (const std::string& alias : command->get_aliases()) {
            page += ".PP\nAlso called " + Roff(alias) + ".\n";
        }
        page += CliOptions(*command, false);
        page += ".PP\nExample:\n.RS\n" + Verbatim(doc.Example) + ".RE\n";
        AddCommandSections(grammar, *command, page);
    }
}

std::string CliManPage() {
    const TCliGrammar grammar;
    const TCommandDoc& tool = TCliGrammar::Doc("");
    std::string page = Header("quorvane-cli", kProgramVersion, tool.Summary);
    page += ".SH SYNOPSIS\n" + Synopsis(tool.Usage);
    page += ".SH DESCRIPTION\n" + Roff(tool.Description) + "\n";
    page += ".SH OPTIONS\n" + CliOptions(grammar.Root(), true);
    page += ".SH COMMANDS\n";
    AddCommandSections(grammar, grammar.Root(), page);
    page += ".SH ENVIRONMENT\n" +
            OptionItem("QUORVANE_PASSWORD", "the sensor password when no option gives one") +
            OptionItem("QUORVANE_SETUP_DIR",
                       "the folder of the settings and saved setups (~/.config/Quorvane)") +
            OptionItem("QUORVANE_DATA_DIR",
                       "the folder of the output log, the update log and the reports "
                       "(~/Documents/Quorvane)");
    page += ".SH NOTES\n" + Roff(kPasswordNote) + "\n";
    page += ".SH EXIT STATUS\n" + Roff(kExitStatusNote) + "\n";
    page += ".SH EXAMPLES\n" + Verbatim(tool.Example);
    page += ".SH SEE ALSO\n.BR quorvane (1),\n.BR carbelin (1)\n";
    return page;
}

// A window program's page from its help text: usage, description, options, the paragraphs
// after them and the example, in that order.
std::string WindowManPage(TWindowProgram program) {
    // A small state machine fills the sections. section starts at usage, and "Options:" and
    // "Example:" switch it. The first blank line after usage moves to description, and the first
    // blank after options moves to notes. Other blank lines add nothing, so description paragraphs
    // run together.
    const bool quorvane = program == TWindowProgram::Quorvane;
    const std::string name = quorvane ? "quorvane" : "carbelin";
    std::istringstream help(WindowHelpText(program));
    std::string usage, description, options, notes, example;
    std::string* section = &usage;
    for (std::string line; std::getline(help, line);) {
        if (line == "Options:") {
            section = &options;
        } else if (line == "Example:") {
            section = &example;
        } else if (line.empty()) {
            if (section == &usage) {
                section = &description;
            } else if (section == &options) {
                section = &notes;
            }
        } else if (section == &options) {
            // An option line such as "  --port PATH  the serial port" gives the label "--port
            // PATH" (from column 2 up to the first double space) and the description "the serial
            // port" (from the first non-space after that gap).
            const size_t gap = line.find("  ", 2);
            const size_t start = line.find_first_not_of(' ', gap);
            options += OptionItem(line.substr(2, gap - 2), line.substr(start));
        } else {
            std::string& text = *section;
            text += (text.empty() ? "" : "\n") +
                    // Usage lines without "usage: " or its indent, examples without theirs.
                    line.substr(section == &usage     ? 7
                                : section == &example ? 2
                                                      : 0);
        }
    }
    const std::string version = quorvane ? kProgramVersion : carbelin::TfrmMain::kProductVersion;
    const std::string summary = quorvane ? "configure battery-powered wireless sensors"
                                         : "chart, export and calibrate a sensor's CO2 element";
    std::string page = Header(name, version, summary);
    page += ".SH SYNOPSIS\n" + Verbatim(usage);
    page += ".SH DESCRIPTION\n" + Roff(description) + "\n";
    page += ".SH OPTIONS\n" + options;
    // NOTES appears only when text followed a blank line after the options.
    if (!notes.empty()) {
        page += ".SH NOTES\n" + Roff(notes) + "\n";
    }
    page += ".SH EXAMPLES\n" + Verbatim(example);
    // "\\-" in the source is roff's \- in the page.
    page += quorvane ? ".SH SEE ALSO\n.BR quorvane\\-cli (1),\n.BR carbelin (1)\n"
                     : ".SH SEE ALSO\n.BR quorvane (1)\n";
    return page;
}

// Words are joined with single spaces; an empty list gives "".
std::string Joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : " ") + word;
    }
    return line;
}

// What follows a command on the line: its subcommands, a setup file, a command name, or
// nothing.
std::string ArgumentKind(const std::string& path) {
    // path is the space-joined command path. The script tests only "file" and "command"; any other
    // path gives "none".
    if (path == "update" || path == "diff" || path == "batch update") {
        return "file";
    }
    return path == "help" ? "command" : "none";
}

// Adds one bash case per command path to cases. For each subcommand name and alias, it also adds
// to commandWords an entry mapping "path|word" to the subcommand's path, which the script's word
// loop follows from an empty path.
void AddCompletionCases(const TCliGrammar& grammar, const CLI::App& command, std::string& cases,
                        std::string& commandWords) {
    const std::string path = TCliGrammar::PathOf(command);
    std::vector<std::string> options, valued, subcommands;
    std::set<std::string> seen;
    // The command's options, then those of the commands around it, which it takes too.
    for (const CLI::App* at = &command; at != nullptr; at = at->get_parent()) {
        for (const CLI::Option* option : TCliGrammar::ShownOptions(*at)) {
            for (const std::string& name : option->get_lnames()) {
                if (seen.insert("--" + name).second) {
                    options.push_back("--" + name);
                    // A non-zero type size marks an option that takes a value. Its "--name=TYPE"
                    // entry lets the script find the type of the word before the cursor; types the
                    // script does not know end in "?*", which offers nothing.
                    if (option->get_type_size() != 0) {
                        valued.push_back("--" + name + "=" + option->get_type_name());
                    }
                }
            }
            // Short names get no valued entry, so a value after a short option is not completed by
            // type.
            for (const std::string& name : option->get_snames()) {
                if (seen.insert("-" + name).second) {
                    options.push_back("-" + name);
                }
            }
        }
    }
    for (const CLI::App* sub : grammar.Commands(command)) {
        subcommands.push_back(sub->get_name());
        for (const std::string& alias : sub->get_aliases()) {
            subcommands.push_back(alias);
        }
        const std::string subPath = TCliGrammar::PathOf(*sub);
        commandWords +=
            "            \"" + path + "|" + sub->get_name() + "\") path=\"" + subPath + "\" ;;\n";
        for (const std::string& alias : sub->get_aliases()) {
            commandWords +=
                "            \"" + path + "|" + alias + "\") path=\"" + subPath + "\" ;;\n";
        }
    }
    cases += "        \"" + path + "\")\n            opts=\"" + Joined(options) +
             "\"\n            valued=\"" + Joined(valued) + "\"\n            commands=\"" +
             Joined(subcommands) + "\"\n            arguments=" + ArgumentKind(path) + " ;;\n";
    // Subcommands' cases come after their parent's, in the same depth-first order as commandWords.
    for (const CLI::App* sub : grammar.Commands(command)) {
        AddCompletionCases(grammar, *sub, cases, commandWords);
    }
}

// The script finds the command path from the words before the cursor and loads that path's lists.
// It completes an option's value by type; otherwise it offers options for a word starting with
// '-', then subcommands, files or top-level command names.
std::string Completion() {
    const TCliGrammar grammar;
    std::string cases, commandWords;
    AddCompletionCases(grammar, grammar.Root(), cases, commandWords);
    std::vector<std::string> scenarios;
    for (const TScenario& scenario : ScenarioPresets()) {
        scenarios.push_back(scenario.name);
    }
    std::vector<std::string> topCommands;
    for (const CLI::App* command : grammar.Commands(grammar.Root())) {
        topCommands.push_back(command->get_name());
    }
    std::string radios;
    // The radio names are the choices offered for a TYPE value.
    for (const char* radio : kRadioNames) {
        radios += (radios.empty() ? "" : " ") + std::string(radio);
    }
    return "# bash completion for quorvane-cli, made from its grammar by the build.\n"
           "_quorvane_cli() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local path=\"\" word i opts valued commands arguments type=\"\"\n"
           "    COMPREPLY=()\n"
           "    # The command named so far, from the words that name commands.\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        word=${COMP_WORDS[i]}\n"
           "        case \"$path|$word\" in\n" +
           commandWords +
           "        esac\n"
           "    done\n"
           "    case \"$path\" in\n" +
           cases +
           "    esac\n"
           "    for word in $valued; do\n"
           "        [[ ${word%%=*} == \"$prev\" ]] && type=${word#*=}\n"
           "    done\n"
           "    case \"$type\" in\n"
           "        SCENARIO)\n"
           "            COMPREPLY=($(compgen -W \"" +
           Joined(scenarios) +
           "\" -- \"$cur\") $(compgen -f -X '!*.json' -- \"$cur\"))\n"
           "            return ;;\n"
           "        TYPE) COMPREPLY=($(compgen -W \"" +
           radios +
           "\" -- \"$cur\")); return ;;\n"
           "        FORMAT) COMPREPLY=($(compgen -W \"text json\" -- \"$cur\")); return ;;\n"
           "        PATH) COMPREPLY=($(compgen -f -- \"${cur:-/dev/ttyUSB}\")); return ;;\n"
           "        FILE) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
           "        DIR) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n"
           "        ?*) return ;;\n"
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
           "    elif [[ -n $commands ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
           "    elif [[ $arguments == file ]]; then\n"
           "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "    elif [[ $arguments == command ]]; then\n"
           "        COMPREPLY=($(compgen -W \"" +
           Joined(topCommands) +
           "\" -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -o filenames -F _quorvane_cli quorvane-cli\n";
}

}  // namespace

// File names with their texts, in a fixed order: the three man pages, then the completion script.
std::vector<std::pair<std::string, std::string>> GeneratedDocuments() {
    return {{"quorvane-cli.1", CliManPage()},
            {"quorvane.1", WindowManPage(TWindowProgram::Quorvane)},
            {"carbelin.1", WindowManPage(TWindowProgram::Carbelin)},
            {"quorvane-cli.bash", Completion()}};
}
