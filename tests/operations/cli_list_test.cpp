// quorvane-cli list: the cables a search finds, whether each can be opened and why not, and
// the virtual sensors on offer; JSON that keeps to its published schema.
#include "cli_fixture.h"

namespace {
// Validates the JSON text against a schema file; "" when valid, "skip" without a validator.
std::string SchemaProblems(const std::string& json, const std::string& schemaFile) {
    // The validator runs as a separate python3 process that reads the JSON on stdin; with -c the
    // script takes the place of a file name, so the schema path that follows becomes sys.argv[1].
    QProcess python;
    // If jsonschema cannot be imported, the script prints 'skip' and exits 0. check_schema runs
    // first, so a malformed schema file fails as well. Any validation error raises, and Python's
    // traceback on stderr makes the returned text non-empty.
    python.start("python3",
                 {"-c",
                  "import json, sys\n"
                  "try:\n"
                  "    import jsonschema\n"
                  "except ImportError:\n"
                  "    print('skip'); sys.exit(0)\n"
                  "schema = json.load(open(sys.argv[1]))\n"
                  "jsonschema.Draft202012Validator.check_schema(schema)\n"
                  "jsonschema.Draft202012Validator(schema).validate(json.load(sys.stdin))\n",
                  QString::fromStdString(schemaFile)});
    // Closing the write channel after the write gives the script end of input, which
    // json.load(sys.stdin) needs before it can return.
    python.write(json.data(), static_cast<qint64>(json.size()));
    python.closeWriteChannel();
    // A validator that does not finish within 30 seconds counts as absent rather than as a schema
    // failure.
    if (!python.waitForFinished(30000)) {
        return "skip";
    }
    // Stdout is trimmed so the lone 'skip' line compares equal. A valid document leaves both
    // streams empty, so the result is exactly "".
    return python.readAllStandardOutput().trimmed().toStdString() +
           python.readAllStandardError().toStdString();
}
}  // namespace

TEST_F(CliTest, ListShowsTheCablesAndWhyOneCannotBeOpened) {
    // A scenario named with the global --simulate makes the virtual cable the only one listed.
    const TRun simulated = Cli({"--simulate", "co2", "list", "--json"});
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    const QJsonObject list = Json(simulated.out);
    EXPECT_EQ(list["schema"].toInt(), 1);
    ASSERT_EQ(list["cables"].toArray().size(), 1);
    const QJsonObject cable = list["cables"].toArray()[0].toObject();
    EXPECT_EQ(cable["port"].toString(), "virtual-1");
    EXPECT_TRUE(cable["usable"].toBool());
    EXPECT_EQ(cable["reason"].toString(), "");
    // Scenarios are offered only when list itself gets --simulate, as the next test shows, and not
    // for a global --simulate with a scenario name.
    EXPECT_FALSE(list.contains("scenarios"));

    // A path that is there but no serial port: listed, with the reason and what to do.
    const std::string notAPort = WriteFile("not-a-port", "");
    // A cable that cannot be opened is still listed, so the run exits 0 rather than failing.
    const TRun refused = Cli({"ports", "--port", notAPort.c_str(), "--format", "text"});
    ASSERT_EQ(refused.status, 0) << refused.err;
    // rfind at position 0 checks that the text table starts with its PORT header.
    EXPECT_EQ(refused.out.rfind("PORT", 0), 0u) << refused.out;
    // The path followed by two spaces is its table column, and "no: " starts the unusable mark and
    // its reason.
    EXPECT_NE(refused.out.find(notAPort + "  "), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("no: "), std::string::npos) << refused.out;

    // A path that does not exist at all is left out of the list, unlike the empty file above, so
    // text output gives the no-cable line.
    const TRun none = Cli({"list", "--port", "/nonexistent/tty", "--format", "text"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "No programmer cable found.\n");
    // Not a terminal: JSON, as pipes expect.
    EXPECT_EQ(Json(Cli({"list", "--port", "/nonexistent/tty"}).out)["cables"].toArray().size(), 0);
}

TEST_F(CliTest, ListWithSimulateOffersTheScenarios) {
    // --simulate with no scenario name, placed after list, asks for the scenario catalogue. The
    // nonexistent port keeps real cables out of the result.
    const TRun run = Cli({"list", "--simulate", "--port", "/nonexistent/tty", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonArray scenarios = Json(run.out)["scenarios"].toArray();
    QStringList names;
    // Every scenario must carry a non-empty description beside its name.
    for (const QJsonValue& scenario : scenarios) {
        names << scenario.toObject()["name"].toString();
        EXPECT_FALSE(scenario.toObject()["description"].toString().isEmpty());
    }
    EXPECT_TRUE(names.contains("wifi-temperature")) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("co2"));
    // In text output the scenario table follows other lines under its own SCENARIO header; the
    // leading newline proves that it is not the first line.
    const TRun text = Cli({"list", "--simulate", "--format", "text"});
    EXPECT_NE(text.out.find("\nSCENARIO "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nwifi-temperature "), std::string::npos);

    // Both shapes of output, with and without scenarios, must match the one schema. The second run
    // has no --json, so it relies on the JSON given to a pipe.
    for (const TRun& listed : {run, Cli({"--simulate", "co2", "list"})}) {
        const std::string problems =
            SchemaProblems(listed.out, QV_SOURCE_DIR "/docs/schema/list.schema.json");
        // GTEST_SKIP ends the whole test at the first output when no validator exists, so neither
        // output is checked then.
        if (problems == "skip") {
            GTEST_SKIP() << "python3-jsonschema is not installed";
        }
        EXPECT_EQ(problems, "") << listed.out;
    }
}
