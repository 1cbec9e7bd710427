/*
 * Runs the built quorvane-cli as a child process, with its setup and data folders pointed into a
 * temporary folder for each test. It keeps the exit code, standard output and standard error in a
 * TRun. Tests call Cli with arguments and, if needed, a password for the environment and text for
 * standard input, then read the output with Json; WriteFile puts input files in the same folder.
 */
#pragma once

// quorvane-cli started as a program, with Quorvane's setup and data folders in a temporary
// folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "core/temp_folder.h"

// status stays -1 when the tool ran past its time limit and had to be killed.
struct TRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs quorvane-cli and keeps what it printed.
class CliTest : public ::testing::Test {
  protected:
    TRun Cli(const QStringList& arguments, int timeoutMs = 60000,
             const QString& passwordVariable = {}, const std::string& input = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test runner's own password variable is removed first, so only passwordVariable, when
        // given, reaches the tool.
        environment.remove("QUORVANE_PASSWORD");
        if (!passwordVariable.isEmpty()) {
            environment.insert("QUORVANE_PASSWORD", passwordVariable);
        }
        environment.insert("QUORVANE_SETUP_DIR", QString::fromStdString(folder_.File("setup")));
        environment.insert("QUORVANE_DATA_DIR", QString::fromStdString(folder_.File("data")));
        process.setProcessEnvironment(environment);
        process.start(QUORVANE_CLI_EXE, arguments);
        process.write(input.data(), static_cast<qint64>(input.size()));
        // Closing standard input after the write lets a tool reading "-" see the end of its input
        // instead of waiting until the timeout.
        process.closeWriteChannel();
        TRun run;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "quorvane-cli did not end: " << arguments.join(' ').toStdString();
            return run;
        }
        run.status = process.exitCode();
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = folder_.File(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // Text that is not a JSON object gives an empty object, so a failed run shows up as missing
    // fields rather than a crash.
    static QJsonObject Json(const std::string& text) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    }

    TempFolder folder_;
};
