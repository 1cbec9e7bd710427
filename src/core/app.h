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
    // limited to the user's own session.
    bool CheckPreviousInstance(bool openSecurity);

    // Appends the exception line to the error file; nothing is shown.
    void LogUnhandledException(const std::string& className, const std::string& message);

    // The executable's path with ".err" for its extension, or the fallback folder's
    // file of that name when the executable's folder is not writable.
    std::string ErrorFileName() const;
    void SetErrorFallbackFolder(const std::string& folder) { fallbackFolder_ = folder; }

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
    QString ServerName() const;
    QString LockFileName() const;

    bool freeAfterLogging_;
    std::string fallbackFolder_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

inline constexpr const char* kActivateMessage = "activate";

// The line written for an unhandled exception, stamped with the given time.
std::string UnhandledExceptionLine(const QDateTime& when, const std::string& className,
                                   const std::string& message);

// The executable's file name up to its first "."; defaultName when it has none.
std::string ExeBaseName(const std::string& defaultName);

// Version-information values of the running program (index 3 "InternalName",
// 7 "ProductName"); "" for other keys or another file.
std::string GetVersionInfoString(int keyIndex, const std::string& fileName);
