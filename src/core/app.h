#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>
#include <string>

// The application object of both programs: the unhandled-exception log, the
// single-instance guard and the product identity.
class TApp : public QObject {
    Q_OBJECT
  public:
    // hookExceptions installs LogUnhandledException as the sink for exceptions that
    // leave a step, a timer or an event handler.
    TApp(bool freeAfterLogging, bool hookExceptions, QObject* parent = nullptr);
    ~TApp() override;

    // True when another instance of this program runs in the user's session; that
    // instance has been asked to come to the front. Otherwise this instance becomes
    // the one that others find. openSecurity is kept for callers; the guard is always
    // limited to the user's own session: its socket and lock file live in the user's
    // runtime folder, where no other user can take their names first. Without such a
    // folder there is no guard (false).
    bool CheckPreviousInstance(bool openSecurity);

    // Appends the exception line to the error file; nothing is shown.
    void LogUnhandledException(const std::string& className, const std::string& message);

    // The error file: the executable's file name with ".err" for its extension, in the
    // program's data folder; never beside the executable, whose folder is not the user's
    // (/usr/bin for an installed program, writable when it runs as root).
    std::string ErrorFileName() const;
    // The data folder as the window found it (by default the product's data folder).
    void SetErrorFolder(const std::string& folder) { errorFolder_ = folder; }

    // Sends a message to the running instance of the same program (same user only).
    bool SendToRunningInstance(const QByteArray& message) const;

    // The guard's name: the title followed by "12345".
    std::string InstanceName() const;

    bool FreeAfterLogging() const { return freeAfterLogging_; }

  signals:
    // Another start of the program asked this instance to come to the front.
    void ActivationRequested();
    // Another process of the same user sent a message.
    void MessageReceived(const QByteArray& message);

  private:
    void OnNewConnection();
    // The socket's path in the runtime folder; "" without one.
    QString ServerName() const;

    bool freeAfterLogging_;
    std::string errorFolder_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

inline constexpr const char* kActivateMessage = "activate";

// The line written for an unhandled exception, stamped with the given time.
std::string UnhandledExceptionLine(const QDateTime& when, const std::string& className,
                                   const std::string& message);

// Appends the line to errorFile or, when that cannot be written, to the file of the same
// name in fallbackFolder (created when missing; the user's state folder). The file
// written; "" when neither was.
std::string AppendErrorLine(const std::string& errorFile, const std::string& fallbackFolder,
                            const std::string& line);

// The executable's file name up to its first "."; defaultName when it has none.
std::string ExeBaseName(const std::string& defaultName);

// Version-information values of the running program (index 3 "InternalName",
// 7 "ProductName"); "" for other keys or another file.
std::string GetVersionInfoString(int keyIndex, const std::string& fileName);
